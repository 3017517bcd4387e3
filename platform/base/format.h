// wsprintf and wvsprintf: the small printf of USER. Conversions %c %C %d %i %u %x %X %s %S and
// %%, the flags '-' (left align), '0' (zero fill) and '#' (0x prefix), a width, a precision
// (the most characters of a string, the fewest digits of a number) and the size prefixes 'h'
// (narrow string or character, short number) and 'l' (wide string or character, 32-bit number).
// In the W form %s is a wide string and %S a narrow one; in the A form the other way round.
// A NULL string prints "(null)". An unknown conversion prints its letter. At most 1024
// characters are written, the terminating NUL included; the count excludes it.
#pragma once

#include <cstdarg>

#include "platform/base/types.h"

VD_WINAPI int wsprintfW(LPWSTR buffer, LPCWSTR format, ...);
VD_WINAPI int wsprintfA(LPSTR buffer, LPCSTR format, ...);
VD_WINAPI int wvsprintfW(LPWSTR buffer, LPCWSTR format, va_list arguments);
VD_WINAPI int wvsprintfA(LPSTR buffer, LPCSTR format, va_list arguments);
