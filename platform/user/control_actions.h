// What a person does to a built-in control, as messages the robot sends to it: pick an item,
// double-click it, click the control, step a slider or arrow. The control then changes its
// state and notifies its parent exactly as after the mouse or keyboard action. These numbers
// belong to the platform's own controls and are never sent to a window of the driver.
#pragma once

#include "platform/base/types.h"

namespace vdplatform {

enum : UINT {
  // wParam: item index (list box, combo box, list view, tab control).
  kActionSelect = 0xBF00,
  // wParam: item index; the item is selected first.
  kActionDoubleClick = 0xBF01,
  // A click on the control itself (static with SS_NOTIFY, list view background).
  kActionClick = 0xBF02,
  // wParam: scroll code (SB_LINEUP, SB_PAGEDOWN ...; up-down: SB_LINEUP or SB_LINEDOWN);
  // lParam: the position for SB_THUMBPOSITION.
  kActionScroll = 0xBF03,
};

}  // namespace vdplatform
