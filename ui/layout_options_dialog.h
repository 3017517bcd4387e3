// The layout options dialog (template 700) the Setup page opens: pages per sheet, border,
// page order and binding of N-up pages; signature, two-up, direction and margin of a booklet;
// size, custom grid, registration marks and their colour, and overlap of a poster; and the
// driver-side reduction option. The border and order lists are owner-drawn with pictures.
// While a width is typed its value, held to its range, goes to the working DEVMODE for the
// preview; at OK the typed widths are checked against their ranges (shown in the person's
// unit). Cancel puts the layout block and the binding fields back as they were at opening.
#pragma once

#include <string>

#include "platform/base/types.h"
#include "platform/user/window.h"
#include "ui/sheet_context.h"

namespace vdui {

inline constexpr UINT kLayoutOptionsTemplate = 700;

// Controls of the dialog.
enum LayoutOptionsControl : int {
  kLayoutPagesPerSheet = 721,
  kLayoutBorder = 723,
  kLayoutPortraitOrder = 727,
  kLayoutLandscapeOrder = 728,
  kLayoutBindingSide = 730,
  kLayoutBindingWidth = 750,
  kLayoutBindingUnit = 751,
  kLayoutSignature = 742,
  kLayoutTwoUp = 744,
  kLayoutRightToLeft = 745,
  kLayoutBookletMargin = 746,
  kLayoutBookletOption1 = 2746,
  kLayoutBookletOption2 = 2747,
  kLayoutPosterSize = 761,
  kLayoutCustomPoster = 762,
  kLayoutRegistrationMarks = 763,
  kLayoutMarkColour = 764,
  kLayoutOverlap = 765,
  kLayoutOverlapWidth = 766,
  kLayoutOverlapUnit = 767,
  kLayoutPreview = 790,
  kLayoutDriverReduction = 2682,
};

// Ranges of the two widths in 0.1 mm.
inline constexpr int kMostBindingWidth = 300;
inline constexpr int kMostOverlapWidth = 200;

// A width typed in the person's unit as 0.1 mm (U.S. units: 1/100 inch, value x 254 / 100), and
// back; -1 when the text is no whole number.
int WidthFromText(const std::u16string& text, DWORD measurement);
int WidthInUnit(int tenthsOfMm, DWORD measurement);

INT_PTR CALLBACK LayoutOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace vdui
