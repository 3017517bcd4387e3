// One message as the handlers of a control's window procedure receive it: the window, the
// message and its arguments, with the readings of the arguments that the handlers share.
#pragma once

#include <string>

#include "platform/base/unicode.h"
#include "platform/user/window.h"

namespace vdplatform {

struct ControlMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;

  // lParam as a string (empty for NULL).
  std::u16string Text() const {
    return lParam ? std::u16string(WideView(reinterpret_cast<LPCWSTR>(lParam))) : std::u16string{};
  }
  // wParam as a signed index (-1 stays -1).
  int Index() const { return static_cast<int>(static_cast<INT_PTR>(wParam)); }
  LRESULT Default() const { return DefWindowProcW(window, message, wParam, lParam); }
};

}  // namespace vdplatform
