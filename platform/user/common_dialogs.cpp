// Scripted colour and font pickers.
#include "platform/user/common_dialogs.h"

#include <algorithm>
#include <mutex>

#include "platform/base/machine.h"
#include "platform/base/unicode.h"

namespace vdplatform {
namespace {

// Shared record of the pickers shown and of the code CommDlgExtendedError reports. Every access
// holds `lock`.
struct Pickers {
  std::mutex lock;
  std::vector<PickerRecord> shown;
  DWORD lastError = 0;
};

// A function-local static, so the state is built on first use and is shared by both pickers and by
// the readers below.
Pickers& State() {
  static Pickers pickers;
  return pickers;
}

void Record(const PickerRecord& record) {
  auto& state = State();
  std::lock_guard guard(state.lock);
  state.shown.push_back(record);
}

void SetError(DWORD error) {
  auto& state = State();
  std::lock_guard guard(state.lock);
  state.lastError = error;
}

constexpr DWORD CDERR_STRUCTSIZE = 0x0001;

}  // namespace

std::vector<PickerRecord> ShownPickers() {
  auto& state = State();
  std::lock_guard guard(state.lock);
  return state.shown;
}

void ClearPickers() {
  auto& state = State();
  std::lock_guard guard(state.lock);
  state.shown.clear();
}

}  // namespace vdplatform

using namespace vdplatform;

BOOL ChooseColorW(LPCHOOSECOLORW choose) {
  if (!choose || choose->lStructSize != sizeof(CHOOSECOLORW)) {
    SetError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  SetError(0);
  // The picker is recorded before the script is read, so a cancelled picker still appears in
  // ShownPickers. The starting colour is kept only when CC_RGBINIT says rgbResult holds one.
  Record(PickerRecord{false, choose->Flags, (choose->Flags & CC_RGBINIT) ? choose->rgbResult : 0, {}});
  auto& answers = Machine().colorAnswers;
  // An empty script here, and a negative answer below, both cancel with the error left at 0, so
  // the caller sees a cancel rather than a failure.
  if (answers.empty()) return FALSE;
  const LONG answer = answers.front();
  answers.pop_front();
  if (answer < 0) return FALSE;
  // Only the low three bytes are kept, so any high bits in the scripted value never reach the
  // caller's colour.
  choose->rgbResult = static_cast<COLORREF>(answer) & 0x00FFFFFF;
  return TRUE;
}

BOOL ChooseFontW(LPCHOOSEFONTW choose) {
  if (!choose || choose->lStructSize != sizeof(CHOOSEFONTW) || !choose->lpLogFont) {
    SetError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  SetError(0);
  PickerRecord record{true, choose->Flags, 0, {}};
  if (choose->Flags & CF_INITTOLOGFONTSTRUCT) {
    const WCHAR* face = choose->lpLogFont->lfFaceName;
    // The face is read up to its first NUL, or all LF_FACESIZE units if there is none.
    record.initialFace.assign(face, std::find(face, face + LF_FACESIZE, u'\0'));
  }
  Record(record);
  auto& answers = Machine().fontAnswers;
  if (answers.empty()) return FALSE;
  const MachineProfile::FontAnswer answer = answers.front();
  answers.pop_front();
  LOGFONTW& font = *choose->lpLogFont;
  // The whole array is cleared and at most LF_FACESIZE - 1 units are copied, so a terminating NUL
  // remains even when the scripted face name is too long.
  std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), u'\0');
  std::copy_n(answer.faceName.begin(), std::min<size_t>(answer.faceName.size(), LF_FACESIZE - 1), font.lfFaceName);
  font.lfWeight = answer.weight;
  font.lfItalic = answer.italic ? 1 : 0;
  // The height at 96 pixels per inch, as a screen DC gives it.
  font.lfHeight = -((answer.pointSize10 * 96 + 360) / 720);
  // iPointSize is in tenths of a point. For 100 (10 pt) the height above is -((9600 + 360) / 720)
  // = -13, where the added 360 rounds to the nearest pixel.
  choose->iPointSize = answer.pointSize10;
  return TRUE;
}

DWORD CommDlgExtendedError() {
  auto& state = State();
  std::lock_guard guard(state.lock);
  return state.lastError;
}
