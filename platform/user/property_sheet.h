// Property sheets: page records made with CreatePropertySheetPageW (flags, template, title,
// callbacks with PSPCB_ADDREF, PSPCB_CREATE and PSPCB_RELEASE), and the sheet window that
// shows them: a tab per page, pages created when first shown, OK, Cancel, Apply and Help
// buttons, and the notifications Windows sends for each (PSN_SETACTIVE, PSN_KILLACTIVE,
// PSN_APPLY, PSN_RESET, PSN_QUERYCANCEL, PSN_HELP), answered through DWLP_MSGRESULT. A page
// that becomes the shown page gets WM_CHILDACTIVATE after PSN_SETACTIVE.
//
// OK: PSN_KILLACTIVE to the current page (a TRUE answer keeps the sheet open), PSN_APPLY with
// lParam TRUE to every page created so far in page order (PSNRET_INVALID or
// PSNRET_INVALID_NOCHANGEPAGE keeps the sheet open on that page), then the sheet ends with
// IDOK. Apply: the same with lParam FALSE, then Apply is disabled and the current page gets
// PSN_SETACTIVE again. Cancel: PSN_QUERYCANCEL to the current page (TRUE keeps the sheet
// open), PSN_RESET to every created page, then the sheet ends with IDCANCEL. When the sheet is
// destroyed, each created page gets WM_DESTROY, then every page record is released
// (PSPCB_RELEASE) in page order.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/user/dialog_template.h"
#include "platform/user/window.h"

struct _PSP;
typedef struct _PSP* HPROPSHEETPAGE;
struct _PROPSHEETPAGEW;
typedef UINT(CALLBACK* LPFNPSPCALLBACKW)(HWND window, UINT message, struct _PROPSHEETPAGEW* page);

typedef struct _PROPSHEETPAGEW {
  DWORD dwSize;
  DWORD dwFlags;
  HINSTANCE hInstance;
  union {
    LPCWSTR pszTemplate;
    LPCDLGTEMPLATEW pResource;
  };
  union {
    HICON hIcon;
    LPCWSTR pszIcon;
  };
  LPCWSTR pszTitle;
  DLGPROC pfnDlgProc;
  LPARAM lParam;
  LPFNPSPCALLBACKW pfnCallback;
  UINT* pcRefParent;
  LPCWSTR pszHeaderTitle;
  LPCWSTR pszHeaderSubTitle;
  HANDLE hActCtx;
} PROPSHEETPAGEW, *LPPROPSHEETPAGEW;
typedef const PROPSHEETPAGEW* LPCPROPSHEETPAGEW;

// The smallest record accepted: the fields up to pcRefParent.
#define PROPSHEETPAGEW_V1_SIZE (offsetof(PROPSHEETPAGEW, pcRefParent) + sizeof(UINT*))

inline constexpr DWORD PSP_DEFAULT = 0x0000;
inline constexpr DWORD PSP_DLGINDIRECT = 0x0001;
inline constexpr DWORD PSP_USEHICON = 0x0002;
inline constexpr DWORD PSP_USEICONID = 0x0004;
inline constexpr DWORD PSP_USETITLE = 0x0008;
inline constexpr DWORD PSP_RTLREADING = 0x0010;
inline constexpr DWORD PSP_HASHELP = 0x0020;
inline constexpr DWORD PSP_USEREFPARENT = 0x0040;
inline constexpr DWORD PSP_USECALLBACK = 0x0080;
inline constexpr DWORD PSP_PREMATURE = 0x0400;
inline constexpr DWORD PSP_USEFUSIONCONTEXT = 0x4000;

enum : UINT { PSPCB_ADDREF = 0, PSPCB_RELEASE = 1, PSPCB_CREATE = 2 };

inline constexpr UINT PSN_FIRST = 0u - 200u;
inline constexpr UINT PSN_SETACTIVE = PSN_FIRST - 0;
inline constexpr UINT PSN_KILLACTIVE = PSN_FIRST - 1;
inline constexpr UINT PSN_APPLY = PSN_FIRST - 2;
inline constexpr UINT PSN_RESET = PSN_FIRST - 3;
inline constexpr UINT PSN_HELP = PSN_FIRST - 5;
inline constexpr UINT PSN_QUERYCANCEL = PSN_FIRST - 9;
enum : LONG_PTR { PSNRET_NOERROR = 0, PSNRET_INVALID = 1, PSNRET_INVALID_NOCHANGEPAGE = 2 };

typedef struct _PSHNOTIFY {
  NMHDR hdr;
  LPARAM lParam;
} PSHNOTIFY, *LPPSHNOTIFY;

enum : UINT {
  PSM_SETCURSEL = WM_USER + 101,
  PSM_REMOVEPAGE = WM_USER + 102,
  PSM_ADDPAGE = WM_USER + 103,
  PSM_CHANGED = WM_USER + 104,
  PSM_CANCELTOCLOSE = WM_USER + 107,
  PSM_QUERYSIBLINGS = WM_USER + 108,
  PSM_UNCHANGED = WM_USER + 109,
  PSM_APPLY = WM_USER + 110,
  PSM_PRESSBUTTON = WM_USER + 113,
  PSM_GETTABCONTROL = WM_USER + 116,
  PSM_GETCURRENTPAGEHWND = WM_USER + 118,
  PSM_SETTITLEW = WM_USER + 120,
};
enum : int { PSBTN_OK = 3, PSBTN_APPLYNOW = 4, PSBTN_CANCEL = 5, PSBTN_HELP = 6 };

// Control identifiers of the sheet's own windows.
enum : int { IDC_SHEET_TAB = 0x3020, IDC_SHEET_APPLY = 0x3021 };

VD_WINAPI HPROPSHEETPAGE CreatePropertySheetPageW(LPCPROPSHEETPAGEW page);
VD_WINAPI BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page);

namespace vdplatform {

struct SheetOptions {
  std::u16string caption;
  HWND owner = nullptr;
  bool applyButton = true;
  int startPage = 0;
};

// Opens a sheet over the pages (the sheet owns them from here on; they are released when it
// is destroyed) and shows the start page. NULL when no page can be shown.
VD_PLATFORM_API HWND CreateSheetWindow(const std::vector<HPROPSHEETPAGE>& pages, const SheetOptions& options);
// Runs an open sheet modally (scripted like a modal dialog, see dialog.h), destroys it and
// returns IDOK or IDCANCEL.
VD_PLATFORM_API INT_PTR RunModalSheet(HWND sheet);

VD_PLATFORM_API size_t SheetPageCount(HWND sheet);
VD_PLATFORM_API int SheetCurrentPage(HWND sheet);
// The page's window, NULL while the page has not been created.
VD_PLATFORM_API HWND SheetPageWindow(HWND sheet, size_t index);
VD_PLATFORM_API std::u16string SheetPageTitle(HWND sheet, size_t index);
// True while some page reported a change that no Apply has taken yet.
VD_PLATFORM_API bool SheetHasChanges(HWND sheet);
VD_PLATFORM_API size_t LivePropertySheetPageCount();

}  // namespace vdplatform
