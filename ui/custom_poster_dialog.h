// The custom poster dialog (template 800) the layout options dialog opens: columns and rows of
// the custom poster grid, and whether the tiles are turned automatically or stand portrait or
// landscape. Every change goes into the working DEVMODE at once, so the preview follows it;
// Cancel puts the three poster fields back as they were when the dialog opened.
#pragma once

#include "platform/base/types.h"
#include "platform/user/window.h"

namespace vdui {

inline constexpr UINT kCustomPosterTemplate = 800;

// Controls of the dialog.
enum CustomPosterControl : int {
  kPosterAutoDirection = 811,
  kPosterPortrait = 812,
  kPosterLandscape = 813,
  kPosterColumns = 822,
  kPosterRows = 824,
  kPosterPreview = 830,
};

// `dwPosterFlags` bits the dialog sets.
inline constexpr DWORD kPosterDirectionAuto = 0x1;
inline constexpr DWORD kPosterDirectionPortrait = 0x2;

// Columns and rows offered: 1 to 4.
inline constexpr int kMostPosterSheets = 4;

// The parameter is the sheet context.
INT_PTR CALLBACK CustomPosterDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace vdui
