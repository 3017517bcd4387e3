// The document and printer property sheets through the common property sheet host: the silent
// document path with its DEVMODE modes, the replacement of a stale stored default, building
// the sheet context (INIT), the header, the result and tearing everything down (DESTROY).
#pragma once

#include "platform/base/types.h"
#include "platform/user/compstui.h"

namespace vdui {

// Template and title-string identifiers of the pages.
inline constexpr UINT kSetupPageTemplate = 100;
inline constexpr UINT kJobOptionPageTemplate = 200;
inline constexpr UINT kImagePageTemplate = 301;
inline constexpr UINT kDevicePageTemplate = 400;
inline constexpr UINT kSupportPageTemplate = 800;
inline constexpr UINT kSupportPageIcon = 1102;
inline constexpr ULONG_PTR kDocumentSheetIcon = 13;
inline constexpr ULONG_PTR kDeviceSheetIcon = 64082;

LONG DocumentPropertySheets(PROPSHEETUI_INFO* info, LPARAM lParam);
LONG DevicePropertySheets(PROPSHEETUI_INFO* info, LPARAM lParam);

}  // namespace vdui
