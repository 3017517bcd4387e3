// The dialog procedures of the property pages, as the sheets add them.
#pragma once

#include "platform/base/types.h"
#include "platform/user/window.h"

namespace vdui {

// The Setup page (template 100): paper, source, media, layout, duplex.
INT_PTR CALLBACK SetupDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// Pages whose controls are not built yet: they show their template and follow the common page
// conventions (context, fonts, texts, Apply, Reset, help) and nothing more.
INT_PTR CALLBACK JobOptionDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ImageDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DeviceOptionDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK SupportDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace vdui
