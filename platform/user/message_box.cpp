// Scripted message boxes.
#include "platform/user/message_box.h"

#include <mutex>

#include "platform/base/codepage.h"
#include "platform/base/machine.h"
#include "platform/base/unicode.h"

namespace vdplatform {
namespace {

// Every shown box is appended here under the lock, so the vector keeps call order until
// ClearMessageBoxes empties it.
struct Shown {
  std::mutex lock;
  std::vector<MessageBoxRecord> boxes;
};

Shown& Boxes() {
  static Shown shown;
  return shown;
}

// The buttons of a box type, left to right.
std::vector<int> Buttons(UINT type) {
  // Only the low four type bits pick the buttons, and any value not listed gives the single OK
  // button.
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {1, 2};  // IDOK, IDCANCEL
    case MB_ABORTRETRYIGNORE:
      return {3, 4, 5};  // IDABORT, IDRETRY, IDIGNORE
    case MB_YESNOCANCEL:
      return {6, 7, 2};  // IDYES, IDNO, IDCANCEL
    case MB_YESNO:
      return {6, 7};
    case MB_RETRYCANCEL:
      return {4, 2};
    default:
      return {1};
  }
}

}  // namespace

std::vector<MessageBoxRecord> ShownMessageBoxes() {
  auto& shown = Boxes();
  std::lock_guard guard(shown.lock);
  return shown.boxes;
}

void ClearMessageBoxes() {
  auto& shown = Boxes();
  std::lock_guard guard(shown.lock);
  shown.boxes.clear();
}

int AnswerMessageBox(std::u16string text, std::u16string caption, UINT type, std::optional<DWORD> session) {
  const std::vector<int> buttons = Buttons(type);
  // The default-button bits become an index clamped to the last button: MB_YESNO|MB_DEFBUTTON2
  // (0x104) gives index 1, IDNO, while MB_OK|MB_DEFBUTTON3 clamps index 2 to 0, IDOK.
  const size_t defaultIndex = std::min<size_t>((type & MB_DEFMASK) >> 8, buttons.size() - 1);
  int answer = buttons[defaultIndex];
  auto& script = Machine().messageBoxAnswers;
  // A scripted answer wins and is consumed, one per box, and is returned as is even when it is not
  // one of this box's buttons.
  if (!script.empty()) {
    answer = script.front();
    script.pop_front();
  }
  auto& shown = Boxes();
  std::lock_guard guard(shown.lock);
  shown.boxes.push_back(MessageBoxRecord{std::move(text), std::move(caption), type, answer, session});
  return answer;
}

}  // namespace vdplatform

using namespace vdplatform;

int MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT type) {
  return AnswerMessageBox(text ? std::u16string(WideView(text)) : u"",
                          caption ? std::u16string(WideView(caption)) : u"Error", type, std::nullopt);
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  const std::u16string wideText = AnsiToWide(text ? text : "");
  const std::u16string wideCaption = AnsiToWide(caption ? caption : "Error");
  // Converted and forwarded, so an ANSI box is answered and recorded only once, on the wide path.
  return MessageBoxW(owner, wideText.c_str(), wideCaption.c_str(), type);
}
