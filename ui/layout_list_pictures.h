// The owner-drawn lists of the layout options dialog: each entry of the page-border list and
// of the two page-order lists is a small picture drawn from code, followed by its text. A
// border entry shows two pages side by side framed in that style; an order entry shows a
// sheet (upright for the portrait list, lying for the landscape list) with four pages and a
// line through their middles in the order they are filled, starting at a square.
#pragma once

#include <string_view>

#include "platform/base/types.h"
#include "platform/gdi/gdi.h"

namespace vdui {

enum class LayoutList { kBorder, kPortraitOrder, kLandscapeOrder };

// Height in pixels of an entry, field and list alike.
inline constexpr UINT kLayoutListItemHeight = 20;
// Width of the picture at the left of an entry.
inline constexpr int kLayoutListPictureWidth = 34;

// Colours of the pictures, for readers that probe them.
inline constexpr COLORREF kListSheetColour = RGB(255, 255, 255);
inline constexpr COLORREF kListPageColour = RGB(200, 200, 200);
inline constexpr COLORREF kListBorderColour = RGB(0, 0, 0);
inline constexpr COLORREF kListOrderColour = RGB(64, 128, 128);
inline constexpr COLORREF kListSelectionColour = RGB(0, 120, 215);

// Draws entry `index` of `list` into `item` of `dc`: the selection band when `selected`, the
// picture, then `text`. An index outside the list draws the text alone.
void DrawLayoutListEntry(HDC dc, const RECT& item, LayoutList list, int index, std::u16string_view text, bool selected);

}  // namespace vdui
