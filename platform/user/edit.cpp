// Single-line edits: text with a selection, a length limit, read-only and number-only styles.
// Typed characters (WM_CHAR) replace the selection; a refused one beeps. Every change of the
// text, typed or set, sends EN_UPDATE and EN_CHANGE; focus changes send EN_SETFOCUS and
// EN_KILLFOCUS.
#include <algorithm>

#include "platform/base/strings.h"
#include "platform/base/unicode.h"
#include "platform/user/controls.h"
#include "platform/user/window_classes.h"

namespace vdplatform {
namespace {

// The limit a new edit starts with.
constexpr size_t kDefaultLimit = 32767;
// The limit EM_SETLIMITTEXT uses for 0 or for any larger value.
constexpr size_t kLargestLimit = 0x7FFFFFFE;

// Selection offsets count UTF-16 units and may be in either order; ReplaceSelection orders and
// clamps them. Typing sets `modified`, and WM_SETTEXT clears it.
struct EditState : ControlState {
  size_t limit = kDefaultLimit;
  size_t selectionStart = 0;
  size_t selectionEnd = 0;
  bool modified = false;
};

DWORD Style(HWND window) { return static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)); }

// Repaints, then sends EN_UPDATE before EN_CHANGE.
void Changed(HWND window) {
  InvalidateRect(window, nullptr, TRUE);
  NotifyParent(window, EN_UPDATE);
  NotifyParent(window, EN_CHANGE);
}

// Replaces the selection with `inserted`, cut to the limit; false when nothing fits.
bool ReplaceSelection(HWND window, EditState& state, std::u16string inserted) {
  std::u16string text = WindowText(window);
  const size_t start = std::min({state.selectionStart, state.selectionEnd, text.size()});
  const size_t end = std::min(std::max(state.selectionStart, state.selectionEnd), text.size());
  // Room is the limit minus the text that remains after removing the selection. With limit 10, 8
  // characters and 2 selected, room is 4; if the remaining text already reaches the limit, room is
  // 0.
  const size_t room = state.limit > text.size() - (end - start) ? state.limit - (text.size() - (end - start)) : 0;
  if (inserted.size() > room) {
    inserted.resize(room);
    NotifyParent(window, EN_MAXTEXT);
    // When nothing fits and nothing is selected, the text is unchanged and false lets the caller
    // beep; a selection is still deleted.
    if (inserted.empty() && end == start) return false;
  }
  text.replace(start, end - start, inserted);
  // Store without the edit's own WM_SETTEXT handling, which would reset the selection.
  DefWindowProcW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  // The caret lands just after the inserted text.
  state.selectionStart = state.selectionEnd = start + inserted.size();
  state.modified = true;
  Changed(window);
  return true;
}

void TypeCharacter(HWND window, EditState& state, WCHAR character) {
  const DWORD style = Style(window);
  // Read-only is checked first, so even Backspace beeps.
  if (style & ES_READONLY) {
    MessageBeep(0);
    return;
  }
  if (character == VK_BACK) {
    if (state.selectionStart == state.selectionEnd) {
      if (state.selectionStart == 0) {
        MessageBeep(0);
        return;
      }
      // With no selection, Backspace widens the selection one character to the left and then
      // deletes it.
      state.selectionStart -= 1;
    }
    ReplaceSelection(window, state, u"");
    return;
  }
  // These are dropped without a beep.
  if (character < 0x20) return;  // other control characters do not reach the text
  if ((style & ES_NUMBER) && (character < u'0' || character > u'9')) {
    MessageBeep(0);
    return;
  }
  if (style & ES_UPPERCASE) character = WideToUpper(character);
  // With both case styles set, lowercase wins because it is applied last.
  if (style & ES_LOWERCASE) character = WideToLower(character);
  if (!ReplaceSelection(window, state, std::u16string(1, character))) MessageBeep(0);
}

}  // namespace

LRESULT CALLBACK EditProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto state = ControlStateOf<EditState>(window);
  // Until WM_NCCREATE attaches the state, every message goes to the default procedure.
  if (!state && message != WM_NCCREATE) return DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE:
      SetControlState(window, std::make_shared<EditState>());
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_SETTEXT: {
      DefWindowProcW(window, message, wParam, lParam);
      const size_t length = WindowText(window).size();
      // The caret moves to the old selection end, cut to the new length: end 7 with a new
      // 3-character text gives 3. The change is still notified.
      state->selectionStart = state->selectionEnd = std::min(state->selectionEnd, length);
      state->modified = false;
      Changed(window);
      return TRUE;
    }
    case WM_CHAR:
      TypeCharacter(window, *state, static_cast<WCHAR>(wParam));
      return 0;
    case EM_GETSEL: {
      const DWORD start = static_cast<DWORD>(state->selectionStart), end = static_cast<DWORD>(state->selectionEnd);
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
      // The return value caps each offset at 0xFFFF; the pointers receive the full values.
      return MAKELRESULT(std::min<DWORD>(start, 0xFFFF), std::min<DWORD>(end, 0xFFFF));
    }
    case EM_SETSEL: {
      const size_t length = WindowText(window).size();
      const auto start = static_cast<INT_PTR>(wParam), end = static_cast<INT_PTR>(lParam);
      if (start < 0) {
        // A negative start removes the selection and leaves the caret at its end.
        state->selectionStart = state->selectionEnd;
        return 0;
      }
      const size_t a = std::min(static_cast<size_t>(start), length);
      // A negative end means the end of the text, and the two ends are put in order.
      const size_t b = end < 0 ? length : std::min(static_cast<size_t>(end), length);
      state->selectionStart = std::min(a, b);
      state->selectionEnd = std::max(a, b);
      return 0;
    }
    case EM_REPLACESEL: {
      const auto* text = reinterpret_cast<LPCWSTR>(lParam);
      // A null string deletes the selection.
      ReplaceSelection(window, *state, text ? std::u16string(WideView(text)) : std::u16string{});
      return 0;
    }
    case EM_SETLIMITTEXT:
      // Lowering the limit does not shorten text already present.
      state->limit = wParam == 0 || wParam > kLargestLimit ? kLargestLimit : wParam;
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(state->limit);
    case EM_GETMODIFY:
      return state->modified ? TRUE : FALSE;
    case EM_SETMODIFY:
      state->modified = wParam != 0;
      return 0;
    case EM_SETREADONLY: {
      const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
      SetWindowLongPtrW(window, GWL_STYLE,
                        wParam ? (style | ES_READONLY) : (style & ~static_cast<LONG_PTR>(ES_READONLY)));
      return TRUE;
    }
    case WM_SETFOCUS:
      NotifyParent(window, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      NotifyParent(window, EN_KILLFOCUS);
      return 0;
    case WM_GETDLGCODE:
      return 0x0001 | 0x0002 | 0x0080 | 0x0100;  // arrows, tab handling, chars, has-sel
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace vdplatform
