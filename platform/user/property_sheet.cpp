// Property sheet pages and the sheet window.
#include "platform/user/property_sheet.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "platform/base/last_error.h"
#include "platform/base/unicode.h"
#include "platform/resources/resources.h"
#include "platform/user/common_controls.h"
#include "platform/user/control_actions.h"
#include "platform/user/control_message.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/dialog_font.h"

namespace vdplatform {
namespace {

// Owns a copy of the caller's PROPSHEETPAGEW, dwSize bytes including any trailing caller data,
// held in max_align_t units so page() returns an aligned pointer; layout and title are resolved
// once when the page is created.
struct PageRecord {
  std::vector<std::max_align_t> storage;  // the caller's record, dwSize bytes, kept aligned
  DialogLayout layout;
  std::u16string title;

  PROPSHEETPAGEW* page() { return reinterpret_cast<PROPSHEETPAGEW*>(storage.data()); }
};

// Maps each handle to its owning record; the lock guards only the map, and a pointer handed out
// stays valid until DestroyPropertySheetPage erases its entry.
struct PageTable {
  std::mutex lock;
  std::map<HPROPSHEETPAGE, std::unique_ptr<PageRecord>> pages;
};

PageTable& Pages() {
  static PageTable table;
  return table;
}

// An unknown or already destroyed handle gives null, which callers treat as no page.
PageRecord* FindPage(HPROPSHEETPAGE handle) {
  auto& table = Pages();
  std::lock_guard guard(table.lock);
  auto found = table.pages.find(handle);
  return found == table.pages.end() ? nullptr : found->second.get();
}

std::u16string PageTitle(const PROPSHEETPAGEW& page, const DialogLayout& layout) {
  // Without PSP_USETITLE, or with a null title, the template's own caption is used.
  if (!(page.dwFlags & PSP_USETITLE) || !page.pszTitle) return layout.caption;
  if (!IS_INTRESOURCE(page.pszTitle)) return std::u16string(WideView(page.pszTitle));
  WCHAR text[256] = {};
  const UINT id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(page.pszTitle));
  // An integer title is loaded as a string resource of up to 256 characters; a negative length
  // gives an empty title.
  const int length = LoadStringW(page.hInstance, id, text, 256);
  return std::u16string(text, static_cast<size_t>(std::max(length, 0)));
}

// Pixels of the sheet around its pages.
constexpr int kMargin = 7;
constexpr int kTabHeight = 24;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;

// window stays null until the page is first activated, so a page never opened has no window.
struct SheetPage {
  HPROPSHEETPAGE handle = nullptr;
  HWND window = nullptr;
};

// Attached to the sheet by SetControlState; current indexes pages or is -1, changed holds the page
// windows that reported PSM_CHANGED, and pageRect is where every page window sits in the sheet's
// client area.
struct SheetState : ControlState {
  std::vector<SheetPage> pages;
  int current = -1;
  std::set<HWND> changed;
  HWND tab = nullptr;
  RECT pageRect = {};
  bool applyButton = true;
};

std::shared_ptr<SheetState> Sheet(HWND sheet) { return ControlStateOf<SheetState>(sheet); }

// With no page window nothing is sent and 0 comes back, which LeaveCurrent and PressCancel read as
// consent.
LRESULT Notify(HWND sheet, HWND page, UINT code, LPARAM lParam) {
  if (!page) return 0;
  PSHNOTIFY notify = {{sheet, 0, code}, lParam};
  return SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
}

HWND CurrentWindow(const SheetState& state) {
  return state.current >= 0 ? state.pages[static_cast<size_t>(state.current)].window : nullptr;
}

// Creates a page's window when first needed; false when the page cannot be created.
bool EnsurePage(HWND sheet, SheetState& state, size_t index) {
  SheetPage& entry = state.pages[index];
  if (entry.window) return true;
  PageRecord* record = FindPage(entry.handle);
  if (!record) return false;
  PROPSHEETPAGEW* page = record->page();
  // A PSPCB_CREATE callback that returns 0 refuses the page, and no window is made.
  if ((page->dwFlags & PSP_USECALLBACK) && page->pfnCallback && !page->pfnCallback(nullptr, PSPCB_CREATE, page)) {
    return false;
  }
  DialogLayout layout = record->layout;
  // The template becomes a hidden child: popup, caption, system-menu and visible bits are cleared,
  // so only Activate shows it.
  layout.style = (layout.style & ~(WS_POPUP | WS_CAPTION | WS_VISIBLE | WS_SYSMENU)) | WS_CHILD;
  const HWND window =
      CreateDialogFromLayout(layout, page->hInstance, sheet, page->pfnDlgProc, reinterpret_cast<LPARAM>(page));
  if (!window) return false;
  // The sheet may have changed while the page initialised itself.
  auto current = Sheet(sheet);
  // The page's initialisation can send PSM_ADDPAGE or PSM_REMOVEPAGE to the sheet, so the state is
  // fetched again and the slot checked by index and handle; a page moved or removed meanwhile
  // loses its new window.
  if (!current || index >= current->pages.size() || current->pages[index].handle != entry.handle) {
    DestroyWindow(window);
    return false;
  }
  current->pages[index].window = window;
  MoveWindow(window, state.pageRect.left, state.pageRect.top, state.pageRect.right - state.pageRect.left,
             state.pageRect.bottom - state.pageRect.top, FALSE);
  return true;
}

void ShowButtons(HWND sheet, SheetState& state) {
  PageRecord* record = state.current >= 0 ? FindPage(state.pages[static_cast<size_t>(state.current)].handle) : nullptr;
  // Help is shown and enabled only while the current page has PSP_HASHELP; with no current page it
  // is hidden.
  const bool help = record && (record->page()->dwFlags & PSP_HASHELP);
  if (HWND button = GetDlgItem(sheet, IDHELP)) {
    ShowWindow(button, help ? SW_SHOW : SW_HIDE);
    EnableWindow(button, help);
  }
}

// Shows page `index`: created if needed, PSN_SETACTIVE (-1 refuses: the next page is tried).
bool Activate(HWND sheet, SheetState& state, size_t index) {
  // Scans forward only: with pages 0 to 2 and page 1 answering -1, Activate(1) shows page 2, and
  // if page 2 refuses too the call fails without trying page 0.
  for (; index < state.pages.size(); ++index) {
    if (!EnsurePage(sheet, state, index)) continue;
    const HWND window = state.pages[index].window;
    if (Notify(sheet, window, PSN_SETACTIVE, 0) == -1) continue;
    // The previous page is hidden only after the new one has accepted, so a refusal leaves the old
    // page on screen.
    const HWND previous = CurrentWindow(state);
    if (previous && previous != window) ShowWindow(previous, SW_HIDE);
    state.current = static_cast<int>(index);
    ShowWindow(window, SW_SHOW);
    // The tab follows the page actually shown, which may be later than the one asked for.
    SendMessageW(state.tab, TCM_SETCURSEL, index, 0);
    ShowButtons(sheet, state);
    // A child dialog that becomes the active page is told so, as it is on Windows.
    SendMessageW(window, WM_CHILDACTIVATE, 0, 0);
    return true;
  }
  return false;
}

// PSN_KILLACTIVE to the current page: false when the page keeps the focus.
bool LeaveCurrent(HWND sheet, SheetState& state) { return !Notify(sheet, CurrentWindow(state), PSN_KILLACTIVE, 0); }

// PSN_APPLY to every created page in order; false when one refuses.
bool ApplyAll(HWND sheet, SheetState& state, LPARAM closing) {
  // Pages never created are skipped, and pages after a refusing one are not asked.
  for (size_t i = 0; i < state.pages.size(); ++i) {
    const HWND window = state.pages[i].window;
    if (!window) continue;
    const LRESULT answer = Notify(sheet, window, PSN_APPLY, closing);
    if (answer == PSNRET_INVALID) {
      // PSNRET_INVALID also brings the refusing page to the front; PSNRET_INVALID_NOCHANGEPAGE
      // leaves the current page where it is.
      if (static_cast<int>(i) != state.current) Activate(sheet, state, i);
      return false;
    }
    if (answer == PSNRET_INVALID_NOCHANGEPAGE) return false;
  }
  return true;
}

void PressOk(HWND sheet, SheetState& state) {
  // closing is TRUE here and FALSE from Apply, so a page can tell whether the sheet is about to
  // close.
  if (!LeaveCurrent(sheet, state) || !ApplyAll(sheet, state, TRUE)) return;
  EndDialog(sheet, IDOK);
}

bool PressApply(HWND sheet, SheetState& state) {
  if (!LeaveCurrent(sheet, state) || !ApplyAll(sheet, state, FALSE)) return false;
  // After a full apply no page counts as changed, Apply is disabled, and the current page gets
  // PSN_SETACTIVE again.
  state.changed.clear();
  EnableWindow(GetDlgItem(sheet, IDC_SHEET_APPLY), FALSE);
  Notify(sheet, CurrentWindow(state), PSN_SETACTIVE, 0);
  return true;
}

void PressCancel(HWND sheet, SheetState& state) {
  // A nonzero answer to PSN_QUERYCANCEL keeps the sheet open; otherwise each created page gets
  // PSN_RESET, in page order, before the sheet ends with IDCANCEL.
  if (Notify(sheet, CurrentWindow(state), PSN_QUERYCANCEL, 0)) return;
  for (const SheetPage& page : state.pages) Notify(sheet, page.window, PSN_RESET, 0);
  EndDialog(sheet, IDCANCEL);
}

// Destroying the record runs the page's release callback and drops its parent reference.
void ReleasePage(HPROPSHEETPAGE handle) { DestroyPropertySheetPage(handle); }

void AddTab(SheetState& state, size_t index, const std::u16string& title) {
  TCITEMW item = {};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<LPWSTR>(title.c_str());
  SendMessageW(state.tab, TCM_INSERTITEMW, index, reinterpret_cast<LPARAM>(&item));
}

// A dialog procedure's result reaches SendMessageW through DWLP_MSGRESULT, and returning TRUE
// marks the message handled so that value is used.
INT_PTR Answer(HWND sheet, LRESULT value) {
  SetWindowLongPtrW(sheet, DWLP_MSGRESULT, value);
  return TRUE;
}

// The handlers of the sheet window, one per message group. Each gets the message (its window
// is the sheet) and the sheet's state, and answers as a dialog procedure does.
using Message = ControlMessage;

// The sheet's own buttons.
INT_PTR Buttons(const Message& m, SheetState& state) {
  // LOWORD carries the control ID; other IDs return FALSE for default handling.
  switch (LOWORD(m.wParam)) {
    case IDOK:
      PressOk(m.window, state);
      return TRUE;
    case IDCANCEL:
      PressCancel(m.window, state);
      return TRUE;
    case IDC_SHEET_APPLY:
      PressApply(m.window, state);
      return TRUE;
    case IDHELP:
      Notify(m.window, CurrentWindow(state), PSN_HELP, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

// A person choosing another tab: the current page may keep the focus; a page that cannot be
// shown leaves the tab on the current one.
INT_PTR TabChange(const Message& m, SheetState& state) {
  const auto* header = reinterpret_cast<const NMHDR*>(m.lParam);
  if (!header || header->hwndFrom != state.tab) return FALSE;
  // Answering TRUE to TCN_SELCHANGING stops the tab from moving while the current page keeps the
  // focus.
  if (header->code == TCN_SELCHANGING) return Answer(m.window, LeaveCurrent(m.window, state) ? FALSE : TRUE);
  if (header->code == TCN_SELCHANGE) {
    const auto index = static_cast<size_t>(SendMessageW(state.tab, TCM_GETCURSEL, 0, 0));
    // If no page from the chosen one onward can be shown, the tab goes back to the current page.
    if (!Activate(m.window, state, index))
      SendMessageW(state.tab, TCM_SETCURSEL, static_cast<WPARAM>(state.current), 0);
  }
  return TRUE;
}

// Pages reporting changes: the Apply button is enabled while any page has some.
INT_PTR Changes(const Message& m, SheetState& state) {
  const auto page = reinterpret_cast<HWND>(m.wParam);
  if (m.message == PSM_CHANGED) {
    // changed is a set, so repeated PSM_CHANGED from one page counts once and a single
    // PSM_UNCHANGED clears it.
    state.changed.insert(page);
    EnableWindow(GetDlgItem(m.window, IDC_SHEET_APPLY), TRUE);
  } else {  // PSM_UNCHANGED
    state.changed.erase(page);
    // Apply is disabled only once the last changed page has reported back.
    if (state.changed.empty()) EnableWindow(GetDlgItem(m.window, IDC_SHEET_APPLY), FALSE);
  }
  return Answer(m.window, TRUE);
}

// The program pressing the sheet's buttons or turning Cancel into Close.
INT_PTR ProgramButtons(const Message& m, SheetState& state) {
  switch (m.message) {
    case PSM_APPLY:
      // TRUE only when the current page let go and every created page accepted the apply.
      return Answer(m.window, PressApply(m.window, state));
    case PSM_PRESSBUTTON: {
      // The press goes through BM_CLICK, so a program's press takes the same WM_COMMAND path as a
      // click.
      const int id = m.wParam == PSBTN_OK         ? IDOK
                     : m.wParam == PSBTN_CANCEL   ? IDCANCEL
                     : m.wParam == PSBTN_APPLYNOW ? IDC_SHEET_APPLY
                     : m.wParam == PSBTN_HELP     ? IDHELP
                                                  : 0;
      if (const HWND button = GetDlgItem(m.window, id)) SendMessageW(button, BM_CLICK, 0, 0);
      return Answer(m.window, TRUE);
    }
    default:  // PSM_CANCELTOCLOSE
      // Cancel stays disabled and OK reads Close afterwards; nothing in this file restores them.
      EnableWindow(GetDlgItem(m.window, IDCANCEL), FALSE);
      SetDlgItemTextW(m.window, IDOK, u"Close");
      return Answer(m.window, 0);
  }
}

// The page a PSM_SETCURSEL or PSM_REMOVEPAGE names: by handle in lParam, else by index in
// wParam; the page count when there is no such page.
size_t NamedPage(const Message& m, const SheetState& state) {
  // A nonzero lParam wins; for a handle not in the sheet the loop ends at pages.size(), which
  // callers reject.
  if (!m.lParam) return m.wParam;
  const auto handle = reinterpret_cast<HPROPSHEETPAGE>(m.lParam);
  size_t index = 0;
  while (index < state.pages.size() && state.pages[index].handle != handle) ++index;
  return index;
}

INT_PTR SelectPage(const Message& m, SheetState& state) {
  const size_t index = NamedPage(m, state);
  // The current page must give up the focus first; Activate may then land on a later page if the
  // named one refuses.
  if (index >= state.pages.size() || !LeaveCurrent(m.window, state)) return Answer(m.window, FALSE);
  return Answer(m.window, Activate(m.window, state, index));
}

// Adding a page at the end, or removing one (the next page, or the last, becomes current).
INT_PTR ChangePages(const Message& m, SheetState& state) {
  // An added page gets a tab at the end but no window until it is activated; an unknown handle is
  // refused.
  if (m.message == PSM_ADDPAGE) {
    const auto handle = reinterpret_cast<HPROPSHEETPAGE>(m.lParam);
    PageRecord* record = FindPage(handle);
    if (!record) return Answer(m.window, FALSE);
    state.pages.push_back(SheetPage{handle, nullptr});
    AddTab(state, state.pages.size() - 1, record->title);
    return Answer(m.window, TRUE);
  }
  // PSM_REMOVEPAGE
  const size_t index = NamedPage(m, state);
  if (index >= state.pages.size()) return Answer(m.window, FALSE);
  // Copied before erase, because the window and handle are still needed for cleanup below.
  const SheetPage removed = state.pages[index];
  state.pages.erase(state.pages.begin() + static_cast<std::ptrdiff_t>(index));
  SendMessageW(state.tab, TCM_DELETEITEM, index, 0);
  state.changed.erase(removed.window);
  if (removed.window) DestroyWindow(removed.window);
  ReleasePage(removed.handle);
  // With pages A, B, C and C current, removing C activates B at min(2, 1); removing A instead only
  // shifts current from 2 to 1.
  if (state.current == static_cast<int>(index)) {
    state.current = -1;
    if (!state.pages.empty()) Activate(m.window, state, std::min(index, state.pages.size() - 1));
  } else if (state.current > static_cast<int>(index)) {
    --state.current;
  }
  return Answer(m.window, TRUE);
}

// Questions about the sheet: its pages' answer to PSM_QUERYSIBLINGS, the current page, the tab.
INT_PTR Queries(const Message& m, const SheetState& state) {
  switch (m.message) {
    case PSM_QUERYSIBLINGS:
      // Created pages are asked in order and the first nonzero answer is returned; 0 when none
      // gives one.
      for (const SheetPage& page : state.pages) {
        if (!page.window) continue;
        if (const LRESULT answer = SendMessageW(page.window, PSM_QUERYSIBLINGS, m.wParam, m.lParam))
          return Answer(m.window, answer);
      }
      return Answer(m.window, 0);
    case PSM_GETCURRENTPAGEHWND:
      return Answer(m.window, reinterpret_cast<LRESULT>(CurrentWindow(state)));
    default:  // PSM_GETTABCONTROL
      return Answer(m.window, reinterpret_cast<LRESULT>(state.tab));
  }
}

INT_PTR SetTitle(const Message& m) {
  const auto text = reinterpret_cast<LPCWSTR>(m.lParam);
  // An integer-resource title is not loaded and becomes empty; bit 0 of wParam adds the prefix.
  std::u16string title = IS_INTRESOURCE(text) ? std::u16string{} : std::u16string(WideView(text));
  if (m.wParam & 0x1) title = u"Properties for " + title;  // PSH_PROPTITLE
  SetWindowTextW(m.window, title.c_str());
  return Answer(m.window, 0);
}

// The sheet going away: its children are gone by now; every page record is released in page
// order.
INT_PTR Release(SheetState& state) {
  // The list is copied and emptied before any release callback runs, so during those callbacks the
  // state already names no pages.
  const auto pages = state.pages;
  state.pages.clear();
  for (const SheetPage& page : pages) ReleasePage(page.handle);
  return FALSE;
}

INT_PTR CALLBACK SheetProcedure(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam) {
  auto state = Sheet(sheet);
  // Until SetControlState attaches the state, for example for the WM_SETFONT sent while the sheet
  // is built, messages go unhandled.
  if (!state) return FALSE;
  const Message m{sheet, message, wParam, lParam};
  switch (message) {
    case WM_COMMAND:
      return Buttons(m, *state);
    case WM_NOTIFY:
      return TabChange(m, *state);
    case PSM_CHANGED:
    case PSM_UNCHANGED:
      return Changes(m, *state);
    case PSM_APPLY:
    case PSM_PRESSBUTTON:
    case PSM_CANCELTOCLOSE:
      return ProgramButtons(m, *state);
    case PSM_SETCURSEL:
      return SelectPage(m, *state);
    case PSM_ADDPAGE:
    case PSM_REMOVEPAGE:
      return ChangePages(m, *state);
    case PSM_QUERYSIBLINGS:
    case PSM_GETCURRENTPAGEHWND:
    case PSM_GETTABCONTROL:
      return Queries(m, *state);
    case PSM_SETTITLEW:
      return SetTitle(m);
    case WM_NCDESTROY:
      return Release(*state);
    default:
      return FALSE;
  }
}

HWND MakeButton(HWND sheet, int id, const char16_t* text, int x, int y, DWORD style, HFONT font) {
  HWND button =
      CreateWindowExW(0, u"Button", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, x, y, kButtonWidth, kButtonHeight,
                      sheet, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return button;
}

}  // namespace

HWND CreateSheetWindow(const std::vector<HPROPSHEETPAGE>& handles, const SheetOptions& options) {
  std::vector<HPROPSHEETPAGE> pages;
  for (HPROPSHEETPAGE handle : handles) {
    // Handles that are not live page records are dropped silently; the sheet fails only when none
    // is left.
    if (FindPage(handle)) pages.push_back(handle);
  }
  if (pages.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Page area: the largest page, in the pixels of each page's own font.
  int pageWidth = 0, pageHeight = 0;
  HFONT font = nullptr;
  for (HPROPSHEETPAGE handle : pages) {
    const DialogLayout& layout = FindPage(handle)->layout;
    // Pages without DS_SETFONT are measured with a null font; the first page with DS_SETFONT
    // supplies the font of the sheet and its controls.
    const HFONT pageFont = (layout.style & DS_SETFONT) ? DialogFont(layout.fontFace, layout.fontSize) : nullptr;
    if (!font) font = pageFont;
    WORD unitX, unitY;
    DialogBaseUnits(pageFont, &unitX, &unitY);
    // Dialog units become pixels as width*unitX/4 and height*unitY/8 in integer arithmetic: a 212
    // by 188 page with base units 6 and 13 needs 318 by 305 pixels.
    pageWidth = std::max(pageWidth, static_cast<int>((layout.rect.right - layout.rect.left) * unitX / 4));
    pageHeight = std::max(pageHeight, static_cast<int>((layout.rect.bottom - layout.rect.top) * unitY / 8));
  }
  if (!font) font = DialogFont(u"MS Shell Dlg", 8);
  const int width = pageWidth + 4 * kMargin;
  // For that page the sheet is 318 + 28 = 346 wide and 7 + 24 + 305 + 14 + 23 + 7 = 380 high.
  const int height = kMargin + kTabHeight + pageHeight + 2 * kMargin + kButtonHeight + kMargin;
  const HWND sheet =
      CreateWindowExW(WS_EX_CONTROLPARENT, u"#32770", options.caption.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0,
                      width, height, options.owner, nullptr, nullptr, nullptr);
  if (!sheet) {
    // From here on the sheet owns the handles: a failed window releases them at once, otherwise
    // Release does at WM_NCDESTROY.
    for (HPROPSHEETPAGE handle : pages) ReleasePage(handle);
    return nullptr;
  }
  DialogFields fields;
  fields.procedure = SheetProcedure;
  DialogBaseUnits(font, &fields.baseUnitX, &fields.baseUnitY);
  MakeDialog(sheet, fields);
  SendMessageW(sheet, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  auto state = std::make_shared<SheetState>();
  state->applyButton = options.applyButton;
  state->tab = CreateWindowExW(0, WC_TABCONTROLW, u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, kMargin, kMargin,
                               width - 2 * kMargin, kTabHeight + pageHeight + kMargin, sheet,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_SHEET_TAB)), nullptr, nullptr);
  SendMessageW(state->tab, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // Two margins in from the left, just below the tab strip, sized to the largest page.
  state->pageRect = RECT{2 * kMargin, kMargin + kTabHeight, 2 * kMargin + pageWidth, kMargin + kTabHeight + pageHeight};
  for (HPROPSHEETPAGE handle : pages) {
    state->pages.push_back(SheetPage{handle, nullptr});
    AddTab(*state, state->pages.size() - 1, FindPage(handle)->title);
  }
  SetControlState(sheet, state);
  // Buttons right-aligned under the pages: OK, Cancel, Apply, Help.
  const int y = height - kMargin - kButtonHeight;
  // Buttons are placed right to left, each 81 pixels further left: for a width of 346, Help is at
  // 264, Apply 183, Cancel 102 and OK 21.
  int x = width - kMargin - kButtonWidth;
  MakeButton(sheet, IDHELP, u"Help", x, y, WS_DISABLED, font);
  x -= kButtonWidth + kButtonGap;
  if (options.applyButton) {
    MakeButton(sheet, IDC_SHEET_APPLY, u"&Apply", x, y, WS_DISABLED, font);
    x -= kButtonWidth + kButtonGap;
  }
  MakeButton(sheet, IDCANCEL, u"Cancel", x, y, 0, font);
  x -= kButtonWidth + kButtonGap;
  MakeButton(sheet, IDOK, u"OK", x, y, BS_DEFPUSHBUTTON, font);
  // startPage is clamped into range: -5 gives 0, and 10 with three pages gives 2.
  const size_t start =
      static_cast<size_t>(std::clamp<int>(options.startPage, 0, static_cast<int>(state->pages.size()) - 1));
  // If nothing from the start page onward can be shown, the scan starts again at 0; when both
  // fail, DestroyWindow releases the pages through WM_NCDESTROY.
  if (!Activate(sheet, *state, start) && !Activate(sheet, *state, 0)) {
    DestroyWindow(sheet);
    return nullptr;
  }
  ShowWindow(sheet, SW_SHOW);
  return sheet;
}

INT_PTR RunModalSheet(HWND sheet) {
  // -1 for a window without sheet state; the sheet's parent becomes the modal owner.
  if (!Sheet(sheet)) return -1;
  return RunModalDialog(sheet, GetParent(sheet));
}

size_t SheetPageCount(HWND sheet) {
  const auto state = Sheet(sheet);
  return state ? state->pages.size() : 0;
}

int SheetCurrentPage(HWND sheet) {
  const auto state = Sheet(sheet);
  return state ? state->current : -1;
}

HWND SheetPageWindow(HWND sheet, size_t index) {
  const auto state = Sheet(sheet);
  return state && index < state->pages.size() ? state->pages[index].window : nullptr;
}

std::u16string SheetPageTitle(HWND sheet, size_t index) {
  const auto state = Sheet(sheet);
  if (!state || index >= state->pages.size()) return {};
  PageRecord* record = FindPage(state->pages[index].handle);
  return record ? record->title : std::u16string{};
}

bool SheetHasChanges(HWND sheet) {
  const auto state = Sheet(sheet);
  return state && !state->changed.empty();
}

// Counts every live page record, in any sheet or in none.
size_t LivePropertySheetPageCount() {
  auto& table = Pages();
  std::lock_guard guard(table.lock);
  return table.pages.size();
}

}  // namespace vdplatform

using namespace vdplatform;

HPROPSHEETPAGE CreatePropertySheetPageW(LPCPROPSHEETPAGEW page) {
  // Records shorter than the first-version size or longer than 64 KiB are rejected before dwSize
  // bytes are copied.
  if (!page || page->dwSize < PROPSHEETPAGEW_V1_SIZE || page->dwSize > 64 * 1024) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::optional<DialogLayout> layout;
  if (page->dwFlags & PSP_DLGINDIRECT) {
    // PSP_DLGINDIRECT takes the template from pResource, otherwise pszTemplate names a resource in
    // hInstance; either way a missing layout reports ERROR_RESOURCE_NAME_NOT_FOUND.
    layout = page->pResource ? ReadDialogLayout(page->pResource) : std::nullopt;
  } else if (page->pszTemplate) {
    layout = LoadDialogLayout(page->hInstance, page->pszTemplate);
  }
  if (!layout) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  auto record = std::make_unique<PageRecord>();
  // Rounded up to whole units: with dwSize 100 and a 16-byte max_align_t that is 7 units, 112
  // bytes, of which the first 100 are copied.
  record->storage.resize((page->dwSize + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t));
  std::memcpy(record->storage.data(), page, page->dwSize);
  record->layout = std::move(*layout);
  record->title = PageTitle(*page, record->layout);
  PROPSHEETPAGEW* copy = record->page();
  // The record's address is the handle, unique while the record lives.
  const auto handle = reinterpret_cast<HPROPSHEETPAGE>(record.get());
  {
    auto& table = Pages();
    std::lock_guard guard(table.lock);
    table.pages.emplace(handle, std::move(record));
  }
  // The table lock is already released when the parent count is raised and PSPCB_ADDREF runs on
  // the stored copy; the callback's answer is not read.
  if ((copy->dwFlags & PSP_USEREFPARENT) && copy->pcRefParent) ++*copy->pcRefParent;
  if ((copy->dwFlags & PSP_USECALLBACK) && copy->pfnCallback) copy->pfnCallback(nullptr, PSPCB_ADDREF, copy);
  return handle;
}

BOOL DestroyPropertySheetPage(HPROPSHEETPAGE handle) {
  std::unique_ptr<PageRecord> record;
  {
    auto& table = Pages();
    std::lock_guard guard(table.lock);
    auto found = table.pages.find(handle);
    if (found == table.pages.end()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    // The record leaves the table under the lock but is freed only when this function returns,
    // after the release callback has used its page.
    record = std::move(found->second);
    table.pages.erase(found);
  }
  PROPSHEETPAGEW* page = record->page();
  if ((page->dwFlags & PSP_USECALLBACK) && page->pfnCallback) page->pfnCallback(nullptr, PSPCB_RELEASE, page);
  // The parent count is lowered only while it is above 0.
  if ((page->dwFlags & PSP_USEREFPARENT) && page->pcRefParent && *page->pcRefParent) --*page->pcRefParent;
  return TRUE;
}
