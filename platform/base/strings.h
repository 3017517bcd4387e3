// The classic string calls of the kernel and USER: lstrlen, lstrcpy, lstrcpyn, lstrcat,
// lstrcmp, lstrcmpi in both widths, and CharUpperW/CharLowerW. NULL pointers are tolerated where
// Windows tolerates them (lengths of NULL are 0, copies from NULL fail with NULL).
#pragma once

#include "platform/base/types.h"

VD_WINAPI int lstrlenW(LPCWSTR text);
VD_WINAPI int lstrlenA(LPCSTR text);
VD_WINAPI LPWSTR lstrcpyW(LPWSTR destination, LPCWSTR source);
VD_WINAPI LPSTR lstrcpyA(LPSTR destination, LPCSTR source);
// Copies at most `maxLength` - 1 characters and always ends the copy with a NUL (when
// `maxLength` is at least 1).
VD_WINAPI LPWSTR lstrcpynW(LPWSTR destination, LPCWSTR source, int maxLength);
VD_WINAPI LPSTR lstrcpynA(LPSTR destination, LPCSTR source, int maxLength);
VD_WINAPI LPWSTR lstrcatW(LPWSTR destination, LPCWSTR source);
VD_WINAPI LPSTR lstrcatA(LPSTR destination, LPCSTR source);

// Ordering as the user would sort words: letters compare without case first, and only strings
// equal but for case are ordered by it, lower case first ("a" < "B" < "b" sorts as a, A, b, B).
// NULL sorts before every string. Results are -1, 0 or 1.
VD_WINAPI int lstrcmpW(LPCWSTR first, LPCWSTR second);
VD_WINAPI int lstrcmpA(LPCSTR first, LPCSTR second);
VD_WINAPI int lstrcmpiW(LPCWSTR first, LPCWSTR second);
VD_WINAPI int lstrcmpiA(LPCSTR first, LPCSTR second);

// Converts the string in place and returns it; a "pointer" whose high bits are zero is a single
// character, and its converted value is returned the same way.
VD_WINAPI LPWSTR CharUpperW(LPWSTR text);
VD_WINAPI LPWSTR CharLowerW(LPWSTR text);

namespace vdplatform {

// Simple lower-case mapping of one UTF-16 unit, the inverse of WideToUpper.
VD_PLATFORM_API WCHAR WideToLower(WCHAR c);

}  // namespace vdplatform
