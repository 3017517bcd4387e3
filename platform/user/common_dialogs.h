// The colour and font pickers, answered by the machine profile's script: ChooseColorW takes
// the front of `colorAnswers` (a colour; -1 or an empty script is Cancel), ChooseFontW the
// front of `fontAnswers` (an empty script is Cancel). Both record what they were asked.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/engine/ddi_driver.h"

typedef UINT_PTR(CALLBACK* LPCCHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT_PTR(CALLBACK* LPCFHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagCHOOSECOLORW {
  DWORD lStructSize;
  HWND hwndOwner;
  HWND hInstance;
  COLORREF rgbResult;
  COLORREF* lpCustColors;
  DWORD Flags;
  LPARAM lCustData;
  LPCCHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
} CHOOSECOLORW, *LPCHOOSECOLORW;

inline constexpr DWORD CC_RGBINIT = 0x1;
inline constexpr DWORD CC_FULLOPEN = 0x2;
inline constexpr DWORD CC_PREVENTFULLOPEN = 0x4;
inline constexpr DWORD CC_SHOWHELP = 0x8;
inline constexpr DWORD CC_SOLIDCOLOR = 0x80;
inline constexpr DWORD CC_ANYCOLOR = 0x100;

typedef struct tagCHOOSEFONTW {
  DWORD lStructSize;
  HWND hwndOwner;
  HDC hDC;
  LPLOGFONTW lpLogFont;
  INT iPointSize;
  DWORD Flags;
  COLORREF rgbColors;
  LPARAM lCustData;
  LPCFHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
  HINSTANCE hInstance;
  LPWSTR lpszStyle;
  WORD nFontType;
  WORD ___MISSING_ALIGNMENT__;
  INT nSizeMin;
  INT nSizeMax;
} CHOOSEFONTW, *LPCHOOSEFONTW;

inline constexpr DWORD CF_SCREENFONTS = 0x1;
inline constexpr DWORD CF_PRINTERFONTS = 0x2;
inline constexpr DWORD CF_BOTH = 0x3;
inline constexpr DWORD CF_SHOWHELP = 0x4;
inline constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x40;
inline constexpr DWORD CF_EFFECTS = 0x100;
inline constexpr DWORD CF_TTONLY = 0x40000;

VD_WINAPI BOOL ChooseColorW(LPCHOOSECOLORW choose);
VD_WINAPI BOOL ChooseFontW(LPCHOOSEFONTW choose);
// 0 after a cancelled picker (no error).
VD_WINAPI DWORD CommDlgExtendedError();

namespace vdplatform {

// Flags and starting colour or face of each picker shown, in order.
struct PickerRecord {
  bool font = false;
  DWORD flags = 0;
  COLORREF initialColor = 0;
  std::u16string initialFace;
};
VD_PLATFORM_API std::vector<PickerRecord> ShownPickers();
VD_PLATFORM_API void ClearPickers();

}  // namespace vdplatform
