// Pages whose own controls come later: each shows its template and answers the common page
// messages, so the sheets have their full set of pages.
#include "ui/page_conventions.h"
#include "ui/pages.h"

#include "platform/user/messages.h"
#include "platform/user/property_sheet.h"
#include "ui/driver_settings.h"

namespace vdui {
namespace {

// Help contexts of the pages.
constexpr PageTraits kJobOptionTraits = {nullptr, nullptr, 5030, 0};
constexpr PageTraits kImageTraits = {nullptr, nullptr, 5031, 0};
constexpr PageTraits kDeviceTraits = {nullptr, nullptr, 5040, 0};
constexpr PageTraits kSupportTraits = {nullptr, nullptr, 5050, 0};

BOOL CALLBACK DisableChild(HWND child, LPARAM) {
  EnableWindow(child, FALSE);
  return TRUE;
}

INT_PTR ShellPage(HWND page, UINT message, WPARAM wParam, LPARAM lParam, const PageTraits& traits) {
  if (message == WM_CHILDACTIVATE) {
    SheetContext* context = PageContext(page);
    // A default or saved setting the DEVMODE no longer matches turns into the modified one
    // (driver settings belong to the document sheet).
    if (context && !(context->flags & kSheetDevice)) CheckSettingAtActivation(context);
    // Without the right to change settings, nothing on the page can be used.
    if (context && !context->mayChange) EnumChildWindows(page, DisableChild, 0);
    return TRUE;
  }
  if (message == WM_INITDIALOG) {
    const auto* record = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
    InitialisePage(page, record ? reinterpret_cast<SheetContext*>(record->lParam) : nullptr, traits);
    return TRUE;
  }
  INT_PTR result = FALSE;
  if (HandleCommonPageMessage(page, message, wParam, lParam, traits, &result)) return result;
  return FALSE;
}

}  // namespace

INT_PTR CALLBACK JobOptionDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return ShellPage(page, message, wParam, lParam, kJobOptionTraits);
}
INT_PTR CALLBACK ImageDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return ShellPage(page, message, wParam, lParam, kImageTraits);
}
INT_PTR CALLBACK DeviceOptionDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return ShellPage(page, message, wParam, lParam, kDeviceTraits);
}
INT_PTR CALLBACK SupportDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return ShellPage(page, message, wParam, lParam, kSupportTraits);
}

}  // namespace vdui
