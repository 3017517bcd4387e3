// The registry: predefined root keys, opening and creating keys, typed values read back byte
// for byte with the ask-size-then-read protocol, deletion and enumeration. Two hives,
// machine and users, are kept as files in the platform state folder of the machine's root,
// loaded on first use, reloaded when the root changes or another process rewrote them, and
// rewritten (temporary file, then rename) after every change. Without a root the registry
// lives in memory only. All functions return Windows error codes.
//
// HKEY_CURRENT_USER is the users hive's key named after the machine profile's user,
// HKEY_CLASSES_ROOT is HKEY_LOCAL_MACHINE\SOFTWARE\Classes and HKEY_CURRENT_CONFIG is
// HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Hardware Profiles\Current. A user without
// administrator rights cannot change HKEY_LOCAL_MACHINE.
#pragma once

#include "platform/base/types.h"

typedef DWORD REGSAM;

// Predefined keys: 32-bit values sign-extended to the handle's width.
#define VD_PREDEFINED_HKEY(value) \
  (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG_PTR>(static_cast<LONG>(value)))))
#define HKEY_CLASSES_ROOT VD_PREDEFINED_HKEY(0x80000000u)
#define HKEY_CURRENT_USER VD_PREDEFINED_HKEY(0x80000001u)
#define HKEY_LOCAL_MACHINE VD_PREDEFINED_HKEY(0x80000002u)
#define HKEY_USERS VD_PREDEFINED_HKEY(0x80000003u)
#define HKEY_CURRENT_CONFIG VD_PREDEFINED_HKEY(0x80000005u)

enum : REGSAM {
  KEY_QUERY_VALUE = 0x0001,
  KEY_SET_VALUE = 0x0002,
  KEY_CREATE_SUB_KEY = 0x0004,
  KEY_ENUMERATE_SUB_KEYS = 0x0008,
  KEY_NOTIFY = 0x0010,
  KEY_CREATE_LINK = 0x0020,
  KEY_WOW64_64KEY = 0x0100,
  KEY_WOW64_32KEY = 0x0200,
  KEY_READ = 0x20019,
  KEY_WRITE = 0x20006,
  KEY_EXECUTE = 0x20019,
  KEY_ALL_ACCESS = 0xF003F,
};

enum : DWORD {
  REG_OPTION_NON_VOLATILE = 0,
  REG_OPTION_VOLATILE = 1,
  REG_CREATED_NEW_KEY = 1,
  REG_OPENED_EXISTING_KEY = 2,
  ERROR_CHILD_MUST_BE_VOLATILE = 1021,
};

VD_WINAPI LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result);
VD_WINAPI LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM access,
                               LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
VD_WINAPI LONG RegCloseKey(HKEY key);
VD_WINAPI LONG RegFlushKey(HKEY key);

// NULL `data` with `dataSize` asks for the size. A buffer that is too small gives
// ERROR_MORE_DATA with the size needed. Data comes back exactly as it was written: a string
// stored without its terminator comes back without one.
VD_WINAPI LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                LPDWORD dataSize);
VD_WINAPI LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                              DWORD dataSize);
VD_WINAPI LONG RegDeleteValueW(HKEY key, LPCWSTR valueName);
// Fails with ERROR_ACCESS_DENIED while the key has subkeys.
VD_WINAPI LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey);

// Values in the order they were first written; subkeys sorted by name without regard to case.
VD_WINAPI LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD valueNameChars, LPDWORD reserved,
                             LPDWORD type, LPBYTE data, LPDWORD dataSize);
VD_WINAPI LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameChars, LPDWORD reserved, LPWSTR keyClass,
                             LPDWORD keyClassChars, PFILETIME lastWriteTime);
VD_WINAPI LONG RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD keyClassChars, LPDWORD reserved, LPDWORD subKeys,
                                LPDWORD maxSubKeyChars, LPDWORD maxClassChars, LPDWORD values,
                                LPDWORD maxValueNameChars, LPDWORD maxValueBytes, LPDWORD securityDescriptorBytes,
                                PFILETIME lastWriteTime);

// ANSI forms: names and string data (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ) converted through
// the machine's ANSI code page; other data passes unchanged. Sizes are those of the ANSI data.
VD_WINAPI LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
VD_WINAPI LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,
                               LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
VD_WINAPI LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                                LPDWORD dataSize);
VD_WINAPI LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize);
VD_WINAPI LONG RegDeleteValueA(HKEY key, LPCSTR valueName);
VD_WINAPI LONG RegDeleteKeyA(HKEY key, LPCSTR subKey);
// Names are counted in ANSI bytes: a name buffer too small gives ERROR_MORE_DATA.
VD_WINAPI LONG RegEnumValueA(HKEY key, DWORD index, LPSTR valueName, LPDWORD valueNameChars, LPDWORD reserved,
                             LPDWORD type, LPBYTE data, LPDWORD dataSize);
VD_WINAPI LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameChars, LPDWORD reserved, LPSTR keyClass,
                             LPDWORD keyClassChars, PFILETIME lastWriteTime);
