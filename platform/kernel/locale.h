// Locales: the user, system and per-thread locale identifiers of the machine profile, the
// code pages, and GetLocaleInfo for the languages the driver's resources come in (a built-in
// table: language abbreviation, English name, country code, measurement system, code page).
#pragma once

#include "platform/base/types.h"

typedef DWORD LCTYPE;

enum : LCID {
  LOCALE_NEUTRAL = 0x0000,
  LOCALE_USER_DEFAULT = 0x0400,
  LOCALE_SYSTEM_DEFAULT = 0x0800,
};

enum : LCTYPE {
  LOCALE_ILANGUAGE = 0x0001,
  LOCALE_SLANGUAGE = 0x0002,
  LOCALE_SABBREVLANGNAME = 0x0003,
  LOCALE_ICOUNTRY = 0x0005,
  LOCALE_SCOUNTRY = 0x0006,
  LOCALE_SABBREVCTRYNAME = 0x0007,
  LOCALE_IDEFAULTLANGUAGE = 0x0009,
  LOCALE_IDEFAULTCOUNTRY = 0x000A,
  LOCALE_IDEFAULTCODEPAGE = 0x000B,
  LOCALE_IMEASURE = 0x000D,
  LOCALE_SENGLANGUAGE = 0x1001,
  LOCALE_SENGCOUNTRY = 0x1002,
  LOCALE_IDEFAULTANSICODEPAGE = 0x1004,
  LOCALE_SISO639LANGNAME = 0x0059,
  LOCALE_SISO3166CTRYNAME = 0x005A,
  LOCALE_RETURN_NUMBER = 0x20000000,
  LOCALE_USE_CP_ACP = 0x40000000,
  LOCALE_NOUSEROVERRIDE = 0x80000000,
};

VD_WINAPI LCID GetUserDefaultLCID();
VD_WINAPI LCID GetSystemDefaultLCID();
VD_WINAPI LANGID GetUserDefaultLangID();
VD_WINAPI LANGID GetSystemDefaultLangID();
VD_WINAPI LANGID GetUserDefaultUILanguage();
VD_WINAPI LANGID GetSystemDefaultUILanguage();
// The calling thread's locale: the profile's threadLcid until the thread sets its own, and again
// after every ResetMachine.
VD_WINAPI LCID GetThreadLocale();
VD_WINAPI BOOL SetThreadLocale(LCID locale);
VD_WINAPI UINT GetACP();
VD_WINAPI UINT GetOEMCP();

// Returns the characters written with the NUL (or, with LOCALE_RETURN_NUMBER, 2: a DWORD in the
// buffer); `size` 0 asks for the size. Unknown locales and types fail with
// ERROR_INVALID_PARAMETER and ERROR_INVALID_FLAGS, a short buffer with ERROR_INSUFFICIENT_BUFFER.
VD_WINAPI int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size);
VD_WINAPI int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size);
