// The owner-draw requests of list boxes and combo boxes to their parents.
#include "platform/user/owner_draw.h"

#include "platform/user/controls.h"
#include "platform/user/messages.h"

namespace vdplatform {
namespace {

bool IsCombo(HWND control) { return WindowClassName(control) == u"ComboBox"; }

}  // namespace

// Only the fixed owner-draw style is checked, and any class other than ComboBox or ListBox gives
// false.
bool IsOwnerDrawnList(HWND control) {
  const std::u16string kind = WindowClassName(control);
  if (kind != u"ComboBox" && kind != u"ListBox") return false;
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE));
  return kind == u"ComboBox" ? (style & CBS_OWNERDRAWFIXED) != 0 : (style & LBS_OWNERDRAWFIXED) != 0;
}

UINT MeasureOwnerDrawnItem(HWND control, UINT itemId, UINT fallback) {
  const HWND parent = GetParent(control);
  MEASUREITEMSTRUCT measure = {};
  measure.CtlType = IsCombo(control) ? ODT_COMBOBOX : ODT_LISTBOX;
  measure.CtlID = static_cast<UINT>(GetDlgCtrlID(control));
  measure.itemID = itemId;
  RECT client = {};
  GetClientRect(control, &client);
  // A client rectangle starts at 0, so its right edge is the control's client width.
  measure.itemWidth = static_cast<UINT>(client.right);
  if (parent) SendMessageW(parent, WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
  // Without a parent no message is sent, so itemHeight stays 0 and the fallback is returned, just
  // as when the parent leaves it 0.
  return measure.itemHeight ? measure.itemHeight : fallback;
}

bool DrawOwnerDrawnItem(HWND control, HDC dc, const RECT& item, int index, UINT state) {
  const HWND parent = GetParent(control);
  if (!parent || !dc) return false;
  const bool combo = IsCombo(control);
  DRAWITEMSTRUCT draw = {};
  draw.CtlType = combo ? ODT_COMBOBOX : ODT_LISTBOX;
  draw.CtlID = static_cast<UINT>(GetDlgCtrlID(control));
  draw.itemID = static_cast<UINT>(index);
  draw.itemAction = ODA_DRAWENTIRE;
  draw.itemState = state;
  draw.hwndItem = control;
  draw.hDC = dc;
  draw.rcItem = item;
  // Item data is asked for only for a real item; for -1, which becomes the all-ones itemID, it
  // stays 0.
  if (index >= 0) {
    draw.itemData =
        static_cast<ULONG_PTR>(SendMessageW(control, combo ? UINT{CB_GETITEMDATA} : UINT{LB_GETITEMDATA}, index, 0));
  }
  // The parent's answer is not read, so true means only that the request was sent.
  SendMessageW(parent, WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
  return true;
}

}  // namespace vdplatform
