// Resources of a module: finding, loading and enumerating the typed, named, per-language
// entries of the module's resource container, and the string table. Language selection for
// lookups without an explicit language follows the thread locale:
//   1. the thread locale's language exactly,
//   2. its primary language with SUBLANG_NEUTRAL,
//   3. LANG_NEUTRAL,
//   4. the only language the resource has, when it has exactly one.
// A resource held in several languages, none of them 1-3, is not found: callers that try a list
// of candidate languages (by switching the thread locale) then reach their next candidate
// instead of receiving some other language. Windows' further fallbacks (UI languages, English)
// are left out for that reason. FindResourceExW with a language other than LANG_NEUTRAL takes
// that language exactly.
#pragma once

#include "platform/base/types.h"

// Resource types and names are numbers (below 0x10000, passed as pointers) or strings.
#define MAKEINTRESOURCEW(i) (reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define IS_INTRESOURCE(p) ((reinterpret_cast<ULONG_PTR>(p) >> 16) == 0)

enum : WORD {
  VD_RT_CURSOR = 1,
  VD_RT_BITMAP = 2,
  VD_RT_ICON = 3,
  VD_RT_MENU = 4,
  VD_RT_DIALOG = 5,
  VD_RT_STRING = 6,
  VD_RT_FONTDIR = 7,
  VD_RT_FONT = 8,
  VD_RT_ACCELERATOR = 9,
  VD_RT_RCDATA = 10,
  VD_RT_MESSAGETABLE = 11,
  VD_RT_GROUP_CURSOR = 12,
  VD_RT_GROUP_ICON = 14,
  VD_RT_VERSION = 16,
  VD_RT_MANIFEST = 24,
};
#define RT_CURSOR MAKEINTRESOURCEW(VD_RT_CURSOR)
#define RT_BITMAP MAKEINTRESOURCEW(VD_RT_BITMAP)
#define RT_ICON MAKEINTRESOURCEW(VD_RT_ICON)
#define RT_MENU MAKEINTRESOURCEW(VD_RT_MENU)
#define RT_DIALOG MAKEINTRESOURCEW(VD_RT_DIALOG)
#define RT_STRING MAKEINTRESOURCEW(VD_RT_STRING)
#define RT_RCDATA MAKEINTRESOURCEW(VD_RT_RCDATA)
#define RT_GROUP_ICON MAKEINTRESOURCEW(VD_RT_GROUP_ICON)
#define RT_VERSION MAKEINTRESOURCEW(VD_RT_VERSION)
#define RT_MANIFEST MAKEINTRESOURCEW(VD_RT_MANIFEST)
#define RT_DIALOGA MAKEINTRESOURCEA(VD_RT_DIALOG)
#define RT_MENUA MAKEINTRESOURCEA(VD_RT_MENU)
#define RT_STRINGA MAKEINTRESOURCEA(VD_RT_STRING)

typedef BOOL(CALLBACK* ENUMRESTYPEPROCW)(HMODULE module, LPWSTR type, LONG_PTR param);
typedef BOOL(CALLBACK* ENUMRESTYPEPROCA)(HMODULE module, LPSTR type, LONG_PTR param);
typedef BOOL(CALLBACK* ENUMRESNAMEPROCW)(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR param);
typedef BOOL(CALLBACK* ENUMRESNAMEPROCA)(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR param);
typedef BOOL(CALLBACK* ENUMRESLANGPROCW)(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language, LONG_PTR param);
typedef BOOL(CALLBACK* ENUMRESLANGPROCA)(HMODULE module, LPCSTR type, LPCSTR name, WORD language, LONG_PTR param);

VD_WINAPI HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
VD_WINAPI HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
VD_WINAPI HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language);
VD_WINAPI HGLOBAL LoadResource(HMODULE module, HRSRC resource);
VD_WINAPI LPVOID LockResource(HGLOBAL loaded);
VD_WINAPI DWORD SizeofResource(HMODULE module, HRSRC resource);
VD_WINAPI BOOL FreeResource(HGLOBAL loaded);

VD_WINAPI BOOL EnumResourceTypesW(HMODULE module, ENUMRESTYPEPROCW callback, LONG_PTR param);
VD_WINAPI BOOL EnumResourceTypesA(HMODULE module, ENUMRESTYPEPROCA callback, LONG_PTR param);
VD_WINAPI BOOL EnumResourceNamesW(HMODULE module, LPCWSTR type, ENUMRESNAMEPROCW callback, LONG_PTR param);
VD_WINAPI BOOL EnumResourceNamesA(HMODULE module, LPCSTR type, ENUMRESNAMEPROCA callback, LONG_PTR param);
VD_WINAPI BOOL EnumResourceLanguagesW(HMODULE module, LPCWSTR type, LPCWSTR name, ENUMRESLANGPROCW callback,
                                      LONG_PTR param);
VD_WINAPI BOOL EnumResourceLanguagesA(HMODULE module, LPCSTR type, LPCSTR name, ENUMRESLANGPROCA callback,
                                      LONG_PTR param);

// Copies string `id` (truncated to size - 1 characters, terminated) and returns the characters
// copied; 0 when absent. LoadStringW with size 0 stores a read-only pointer to the string in
// *buffer and returns its length.
VD_WINAPI INT LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, INT size);
VD_WINAPI INT LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, INT size);
