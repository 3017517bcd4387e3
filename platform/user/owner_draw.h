// Owner-drawn list boxes and combo boxes: such a control asks its parent for the height of its
// items once when it is created (WM_MEASUREITEM) and leaves the drawing of each item to the
// parent (WM_DRAWITEM with a DC, the item's rectangle and its state); the dialog picture draws
// the control's frame and has the parent draw the items into it.
#pragma once

#include "platform/base/types.h"
#include "platform/gdi/gdi.h"
#include "platform/user/window.h"

// Kinds of owner-drawn controls, what to draw and the item's state.
enum : UINT { ODT_LISTBOX = 2, ODT_COMBOBOX = 3 };
enum : UINT { ODA_DRAWENTIRE = 0x1, ODA_SELECT = 0x2, ODA_FOCUS = 0x4 };
enum : UINT { ODS_SELECTED = 0x1, ODS_DISABLED = 0x4, ODS_FOCUS = 0x10, ODS_COMBOBOXEDIT = 0x1000 };

// WM_MEASUREITEM's lParam: the parent fills in itemHeight (and may fill itemWidth).
typedef struct tagMEASUREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemWidth;
  UINT itemHeight;
  ULONG_PTR itemData;
} MEASUREITEMSTRUCT, *LPMEASUREITEMSTRUCT;

// WM_DRAWITEM's lParam: rcItem is in the control's client coordinates on hDC.
typedef struct tagDRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
} DRAWITEMSTRUCT, *LPDRAWITEMSTRUCT;

namespace vdplatform {

// True for a list box or combo box with the fixed owner-draw style.
VD_PLATFORM_API bool IsOwnerDrawnList(HWND control);
// Asks the parent for the height of item `itemId` (-1: the selection field of a combo box);
// `fallback` when the parent leaves the height 0.
UINT MeasureOwnerDrawnItem(HWND control, UINT itemId, UINT fallback);
// Has the parent draw item `index` of the control (-1: no item, an empty field) into `dc` at
// `item` with ODA_DRAWENTIRE and `state`; false when there is no parent to ask (the answer of
// a parent is not read: a dialog's is its DWLP_MSGRESULT, which owners leave alone).
VD_PLATFORM_API bool DrawOwnerDrawnItem(HWND control, HDC dc, const RECT& item, int index, UINT state);

}  // namespace vdplatform
