// Modules: loading shared objects by their Windows module names, binding exports by name,
// reference counts with DllMain attach and detach, module handles and file names.
//
// "NAME.DLL" (any case) is the shared object NAME.so on the virtual drive, found without
// regard to case; a name without an extension gets ".DLL". A name with a path is looked for at
// that path only. A bare name is looked for among the modules already loaded (by base name),
// then in the application's folder, the system folder, the Windows folder and the folders of
// the machine profile's search path. An HMODULE points at the platform's record of the module;
// it stays valid and unique while the module is loaded.
//
// Some system modules have no file: the platform provides their exports itself (the spooler's
// helper functions, for example). They are found where the search reaches the system folder, or
// by a path in the system folder; they have no resources.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "platform/base/types.h"

enum : DWORD {
  DONT_RESOLVE_DLL_REFERENCES = 0x00000001,
  LOAD_LIBRARY_AS_DATAFILE = 0x00000002,
  LOAD_WITH_ALTERED_SEARCH_PATH = 0x00000008,

  DLL_PROCESS_DETACH = 0,
  DLL_PROCESS_ATTACH = 1,
  DLL_THREAD_ATTACH = 2,
  DLL_THREAD_DETACH = 3,

  ERROR_BAD_EXE_FORMAT = 193,
  ERROR_DLL_INIT_FAILED = 1114,
};

// The entry point a module may export (C linkage) as "DllMain".
typedef BOOL(WINAPI* DLLMAIN_PROC)(HINSTANCE instance, DWORD reason, LPVOID reserved);

VD_WINAPI HMODULE LoadLibraryW(LPCWSTR fileName);
VD_WINAPI HMODULE LoadLibraryA(LPCSTR fileName);
// LOAD_LIBRARY_AS_DATAFILE and DONT_RESOLVE_DLL_REFERENCES map the file for its resources
// only: no code is loaded, no entry point runs and GetProcAddress finds nothing.
VD_WINAPI HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE file, DWORD flags);
VD_WINAPI HMODULE LoadLibraryExA(LPCSTR fileName, HANDLE file, DWORD flags);
// The last FreeLibrary of a module calls its DllMain with DLL_PROCESS_DETACH and unloads it.
VD_WINAPI BOOL FreeLibrary(HMODULE module);
// By name only: an ordinal gives NULL with ERROR_PROC_NOT_FOUND.
VD_WINAPI FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
// NULL: the running program.
VD_WINAPI HMODULE GetModuleHandleW(LPCWSTR moduleName);
VD_WINAPI HMODULE GetModuleHandleA(LPCSTR moduleName);
// The module's Windows path with the name it was asked for (the running program's path for
// NULL). A buffer too small gets the path cut to size - 1 characters and a terminator; the
// call then returns `size` and sets ERROR_INSUFFICIENT_BUFFER.
VD_WINAPI DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
VD_WINAPI DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);

namespace vdplatform {

// The host file a module was loaded from (the running program's executable for NULL);
// nullopt for a handle that is not a loaded module.
VD_PLATFORM_API std::optional<std::filesystem::path> ModuleHostPath(HMODULE module);

// A module's attachments: objects other parts of the platform keep per loaded module (the
// resource container), one per `create` function. The first call for a module and `create`
// makes it with `create(hostPath)`; later calls return the same object; `release` frees it when the module is unloaded.
// NULL stands for the running program, whose attachment lives as long as the process. Returns nullptr for a handle that
// is not a loaded module, or when `create` returns nullptr.
using ModuleAttachmentCreate = void* (*)(const std::filesystem::path& hostPath);
using ModuleAttachmentRelease = void (*)(void* attachment);
VD_PLATFORM_API void* ModuleAttachment(HMODULE module, ModuleAttachmentCreate create, ModuleAttachmentRelease release);

// A system module without a file (see above): `exports` by name. Registering a name again
// changes nothing.
struct SystemModuleExport {
  const char* name;
  void* address;
};
VD_PLATFORM_API void RegisterSystemModule(std::u16string_view fileName, std::span<const SystemModuleExport> exports);

}  // namespace vdplatform
