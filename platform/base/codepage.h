// Code page conversion between multi-byte text and UTF-16: MultiByteToWideChar and
// WideCharToMultiByte for the ANSI code page of the machine profile (single-byte Windows code
// pages and the East Asian double-byte ones, through iconv) and UTF-8. Our own string helpers on
// top of them are used by every "A" function of the platform.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/types.h"

enum : UINT {
  CP_ACP = 0,
  CP_OEMCP = 1,
  CP_MACCP = 2,
  CP_THREAD_ACP = 3,
  CP_UTF7 = 65000,
  CP_UTF8 = 65001,
};

enum : DWORD {
  MB_PRECOMPOSED = 0x00000001,
  MB_ERR_INVALID_CHARS = 0x00000008,
  WC_NO_BEST_FIT_CHARS = 0x00000400,
  WC_ERR_INVALID_CHARS = 0x00000080,
};

enum : DWORD { ERROR_NO_UNICODE_TRANSLATION = 1113 };

VD_WINAPI int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int cbMultiByte, LPWSTR wideChar,
                                  int cchWideChar);
VD_WINAPI int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideChar, int cchWideChar, LPSTR multiByte,
                                  int cbMultiByte, LPCSTR defaultChar, LPBOOL usedDefaultChar);

namespace vdplatform {

// The code page a CP_* alias stands for on this machine (CP_ACP and CP_THREAD_ACP: the profile's
// ANSI code page; CP_OEMCP: its OEM partner).
VD_PLATFORM_API UINT ResolveCodePage(UINT codePage);
// The OEM code page that goes with an ANSI code page (1252 -> 850, 932 -> 932 ...).
VD_PLATFORM_API UINT OemCodePageFor(UINT ansiCodePage);
// True when the code page can be converted here.
VD_PLATFORM_API bool IsSupportedCodePage(UINT codePage);

// Whole-string conversions. Bytes that are not valid in the code page become U+FFFD (a
// single-byte code page's unassigned byte becomes the code point of the same value, as Windows
// maps them); characters the code page lacks become '?', and `lossy` (when given) tells.
VD_PLATFORM_API std::u16string MultiByteToWide(std::string_view text, UINT codePage = CP_ACP);
VD_PLATFORM_API std::string WideToMultiByte(std::u16string_view text, UINT codePage = CP_ACP, bool* lossy = nullptr);

// NULL-tolerant helpers for the "A" entry points.
inline std::u16string AnsiToWide(LPCSTR text) { return text ? MultiByteToWide(text) : std::u16string(); }

}  // namespace vdplatform
