// The profile (INI file) functions: GetPrivateProfileString/Int/Section/SectionNames and
// WritePrivateProfileString, with the Windows rules for defaults, trimming, truncation counts
// and double-NUL lists. Files are Windows paths on the virtual drive; a bare file name lives in
// the Windows folder. Every call sees the file as it is on disk now (a parsed copy is kept only
// while the file's identity, size and modification time stay the same).
//
// Quotes: a value is returned exactly as written between the trimmed ends, quotes included.
// Windows would strip one pair of matching surrounding quotes; we keep them because the
// driver's data-file reader parses quoted strings (with their \xHH bytes) itself and needs the
// quotes to find them, e.g. Key="\x00\x01" reads as "\x00\x01" with both quotes.
#pragma once

#include "platform/base/types.h"

VD_WINAPI DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR returned,
                                         DWORD size, LPCWSTR fileName);
VD_WINAPI DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR returned, DWORD size,
                                         LPCSTR fileName);
VD_WINAPI UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR fileName);
VD_WINAPI UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
VD_WINAPI DWORD GetPrivateProfileSectionW(LPCWSTR section, LPWSTR returned, DWORD size, LPCWSTR fileName);
VD_WINAPI DWORD GetPrivateProfileSectionNamesW(LPWSTR returned, DWORD size, LPCWSTR fileName);
VD_WINAPI BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName);
VD_WINAPI BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
