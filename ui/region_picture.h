// The region-selection picture: a control that shows a bitmap with clickable regions (the tray
// picture of the Setup page). The selected region is outlined; a click inside a region selects
// it and tells the parent by WM_COMMAND with code kRegionSelected.
#pragma once

#include "platform/base/types.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "ui/tray_regions.h"

namespace vdui {

inline constexpr char16_t kRegionPictureClass[] = u"VdRegionPicture";
enum RegionPictureMessage : UINT {
  RPM_SETPICTURE = WM_USER + 1,    // wParam HBITMAP (owned by the caller), lParam const tray::Picture*
  RPM_SETSELECTION = WM_USER + 2,  // wParam the region index (-1 none)
  RPM_GETSELECTION = WM_USER + 3,
};
inline constexpr WORD kRegionSelected = 1;

// Registers the class for `instance` (the dialog module whose templates use it).
bool RegisterRegionPicture(HINSTANCE instance);

}  // namespace vdui
