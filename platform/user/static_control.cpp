// Static controls: text, frames and rectangles, and pictures (SS_BITMAP, SS_ICON) loaded from
// the creating module when the template names a resource ("#n") or set later with
// STM_SETIMAGE. With SS_NOTIFY a click sends STN_CLICKED.
#include "platform/user/control_actions.h"
#include "platform/user/controls.h"
#include "platform/user/resource_images.h"
#include "platform/user/window_classes.h"

namespace vdplatform {
namespace {

// imageType records whether image holds a bitmap or an icon, defaulting to bitmap until a load or
// STM_ message sets it.
struct StaticState : ControlState {
  HANDLE image = nullptr;
  UINT imageType = IMAGE_BITMAP;
};

// The resource a template's "#n" text names, else nullptr.
LPCWSTR ResourceName(LPCWSTR text) {
  // Text that does not start with '#' is returned as a string name, and null or empty text gives
  // nullptr. For example, "#12" gives id 12, and "#1a" is returned unchanged as a string name. A
  // lone "#" gives id 0, which is null.
  if (!text || text[0] != u'#') return text && text[0] ? text : nullptr;
  UINT value = 0;
  for (const WCHAR* c = text + 1; *c; ++c) {
    if (*c < u'0' || *c > u'9') return text;
    value = value * 10 + static_cast<UINT>(*c - u'0');
    // An id above 65535, such as "#70000", cannot be an integer resource, so the name is rejected.
    if (value > 0xFFFF) return nullptr;
  }
  return reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(value));
}

}  // namespace

LRESULT CALLBACK StaticProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto state = ControlStateOf<StaticState>(window);
  if (!state && message != WM_NCCREATE) return DefWindowProcW(window, message, wParam, lParam);
  // The style type is read before the switch because WM_NCCREATE needs it to decide whether to
  // load a picture.
  const DWORD type = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)) & SS_TYPEMASK;
  switch (message) {
    case WM_NCCREATE: {
      auto made = std::make_shared<StaticState>();
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // Only SS_BITMAP and SS_ICON load images, and a failed load leaves image null.
      if (create && (type == SS_BITMAP || type == SS_ICON)) {
        if (LPCWSTR name = ResourceName(create->lpszName)) {
          if (type == SS_BITMAP) {
            made->image = LoadBitmapW(create->hInstance, name);
          } else {
            made->image = LoadIconW(create->hInstance, name);
            made->imageType = IMAGE_ICON;
          }
        }
      }
      SetControlState(window, made);
      return DefWindowProcW(window, message, wParam, lParam);
    }
    case STM_SETIMAGE:
    case STM_SETICON: {
      const HANDLE previous = state->image;
      // STM_SETICON carries the handle in wParam and implies IMAGE_ICON. STM_SETIMAGE carries the
      // type in wParam and the handle in lParam.
      state->image = reinterpret_cast<HANDLE>(message == STM_SETICON ? wParam : static_cast<WPARAM>(lParam));
      state->imageType = message == STM_SETICON ? IMAGE_ICON : static_cast<UINT>(wParam);
      InvalidateRect(window, nullptr, TRUE);
      // The previous handle is returned to the caller, and this procedure does not free it.
      return reinterpret_cast<LRESULT>(previous);
    }
    case STM_GETIMAGE:
    case STM_GETICON:
      return reinterpret_cast<LRESULT>(state->image);
    // Clicks and double clicks from the robot notify the parent only when SS_NOTIFY is set and the
    // control is enabled.
    case kActionClick:
      if ((GetWindowLongPtrW(window, GWL_STYLE) & SS_NOTIFY) && IsWindowEnabled(window))
        NotifyParent(window, STN_CLICKED);
      return 0;
    case kActionDoubleClick:
      if ((GetWindowLongPtrW(window, GWL_STYLE) & SS_NOTIFY) && IsWindowEnabled(window))
        NotifyParent(window, STN_DBLCLK);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace vdplatform
