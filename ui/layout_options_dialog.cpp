// The layout options dialog: its lists by layout, the owner-drawn border and order lists, the
// widths followed while typed and checked at OK with the number error box, the custom poster
// dialog, the registration mark colour, help and Cancel's restore.
#include "ui/layout_options_dialog.h"

#include <algorithm>
#include <string>

#include "core/devmode.h"
#include "platform/kernel/locale.h"
#include "platform/user/common_dialogs.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/help_and_shell.h"
#include "platform/user/message_box.h"
#include "platform/user/messages.h"
#include "platform/user/owner_draw.h"
#include "platform/spooler/printers.h"
#include "ui/driver_settings.h"
#include "ui/custom_poster_dialog.h"
#include "ui/language_resources.h"
#include "ui/layout_list_pictures.h"
#include "ui/page_conventions.h"
#include "ui/setting_conflict.h"

namespace vdui {
namespace {

// The kFirst* numbers start runs of strings read with LanguageString by index: entry i of a list
// is firstString + i, and the title is kFirstTitle + layout.
constexpr UINT kFirstTitle = 4600;  // N-up, booklet, poster
constexpr UINT kFirstBorderString = 4820;
constexpr UINT kFirstOrderString = 4830;
constexpr UINT kFirstBindingString = 4840;
constexpr UINT kFirstSignatureString = 4900;
constexpr UINT kFirstTwoUpSignatureString = 4905;
constexpr UINT kFirstPosterString = 4950;
constexpr UINT kNumberErrorFormat = 3804;
constexpr UINT kBindingWidthMessage = 4302;
constexpr UINT kOverlapWidthMessage = 4316;
constexpr UINT kWarningCaption = 3801;
constexpr UINT kUnitMillimetres = 700;
constexpr UINT kUnitHundredthsOfInch = 701;
constexpr DWORD kFirstHelpContext = 5080;  // N-up; booklet and poster follow 20 apart
// Index of the poster size entry that enables the custom poster button. It is compared with
// dwEnlarge when the fields are shown and with the list selection on CBN_SELCHANGE.
constexpr int kCustomPosterEntry = 3;

// Pairs of control and string number handed to InitialiseDialog at WM_INITDIALOG; the table closes
// with a {-1, 0} entry.
constexpr ControlText kLayoutTexts[] = {
    // control, string
    {720, 4810},
    {722, 4811},
    {726, 4812},
    {729, 4813},
    {749, 4814},
    {741, 4815},
    {kLayoutTwoUp, 4816},
    {kLayoutRightToLeft, 4817},
    {kLayoutBookletMargin, 4818},
    {kLayoutBookletOption1, 4819},
    {kLayoutBookletOption2, 4859},
    {760, 4860},
    {kLayoutRegistrationMarks, 4861},
    {kLayoutMarkColour, 4862},
    {kLayoutOverlap, 4863},
    {-1, 0},
};

// Controls of each layout (the others are hidden).
constexpr int kNupControls[] = {720, 721, 722, 723, 726, 727, 728, 729, 730, 749, 750, 751};
// 749 to 751 also appear in the N-up set, so the N-up and booklet layouts share one binding width
// edit and its unit label.
constexpr int kBookletControls[] = {741, 742, 744, 745, 746, 2746, 2747, 749, 750, 751};
constexpr int kPosterControls[] = {760, 761, 762, 763, 764, 765, 766, 767};

// The dwBookletFlags bits this dialog owns. OnOk clears exactly these four and keeps every other
// bit as it was.
constexpr DWORD kBookletTwoUp = 0x20, kBookletRightToLeft = 0x2, kBookletOption1 = 0x1, kBookletOption2 = 0x10;
// Poster flag bits owned here; other bits of dwPosterFlags survive OK.
constexpr DWORD kPosterMarks = 0x4, kPosterOverlap = 0x8;
// The margin box shows checked only when wBandArea_BookLet is exactly 16. Any other value shows
// unchecked, and OK then writes 0.
constexpr SHORT kBookletMarginArea = 16;
// Entry 0 is none, entries 1 to 4 are the sides, and entry 5 keeps the stored side with the
// binding bit set.
constexpr int kBindingSides = 6;  // none, four sides, the side kept

// Per-dialog state, allocated at WM_INITDIALOG, reached through DWLP_USER and deleted at
// WM_DESTROY.
struct LayoutState {
  SheetContext* context;
  // Copy of the whole working DEVMODE taken at opening; Cancel writes it back.
  vdcore::DRIVER_DEVMODE opened;
  // Set around ShowFields so the EN_CHANGE caused by its own SetDlgItemTextW does not count as
  // typing.
  bool showing = false;  // the dialog itself is writing its controls
  // Whether the person typed in the width edits: an edit left alone keeps its field exactly
  // (read back in 1/100 inch it would lose up to 0.3 mm).
  bool bindingTyped = false;
  bool overlapTyped = false;
};

// Returns null before WM_INITDIALOG stores the state and after WM_DESTROY clears it; WM_COMMAND
// checks for that.
LayoutState* StateOf(HWND dialog) { return reinterpret_cast<LayoutState*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

// Decimal digits are ASCII, so widening each char gives the same text in UTF-16.
std::u16string Number(int value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// Reloads the combo box with count consecutive strings. The selection is clamped into 0..count-1,
// so with count 6 a stored 9 selects entry 5 and a stored -1 selects entry 0.
void Fill(HWND dialog, int id, SheetContext* context, UINT firstString, int count, int selected) {
  SendDlgItemMessageW(dialog, id, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < count; ++i) {
    const std::u16string text = LanguageString(context->strings, firstString + static_cast<UINT>(i));
    SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  SendDlgItemMessageW(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(std::clamp(selected, 0, count - 1)), 0);
}
// CB_GETCURSEL gives CB_ERR (-1) when nothing is selected, so callers clamp the result or take max
// with 0.
int Selection(HWND dialog, int id) { return static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0)); }
bool IsChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void SetCheck(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }

// Turns a one-hot nibble back into a list index by taking the lowest set bit: 0x4 gives 2 and 0x6
// gives 1. With no bit set it falls back to 0.
int BitIndex(DWORD bits) {
  for (int i = 0; i < 4; ++i) {
    if (bits & (1u << i)) return i;
  }
  return 0;
}

// The width the layout edits: the booklet's or the N-up pages'.
bool IsBooklet(const vdcore::DEVMODE_PRIVATE& p) { return p.dwFinishingMode == 1; }
// A finishing mode other than 1 or 2 is treated as N-up wherever the layout is chosen.
bool IsPoster(const vdcore::DEVMODE_PRIVATE& p) { return p.dwFinishingMode == 2; }

// The binding-side entry of the N-up binding field: a side with the binding bit, else none.
int ShownBindingSide(const vdcore::DEVMODE_PRIVATE& p) {
  // 0x11 gives side 1, 0x03 (no binding bit) shows as none, and 0x17 is clamped to 4.
  return (p.wBandArea_Nup & 0x10) ? std::clamp(p.wBandArea_Nup & 0xF, 0, 4) : 0;
}

// Writes the controls of all three layouts from the working DEVMODE, even though only one set is
// visible, and sets the title from the layout.
void ShowFields(HWND dialog, SheetContext* context) {
  const vdcore::DEVMODE_PRIVATE& p = *context->workingPrivate;
  // 0 is N-up, 1 booklet, 2 poster; the Help button uses the same mapping.
  const UINT layout = IsBooklet(p) ? 1 : IsPoster(p) ? 2 : 0;
  SetWindowTextW(dialog, LanguageString(context->strings, kFirstTitle + layout).c_str());
  // All sets are hidden before one is shown. Showing one set while hiding another could otherwise
  // hide the controls that N-up and the booklet share.
  for (int id : kNupControls) ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
  for (int id : kBookletControls) ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
  for (int id : kPosterControls) ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
  if (layout == 0) {
    for (int id : kNupControls) ShowWindow(GetDlgItem(dialog, id), SW_SHOW);
  } else if (layout == 1) {
    for (int id : kBookletControls) ShowWindow(GetDlgItem(dialog, id), SW_SHOW);
  } else {
    for (int id : kPosterControls) ShowWindow(GetDlgItem(dialog, id), SW_SHOW);
  }

  // The list index is dwMultiPage, the same index OnOk uses into kNupGeometry. A geometry of 4
  // pages at index 2 is stored as dwMultiPage 2.
  SendDlgItemMessageW(dialog, kLayoutPagesPerSheet, CB_RESETCONTENT, 0, 0);
  for (const vdcore::NupGeometry& geometry : vdcore::kNupGeometry) {
    SendDlgItemMessageW(dialog, kLayoutPagesPerSheet, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(Number(geometry.pages).c_str()));
  }
  SendDlgItemMessageW(dialog, kLayoutPagesPerSheet, CB_SETCURSEL, static_cast<WPARAM>(std::clamp(p.dwMultiPage, 0, 6)),
                      0);
  Fill(dialog, kLayoutBorder, context, kFirstBorderString, 6, p.dwPageBorder);
  // The portrait order is one bit in the low nibble of dwPageOrder, the landscape order one bit in
  // bits 16 to 19. For example, 0x40002 shows portrait entry 1 and landscape entry 2.
  Fill(dialog, kLayoutPortraitOrder, context, kFirstOrderString, 4, BitIndex(p.dwPageOrder & 0xF));
  Fill(dialog, kLayoutLandscapeOrder, context, kFirstOrderString, 4, BitIndex((p.dwPageOrder >> 16) & 0xF));
  Fill(dialog, kLayoutBindingSide, context, kFirstBindingString, kBindingSides, ShownBindingSide(p));

  // The signature entries read differently with two-up; the kLayoutTwoUp command makes the same
  // choice.
  const UINT signatures = (p.dwBookletFlags & kBookletTwoUp) ? kFirstTwoUpSignatureString : kFirstSignatureString;
  // OnOk stores entry 0 as -1, so a negative value shows entry 0 again.
  Fill(dialog, kLayoutSignature, context, signatures, 5, p.dwSignature < 0 ? 0 : p.dwSignature);
  SetCheck(dialog, kLayoutTwoUp, p.dwBookletFlags & kBookletTwoUp);
  SetCheck(dialog, kLayoutRightToLeft, p.dwBookletFlags & kBookletRightToLeft);
  SetCheck(dialog, kLayoutBookletMargin, p.wBandArea_BookLet == kBookletMarginArea);
  SetCheck(dialog, kLayoutBookletOption1, p.dwBookletFlags & kBookletOption1);
  SetCheck(dialog, kLayoutBookletOption2, p.dwBookletFlags & kBookletOption2);
  // One edit serves both layouts, so its source field follows the layout.
  const int width = IsBooklet(p) ? p.wBandWidth_BookLet : p.wBandWidth_Nup;
  // Shown in the person's unit. With U.S. units 100 tenths of a millimetre shows as 100 * 100 /
  // 254 = 39.
  SetDlgItemTextW(dialog, kLayoutBindingWidth, Number(WidthInUnit(width, context->measurement)).c_str());

  Fill(dialog, kLayoutPosterSize, context, kFirstPosterString, 4, p.dwEnlarge);
  SetCheck(dialog, kLayoutRegistrationMarks, p.dwPosterFlags & kPosterMarks);
  SetCheck(dialog, kLayoutOverlap, p.dwPosterFlags & kPosterOverlap);
  SetDlgItemTextW(dialog, kLayoutOverlapWidth, Number(WidthInUnit(p.dwOverlapWidth, context->measurement)).c_str());
  const std::u16string unit =
      LanguageString(context->strings, context->measurement == 1 ? kUnitHundredthsOfInch : kUnitMillimetres);
  SetDlgItemTextW(dialog, kLayoutBindingUnit, unit.c_str());
  SetDlgItemTextW(dialog, kLayoutOverlapUnit, unit.c_str());
  // The custom poster button is usable only when the stored size is the custom entry.
  EnableWindow(GetDlgItem(dialog, kLayoutCustomPoster), p.dwEnlarge == kCustomPosterEntry);
  // Only the value 1 checks the box; any other value shows unchecked.
  SetCheck(dialog, kLayoutDriverReduction, p.wColorOption4 == 1);
}

// The preview shows the working DEVMODE: drawn again after every change.
void RefreshPreview(HWND dialog) { InvalidateRect(GetDlgItem(dialog, kLayoutPreview), nullptr, TRUE); }

// While a width is typed, its value held to the range goes to the working DEVMODE, so the
// preview follows; the text stays as typed for OK to check.
void OnWidthTyped(HWND dialog, SheetContext* context, int id) {
  // GetDlgItemTextW truncates text longer than 15 characters into this buffer.
  WCHAR text[16] = {};
  GetDlgItemTextW(dialog, id, text, 16);
  const int typed = WidthFromText(text, context->measurement);
  // Text that is not a number leaves the working DEVMODE at its last value, and the preview is not
  // redrawn.
  if (typed < 0) return;
  vdcore::DEVMODE_PRIVATE& p = *context->workingPrivate;
  if (id == kLayoutOverlapWidth) {
    // Held to the maximum for the preview only; the edit text is kept for OnOk to refuse. For
    // example, U.S. 400 is 1016 tenths and is held to 300.
    p.dwOverlapWidth = std::min(typed, kMostOverlapWidth);
  } else {
    const auto width = static_cast<SHORT>(std::min(typed, kMostBindingWidth));
    (IsBooklet(p) ? p.wBandWidth_BookLet : p.wBandWidth_Nup) = width;
    // wBandWidth mirrors the layout's own field, as OnOk does.
    p.wBandWidth = width;
  }
  RefreshPreview(dialog);
}

// The owner-drawn lists: which picture list a control is.
bool ListOf(UINT id, LayoutList* list) {
  // Only these three lists are owner-drawn; other controls get FALSE and the default handling.
  switch (id) {
    case kLayoutBorder:
      *list = LayoutList::kBorder;
      return true;
    case kLayoutPortraitOrder:
      *list = LayoutList::kPortraitOrder;
      return true;
    case kLayoutLandscapeOrder:
      *list = LayoutList::kLandscapeOrder;
      return true;
    default:
      return false;
  }
}

void DrawListEntry(const DRAWITEMSTRUCT& draw, LayoutList list) {
  std::u16string text;
  // itemID is -1 (as unsigned) when the box is empty, so the text stays empty and -1 reaches the
  // drawing.
  const int index = static_cast<int>(draw.itemID);
  if (index >= 0) {
    const LRESULT length = SendMessageW(draw.hwndItem, CB_GETLBTEXTLEN, draw.itemID, 0);
    if (length > 0) {
      // One more place for the terminating null that CB_GETLBTEXT writes, trimmed again
      // afterwards.
      text.resize(static_cast<size_t>(length) + 1);
      SendMessageW(draw.hwndItem, CB_GETLBTEXT, draw.itemID, reinterpret_cast<LPARAM>(text.data()));
      text.resize(static_cast<size_t>(length));
    }
  }
  DrawLayoutListEntry(draw.hDC, draw.rcItem, list, index, text, (draw.itemState & ODS_SELECTED) != 0);
}

// Replaces only the first "%s", so successive calls fill the placeholders from left to right; text
// without one comes back unchanged.
std::u16string ReplaceNext(std::u16string text, const std::u16string& value) {
  const size_t at = text.find(u"%s");
  return at == std::u16string::npos ? text : text.replace(at, 2, value);
}

// The number error box: the field's message and its range in the person's unit.
void NumberError(HWND dialog, SheetContext* context, UINT message, int most, int field) {
  // When the format string is empty, the message is left empty too and the fallback below is used
  // with its three placeholders.
  std::u16string format = LanguageString(context->strings, kNumberErrorFormat);
  std::u16string text = format.empty() ? u"" : LanguageString(context->strings, message);
  if (format.empty()) format = u"Number Error\n %s%s -- %s";
  format = ReplaceNext(format, text);
  format = ReplaceNext(format, Number(0));
  // The upper bound is shown in the person's unit: 300 becomes 118 and 200 becomes 78 in U.S.
  // units. The lower bound is always 0.
  format = ReplaceNext(format, Number(WidthInUnit(most, context->measurement)));
  MessageBoxW(dialog, format.c_str(), LanguageString(context->strings, kWarningCaption).c_str(),
              MB_OK | MB_ICONWARNING);
  // Focus goes back to the refused edit so the person can retype.
  SetFocus(GetDlgItem(dialog, field));
}

// A width edit read in 0.1 mm (the field as it is when the person typed nothing in it); -1
// when it is no number or out of 0..most.
int ReadWidth(HWND dialog, SheetContext* context, int id, bool typed, int field, int most) {
  // An untouched edit checks the stored field, so an overlap of 100 stays 100 rather than going
  // through 39 and back to 99. The range check applies either way.
  int width = field;
  if (typed) {
    WCHAR text[16] = {};
    GetDlgItemTextW(dialog, id, text, 16);
    width = WidthFromText(text, context->measurement);
  }
  // U.S. "119" gives 302, which is above 300, so -1; "118" gives 299, which is accepted.
  return width >= 0 && width <= most ? width : -1;
}

// Checks only the width of the shown layout, then writes only that layout's fields. False leaves
// the dialog open, with any widths already followed while typing still in the working DEVMODE.
bool OnOk(HWND dialog, const LayoutState& state) {
  SheetContext* context = state.context;
  vdcore::DEVMODE_PRIVATE& p = *context->workingPrivate;
  const bool poster = IsPoster(p), booklet = IsBooklet(p);
  int bindingWidth = 0, overlapWidth = 0;
  // A poster reads only the overlap width; N-up and the booklet read only the binding width.
  if (!poster) {
    bindingWidth = ReadWidth(dialog, context, kLayoutBindingWidth, state.bindingTyped,
                             booklet ? p.wBandWidth_BookLet : p.wBandWidth_Nup, kMostBindingWidth);
    if (bindingWidth < 0) {
      NumberError(dialog, context, kBindingWidthMessage, kMostBindingWidth, kLayoutBindingWidth);
      return false;
    }
  } else {
    overlapWidth =
        ReadWidth(dialog, context, kLayoutOverlapWidth, state.overlapTyped, p.dwOverlapWidth, kMostOverlapWidth);
    if (overlapWidth < 0) {
      NumberError(dialog, context, kOverlapWidthMessage, kMostOverlapWidth, kLayoutOverlapWidth);
      return false;
    }
  }
  if (poster) {
    // CB_ERR becomes entry 0, and the tile table index is held to 0..3.
    p.dwEnlarge = std::max(Selection(dialog, kLayoutPosterSize), 0);
    p.dwPosterTiles = vdcore::kPosterTiles[std::min(p.dwEnlarge, 3)];
    p.dwPosterFlags = (p.dwPosterFlags & ~(kPosterMarks | kPosterOverlap)) |
                      (IsChecked(dialog, kLayoutRegistrationMarks) ? kPosterMarks : 0) |
                      (IsChecked(dialog, kLayoutOverlap) ? kPosterOverlap : 0);
    p.dwOverlapWidth = overlapWidth;
    return true;
  }
  if (booklet) {
    const int signature = Selection(dialog, kLayoutSignature);
    // Entry 0 and no selection are both stored as -1.
    p.dwSignature = signature <= 0 ? -1 : signature;
    const DWORD kept = p.dwBookletFlags & ~(kBookletTwoUp | kBookletRightToLeft | kBookletOption1 | kBookletOption2);
    p.dwBookletFlags = kept | (IsChecked(dialog, kLayoutTwoUp) ? kBookletTwoUp : 0) |
                       (IsChecked(dialog, kLayoutRightToLeft) ? kBookletRightToLeft : 0) |
                       (IsChecked(dialog, kLayoutBookletOption1) ? kBookletOption1 : 0) |
                       (IsChecked(dialog, kLayoutBookletOption2) ? kBookletOption2 : 0);
    // wBandArea mirrors the booklet area; wBandWidth does the same below.
    p.wBandArea_BookLet = IsChecked(dialog, kLayoutBookletMargin) ? kBookletMarginArea : 0;
    p.wBandArea = p.wBandArea_BookLet;
    p.wBandWidth_BookLet = static_cast<SHORT>(bindingWidth);
    p.wBandWidth = p.wBandWidth_BookLet;
    return true;
  }
  // The pages, columns and rows all come from one geometry row, so they stay consistent with each
  // other.
  const int pages = std::clamp(Selection(dialog, kLayoutPagesPerSheet), 0, 6);
  p.dwMultiPage = pages;
  p.dwNupPages = vdcore::kNupGeometry[pages].pages;
  p.dwNupColumns = vdcore::kNupGeometry[pages].columns;
  p.dwNupRows = vdcore::kNupGeometry[pages].rows;
  p.dwPageBorder = std::max(Selection(dialog, kLayoutBorder), 0);
  const int portrait = std::clamp(Selection(dialog, kLayoutPortraitOrder), 0, 3);
  const int landscape = std::clamp(Selection(dialog, kLayoutLandscapeOrder), 0, 3);
  // Portrait entry 1 and landscape entry 2 give 0x2 | 0x40000 = 0x40002.
  p.dwPageOrder = (1u << portrait) | (0x10000u << landscape);
  // A side left as shown keeps the field as it is (a model default may hold a side without
  // the binding bit, which the list shows as none).
  const int side = Selection(dialog, kLayoutBindingSide);
  // Compared with what ShowFields showed, so an untouched list never rewrites the field.
  if (side != ShownBindingSide(p)) {
    const SHORT kept = static_cast<SHORT>(0x10 | (p.wBandArea_Nup & 0xF));
    // Entry 0 (or CB_ERR) gives 0, entries 1 to 4 give 0x10 + side (Left, entry 1, gives 0x11),
    // and the last entry keeps the stored side with the binding bit added.
    p.wBandArea_Nup = side == kBindingSides - 1 ? kept : static_cast<SHORT>(side <= 0 ? 0 : 0x10 + side);
  }
  p.wBandArea = p.wBandArea_Nup;
  p.wBandWidth_Nup = static_cast<SHORT>(bindingWidth);
  p.wBandWidth = p.wBandWidth_Nup;
  return true;
}

// The custom colour slots are local, so they start empty on each call.
void OnMarkColour(HWND dialog, SheetContext* context) {
  COLORREF custom[16] = {};
  CHOOSECOLORW choose = {};
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = dialog;
  choose.rgbResult = context->workingPrivate->dwRegistColor;
  choose.lpCustColors = custom;
  choose.Flags = CC_RGBINIT | CC_FULLOPEN;
  // The field changes only when the colour dialog returns OK; Cancel of this dialog still restores
  // it from the copy taken at opening.
  if (ChooseColorW(&choose)) context->workingPrivate->dwRegistColor = choose.rgbResult;
}

// A booklet cannot be made by a printer that prints straight to its port or takes raw data
// only, nor, on the far-east code pages, through a print server: the layout opens as N-up.
bool BookletAllowed(SheetContext* context) {
  // Direct or raw-only printers are refused before the code page is looked at.
  if (context->printerAttributes & (PRINTER_ATTRIBUTE_DIRECT | PRINTER_ATTRIBUTE_RAW_ONLY)) return false;
  const UINT codePage = GetACP();
  if (codePage != 932 && codePage != 936 && codePage != 949 && codePage != 950) return true;
  const std::u16string name(context->printerName);
  // On those code pages a name starting with two backslashes is refused.
  return name.rfind(u"\\\\", 0) != 0;
}

}  // namespace

// Spaces anywhere are skipped, so "1 18" reads as 118. Any other character, or a value already
// above 100000 before the next digit, gives -1, which keeps the long from overflowing.
int WidthFromText(const std::u16string& text, DWORD measurement) {
  long value = 0;
  bool digits = false;
  for (char16_t c : text) {
    if (c == u' ') continue;
    if (c < u'0' || c > u'9' || value > 100000) return -1;
    value = value * 10 + (c - u'0');
    digits = true;
  }
  // Empty text or text of spaces only is no number.
  if (!digits) return -1;
  // U.S. units truncate: 118 gives 118 * 254 / 100 = 299.
  return static_cast<int>(measurement == 1 ? value * 254 / 100 : value);
}

// Truncates too, so a value converted there and back can lose a tenth, for example 100 to 39 to
// 99.
int WidthInUnit(int tenthsOfMm, DWORD measurement) { return measurement == 1 ? tenthsOfMm * 100 / 254 : tenthsOfMm; }

INT_PTR CALLBACK LayoutOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // The opener passes the SheetContext. When it is null no state is stored, so every
      // WM_COMMAND is ignored afterwards.
      auto* context = reinterpret_cast<SheetContext*>(lParam);
      if (!context) return FALSE;
      InitialiseDialog(dialog, context, kLayoutTexts);
      // The copy is taken before a refused booklet is switched to N-up, so Cancel undoes that
      // switch as well.
      auto* state = new LayoutState{context, *context->working};
      SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
      if (IsBooklet(*context->workingPrivate) && !BookletAllowed(context)) ApplyLayoutEntry(0, context->working);
      // Only ShowFields runs under this flag.
      state->showing = true;
      ShowFields(dialog, context);
      state->showing = false;
      return TRUE;
    }
    case WM_MEASUREITEM: {
      // Asked while the controls are made, before WM_INITDIALOG.
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      LayoutList list;
      if (!measure || !ListOf(measure->CtlID, &list)) return FALSE;
      // Gives the owner-drawn lists the height their pictures need; other controls keep their own
      // height.
      measure->itemHeight = kLayoutListItemHeight;
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      LayoutList list;
      if (!draw || !ListOf(draw->CtlID, &list)) return FALSE;
      DrawListEntry(*draw, list);
      return TRUE;
    }
    case WM_DESTROY:
      // Cleared after deleting so any later message finds no state.
      delete StateOf(dialog);
      SetWindowLongPtrW(dialog, DWLP_USER, 0);
      return FALSE;
    case WM_COMMAND: {
      LayoutState* state = StateOf(dialog);
      if (!state) return FALSE;
      SheetContext* context = state->context;
      switch (LOWORD(wParam)) {
        case kLayoutBindingWidth:
        case kLayoutOverlapWidth:
          // Only edits the person makes count: EN_CHANGE while ShowFields runs is skipped.
          if (HIWORD(wParam) == EN_CHANGE && !state->showing) {
            (LOWORD(wParam) == kLayoutBindingWidth ? state->bindingTyped : state->overlapTyped) = true;
            OnWidthTyped(dialog, context, LOWORD(wParam));
          }
          return TRUE;
        case kLayoutPosterSize:
          if (HIWORD(wParam) == CBN_SELCHANGE) {
            // Follows the list selection at once; dwEnlarge itself changes only at OK.
            EnableWindow(GetDlgItem(dialog, kLayoutCustomPoster),
                         Selection(dialog, kLayoutPosterSize) == kCustomPosterEntry);
          }
          return TRUE;
        case kLayoutCustomPoster:
          if (HIWORD(wParam) == BN_CLICKED) {
            // The custom poster dialog works on the same context, so the preview is redrawn
            // afterwards.
            LanguageDialogBox(context->self, context->dialogs, kCustomPosterTemplate, dialog, CustomPosterDlgProc,
                              reinterpret_cast<LPARAM>(context));
            RefreshPreview(dialog);
          }
          return TRUE;
        case kLayoutDriverReduction:
          if (HIWORD(wParam) == BN_CLICKED) {
            // Changes the working DEVMODE at once; Cancel restores it.
            context->workingPrivate->wColorOption4 = IsChecked(dialog, kLayoutDriverReduction) ? 1 : 0;
            RefreshPreview(dialog);
          }
          return TRUE;
        case kHelpButton:
          if (HelpAvailable()) {
            const vdcore::DEVMODE_PRIVATE& p = *context->workingPrivate;
            const DWORD layout = IsBooklet(p) ? 1 : IsPoster(p) ? 2 : 0;
            // The context is 5080, 5100 or 5120 for N-up, booklet or poster.
            WinHelpW(dialog, context->helpFile, HELP_CONTEXT, kFirstHelpContext + 20 * layout);
          }
          return TRUE;
        case kLayoutMarkColour:
          if (HIWORD(wParam) == BN_CLICKED) OnMarkColour(dialog, state->context);
          return TRUE;
        case kLayoutTwoUp: {
          // The signature list is refilled on any notification, keeping the current index under
          // the new strings.
          const UINT first = IsChecked(dialog, kLayoutTwoUp) ? kFirstTwoUpSignatureString : kFirstSignatureString;
          Fill(dialog, kLayoutSignature, state->context, first, 5, Selection(dialog, kLayoutSignature));
          return TRUE;
        }
        case kWholeDriverDefaultButton:
          if (HIWORD(wParam) != BN_CLICKED) return TRUE;
          // The defaults replace the working fields, and the controls are written again from them.
          RestoreDriverDefaults(state->context);
          ShowFields(dialog, state->context);
          return TRUE;
        case IDOK:
          // The dialog stays open when a width is refused.
          if (OnOk(dialog, *state)) EndDialog(dialog, IDOK);
          return TRUE;
        case IDCANCEL:
          *state->context->working = state->opened;
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        default:
          return FALSE;
      }
    }
    default:
      return FALSE;
  }
}

}  // namespace vdui
