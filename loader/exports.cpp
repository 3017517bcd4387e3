// The exported entry points of VDSLD010; each forwards to the loader.
#include "loader/language_loader.h"
#include "loader/status_strings.h"
#include "loader/status_table.h"
#include "platform/kernel/modules.h"

using namespace vdloader;

// Takes a module file-name pattern whose first "%s" is replaced by each candidate language in
// turn, and returns the first module that loads, or null.
VD_EXPORT HMODULE WINAPI VdLoadLanguageDLL(LPCSTR pattern) { return LoadLanguageDll(pattern); }
VD_EXPORT BOOL WINAPI VdFreeLanguageDLL(HMODULE module) { return FreeLanguageDll(module); }
// Returns the module again once it is registered, and null when the handle is below 32 or every
// registration slot is taken.
VD_EXPORT HMODULE WINAPI VdSetMultiinfTable(HMODULE module, LPCSTR tableName) {
  return SetMultiinfTable(module, tableName);
}
// Returns 0 without touching the buffer when it is null or its size is not positive.
VD_EXPORT int WINAPI VdLoadString(HMODULE module, UINT id, LPSTR buffer, int size) {
  return LoadLanguageString(module, id, buffer, size);
}
VD_EXPORT HMENU WINAPI VdLoadMenu(HMODULE module, LPCSTR name) { return LoadLanguageMenu(module, name); }
// The plain dialog exports pass 0 as the initialization parameter; the Param forms pass the
// caller's value through.
VD_EXPORT HWND WINAPI VdLanguageCreateDialog(HINSTANCE instance, HMODULE module, LPCSTR name, HWND owner,
                                             DLGPROC procedure) {
  return LanguageCreateDialog(instance, module, name, owner, procedure, 0);
}
VD_EXPORT HWND WINAPI VdLanguageCreateDialogParam(HINSTANCE instance, HMODULE module, LPCSTR name, HWND owner,
                                                  DLGPROC procedure, LPARAM parameter) {
  return LanguageCreateDialog(instance, module, name, owner, procedure, parameter);
}
VD_EXPORT INT_PTR WINAPI VdLanguageDialogBox(HINSTANCE instance, HMODULE module, LPCSTR name, HWND owner,
                                             DLGPROC procedure) {
  return LanguageDialogBox(instance, module, name, owner, procedure, 0);
}
VD_EXPORT INT_PTR WINAPI VdLanguageDialogBoxParam(HINSTANCE instance, HMODULE module, LPCSTR name, HWND owner,
                                                  DLGPROC procedure, LPARAM parameter) {
  return LanguageDialogBox(instance, module, name, owner, procedure, parameter);
}
// Gives the identifier as shifted by the first candidate offset under which it exists, else the
// identifier unchanged.
VD_EXPORT UINT WINAPI VdGetLungResID(HMODULE module, UINT id, LPCSTR type) {
  return GetLanguageResourceId(module, id, type);
}
VD_EXPORT UINT WINAPI VdFindFirstRes(HMODULE module, LPCSTR name, LPCSTR type) {
  return FindFirstResource(module, name, type);
}
// `out` receives the last name tried even when no file exists; the result is 1 only when one does.
VD_EXPORT int WINAPI VdGetHelpFileName(LPCSTR pattern, LPSTR out) { return GetHelpFileName(pattern, out); }

// Status texts: C calling convention.
VD_EXPORT int LoadPrinterStatusString(DWORD code, LPSTR buffer, int size) {
  return LoadStatusString(code, buffer, size);
}
VD_EXPORT UINT GetPrinterStatusStringID(DWORD code) { return FindStatusRow(code).stringId; }
VD_EXPORT LONG GetPrinterStatusLevel(DWORD code) { return FindStatusRow(code).level; }
VD_EXPORT int LoadPrinterDetailStatusString(DWORD code, LPSTR buffer, int size) {
  return LoadDetailStatusString(code, buffer, size);
}

// Process attach loads the status-string module; detach frees it.
VD_EXPORT BOOL WINAPI DllEntryPoint(HINSTANCE self, DWORD reason, LPVOID) {
  // TRUE is returned for every reason, so attaching succeeds even when no status-string module is
  // found.
  if (reason == DLL_PROCESS_ATTACH) AttachProcess(self);
  if (reason == DLL_PROCESS_DETACH) DetachProcess();
  return TRUE;
}
