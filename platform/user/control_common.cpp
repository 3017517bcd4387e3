// Notifications from controls to their parents, and read access to control state for the
// dialog picture and the robot.
#include "platform/user/controls.h"
#include "platform/user/string_list.h"

namespace vdplatform {

// The low word of wParam is the control's ID and the high word is the code, with the control in
// lParam. A control without a parent sends nothing.
void NotifyParent(HWND control, WORD code) {
  const HWND parent = GetParent(control);
  if (!parent) return;
  SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
               reinterpret_cast<LPARAM>(control));
}

// Fills the caller's header in place, so a larger notification structure that begins with NMHDR
// arrives complete. Without a parent or a header it returns 0 and sends nothing.
LRESULT NotifyParentCommon(HWND control, NMHDR* header, UINT code) {
  const HWND parent = GetParent(control);
  if (!parent || !header) return 0;
  header->hwndFrom = control;
  header->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
  header->code = code;
  return SendMessageW(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

// Only list boxes and combo boxes have a list. Any other control, or one without state, gives no
// texts and `selected` -1.
ListItems ListControlItems(HWND control) {
  ListItems result;
  const StringList* list = nullptr;
  std::shared_ptr<ControlState> holder = GetControlState(control);
  if (auto box = std::dynamic_pointer_cast<ListBoxState>(holder)) list = &box->list;
  if (auto combo = std::dynamic_pointer_cast<ComboBoxState>(holder)) list = &combo->list;
  if (!list) return result;
  for (const auto& item : list->items()) result.texts.push_back(item.text);
  result.selected = list->current;
  return result;
}

// Buttons are asked with BM_GETIMAGE and statics with STM_GETIMAGE, with the image type chosen
// from the style. Any other class gives NULL and IMAGE_BITMAP.
HANDLE ControlImage(HWND control, UINT* imageType) {
  const std::u16string className = WindowClassName(control);
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE));
  UINT type = IMAGE_BITMAP;
  HANDLE image = nullptr;
  if (className == u"Button") {
    type = (style & BS_ICON) ? IMAGE_ICON : IMAGE_BITMAP;
    image = reinterpret_cast<HANDLE>(SendMessageW(control, BM_GETIMAGE, type, 0));
  } else if (className == u"Static") {
    // SS_ICON is a value within SS_TYPEMASK, not a flag, so the masked style is compared with it
    // rather than tested bit by bit.
    type = (style & SS_TYPEMASK) == SS_ICON ? IMAGE_ICON : IMAGE_BITMAP;
    image = reinterpret_cast<HANDLE>(SendMessageW(control, STM_GETIMAGE, type, 0));
  }
  if (imageType) *imageType = type;
  return image;
}

}  // namespace vdplatform
