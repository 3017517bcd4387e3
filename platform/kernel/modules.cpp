// The module table: one record per loaded module (or data-file mapping), found by host file and
// by base name, counted by LoadLibrary and FreeLibrary. One recursive lock stands for the
// loader lock: DllMain runs under it and may itself load and free modules.
#include "platform/kernel/modules.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/base/last_error.h"
#include "platform/base/machine.h"
#include "platform/base/unicode.h"
#include "platform/kernel/module_file_check.h"
#include "platform/kernel/virtual_drive.h"

namespace {
namespace fs = std::filesystem;

// Keeps the table of loaded modules behind LoadLibrary, FreeLibrary, GetProcAddress,
// GetModuleHandle and GetModuleFileName. Each module is a heap ModuleRecord whose address is its
// HMODULE: the live set decides whether a handle is valid, the loaded list gives load order for
// name lookups, and a separate record stands for the running program. Load resolves a name to a
// host file or to a registered system module. It then either adds a reference to a record already
// loaded, or checks the file, dlopens it and runs its DllMain with the table lock held.
// Attachments tie per-module objects to a create function and are released when the module is
// unloaded.
struct Attachment {
  vdplatform::ModuleAttachmentCreate create;
  void* object;
  vdplatform::ModuleAttachmentRelease release;
};

// A module of the system folder that has no file: the platform's own exports under its name.
struct SystemModule {
  std::u16string fileName;
  std::vector<vdplatform::SystemModuleExport> exports;
};

struct ModuleRecord {
  void* library = nullptr;  // dlopen handle; NULL for a data-file mapping and the program
  bool dataFile = false;
  // Starts at one for the load that created the record; FreeLibrary unloads the module when the
  // count drops to zero.
  LONG references = 1;
  fs::path hostPath;             // the file as found on the host
  std::u16string windowsFolder;  // the folder on the virtual drive, no trailing backslash
  std::u16string baseName;       // the name asked for, with ".DLL" when it had no extension
  std::vector<Attachment> attachments;
  const SystemModule* systemModule = nullptr;  // a module the platform provides itself
};

struct ModuleTable {
  std::recursive_mutex lock;
  std::vector<ModuleRecord*> loaded;  // in load order
  // Membership in this set is how a handle is validated, without dereferencing an unknown pointer.
  std::unordered_set<ModuleRecord*> live;
  ModuleRecord program;  // the running program, never unloaded
  std::vector<std::unique_ptr<SystemModule>> systemModules;
};

ModuleTable& Table() {
  static ModuleTable* table = new ModuleTable;  // modules may be freed during static teardown
  return *table;
}

HMODULE HandleOf(ModuleRecord* record) { return reinterpret_cast<HMODULE>(record); }

// The record behind a handle, NULL standing for the program; nullptr when not loaded.
ModuleRecord* RecordOf(ModuleTable& table, HMODULE module) {
  // NULL and the program record's own address both mean the program, which is never put in live.
  if (module == nullptr || reinterpret_cast<ModuleRecord*>(module) == &table.program) return &table.program;
  auto* record = reinterpret_cast<ModuleRecord*>(module);
  return table.live.count(record) ? record : nullptr;
}

// A colon counts too, so "C:x.dll" is treated as a path.
bool HasPath(std::u16string_view name) { return name.find_first_of(u"\\/:") != std::u16string_view::npos; }

// "x" -> "x.DLL", "x." -> "x", others unchanged.
std::u16string WithDefaultExtension(std::u16string_view base) {
  if (!base.empty() && base.back() == u'.') return std::u16string(base.substr(0, base.size() - 1));
  if (base.find(u'.') == std::u16string_view::npos) return std::u16string(base) + u".DLL";
  return std::u16string(base);
}

// The host file of module `base` in Windows folder `folder`: NAME.so for NAME.DLL, else the
// file of that very name.
std::optional<fs::path> FindInFolder(std::u16string_view folder, std::u16string_view base) {
  std::vector<std::u16string> candidates;
  const size_t dot = base.rfind(u'.');
  // For "x.dll" the candidates are "x.so" and then "x.dll"; the extension test ignores case.
  if (dot != std::u16string_view::npos && vdplatform::EqualNoCase(base.substr(dot), u".DLL"))
    candidates.push_back(std::u16string(base.substr(0, dot)) + u".so");
  candidates.emplace_back(base);
  for (const std::u16string& candidate : candidates) {
    std::u16string windowsPath(folder);
    if (!windowsPath.empty() && windowsPath.back() != u'\\' && windowsPath.back() != u'/') windowsPath += u'\\';
    windowsPath += candidate;
    std::optional<fs::path> host = vdplatform::HostPath(windowsPath);
    std::error_code error;
    // Canonical paths let the hostPath comparisons in Load and GetModuleHandleW match one file
    // reached through different spellings.
    if (host && fs::is_regular_file(*host, error)) return fs::weakly_canonical(*host, error);
  }
  return std::nullopt;
}

std::u16string FolderOf(std::u16string_view windowsPath) {
  const size_t slash = windowsPath.find_last_of(u"\\/");
  if (slash == std::u16string_view::npos) return u"";
  return std::u16string(windowsPath.substr(0, slash));
}

// An export of the module itself (dlsym also searches the objects it depends on).
void* OwnSymbol(void* library, const char* name) {
  void* symbol = dlsym(library, name);
  if (symbol == nullptr) return nullptr;
  struct link_map* own = nullptr;
  // The symbol counts only when dladdr1 places it in this library's own link map rather than in a
  // dependency's.
  if (dlinfo(library, RTLD_DI_LINKMAP, &own) != 0) return nullptr;
  Dl_info info;
  void* found = nullptr;
  if (dladdr1(symbol, &info, &found, RTLD_DL_LINKMAP) == 0) return nullptr;
  return static_cast<struct link_map*>(found) == own ? symbol : nullptr;
}

DLLMAIN_PROC EntryPointOf(const ModuleRecord& record) {
  if (record.library == nullptr) return nullptr;
  void* entry = OwnSymbol(record.library, "DllMain");
  // DllEntryPoint is tried only when the module itself exports no DllMain.
  if (entry == nullptr) entry = OwnSymbol(record.library, "DllEntryPoint");
  return reinterpret_cast<DLLMAIN_PROC>(entry);
}

void Unload(ModuleTable& table, ModuleRecord* record) {
  // The record leaves both lists first, so lookups made during the releases below no longer find
  // it; attachments are released before dlclose and the delete.
  table.live.erase(record);
  std::erase(table.loaded, record);
  for (const Attachment& attachment : record->attachments) {
    if (attachment.release != nullptr) attachment.release(attachment.object);
  }
  if (record->library != nullptr) dlclose(record->library);
  delete record;
}

// The search for a bare name, after the loaded modules.
std::vector<std::u16string> SearchFolders() {
  std::vector<std::u16string> folders;
  // The order is the application's folder when its path has one, then the system folder, the
  // Windows folder and the profile's search path.
  const std::u16string applicationFolder = FolderOf(vdplatform::Machine().applicationPath);
  if (!applicationFolder.empty()) folders.push_back(applicationFolder);
  folders.emplace_back(vdplatform::kSystemFolder);
  folders.emplace_back(vdplatform::kWindowsFolder);
  for (const std::u16string& folder : vdplatform::Machine().searchPath) folders.push_back(folder);
  return folders;
}

const SystemModule* FindSystemModule(ModuleTable& table, std::u16string_view baseName) {
  for (const auto& module : table.systemModules) {
    if (vdplatform::EqualNoCase(module->fileName, baseName)) return module.get();
  }
  return nullptr;
}

// A system module record has no library and no host path, starts with one reference and sits in
// the system folder.
HMODULE LoadSystemModule(ModuleTable& table, const SystemModule* module) {
  auto record = std::make_unique<ModuleRecord>();
  record->systemModule = module;
  record->windowsFolder = std::u16string(vdplatform::kSystemFolder);
  record->baseName = module->fileName;
  ModuleRecord* added = record.release();
  table.loaded.push_back(added);
  table.live.insert(added);
  return HandleOf(added);
}

HMODULE Load(std::u16string_view name, DWORD flags) {
  // Either flag makes a data-file mapping: no dlopen, no DllMain, and never a system module.
  const bool dataFile = (flags & (LOAD_LIBRARY_AS_DATAFILE | DONT_RESOLVE_DLL_REFERENCES)) != 0;
  const size_t slash = name.find_last_of(u"\\/");
  const std::u16string baseName =
      WithDefaultExtension(slash == std::u16string_view::npos ? name : name.substr(slash + 1));
  ModuleTable& table = Table();
  std::lock_guard lock(table.lock);

  // Which file: a path names it; a bare name may be a module already loaded.
  std::optional<fs::path> host;
  std::u16string folder;
  const SystemModule* systemModule = dataFile ? nullptr : FindSystemModule(table, baseName);
  if (HasPath(name)) {
    folder = FolderOf(name);
    // A name such as "C:x.dll" or "\x.dll" has an empty folder part and is looked up in "C:".
    if (folder.empty()) folder = u"C:";
    // A system module named with the system folder is shared: an existing record gains a
    // reference, and otherwise one is created without any file.
    if (systemModule && vdplatform::EqualNoCase(folder, vdplatform::kSystemFolder)) {
      for (ModuleRecord* record : table.loaded) {
        if (record->systemModule == systemModule) {
          ++record->references;
          return HandleOf(record);
        }
      }
      return LoadSystemModule(table, systemModule);
    }
    host = FindInFolder(folder, baseName);
  } else {
    // A bare name first matches a loaded module by base name, ignoring case, before any folder is
    // searched; data-file records never match.
    for (ModuleRecord* record : table.loaded) {
      if (!record->dataFile && vdplatform::EqualNoCase(record->baseName, baseName)) {
        ++record->references;
        return HandleOf(record);
      }
    }
    for (const std::u16string& candidate : SearchFolders()) {
      // The system module is served only when the search reaches the system folder, so a file of
      // the same name in the application folder is found first.
      if (systemModule && vdplatform::EqualNoCase(candidate, vdplatform::kSystemFolder)) {
        return LoadSystemModule(table, systemModule);
      }
      host = FindInFolder(candidate, baseName);
      if (host) {
        folder = candidate;
        break;
      }
    }
  }
  if (!host) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // The same file loaded before (a data-file request is served by a loaded module too).
  for (ModuleRecord* record : table.loaded) {
    // A data-file request may reuse a loaded code module, but a code request never reuses a
    // data-file record; system modules have no host path and are skipped.
    if (!record->systemModule && record->hostPath == *host && (record->dataFile == dataFile || !record->dataFile)) {
      ++record->references;
      return HandleOf(record);
    }
  }

  auto record = std::make_unique<ModuleRecord>();
  record->dataFile = dataFile;
  record->hostPath = *host;
  // The folder as it is on the drive (its real case), the name as it was asked for.
  if (std::optional<std::u16string> real = vdplatform::WindowsPath(host->parent_path())) folder = *real;
  record->windowsFolder = folder;
  record->baseName = baseName;
  // record is still owned by the unique_ptr, so a failing return here or at dlopen frees it.
  if (!vdplatform::ModuleFileFits(*host)) {  // damaged or foreign: refused before mapping
    SetLastError(ERROR_BAD_EXE_FORMAT);
    return nullptr;
  }
  if (!dataFile) {
    // RTLD_NOW resolves every symbol at load time, so a missing dependency fails here and not at
    // its first call.
    record->library = dlopen(host->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (record->library == nullptr) {
      SetLastError(ERROR_MOD_NOT_FOUND);  // a module it depends on is missing or unresolved
      return nullptr;
    }
  }
  // The record is in the table before DllMain runs, so calls made from DllMain can find the
  // module, and the recursive lock lets them re-enter while DllMain runs under it.
  ModuleRecord* added = record.release();
  table.loaded.push_back(added);
  table.live.insert(added);
  if (DLLMAIN_PROC entry = EntryPointOf(*added)) {
    if (!entry(HandleOf(added), DLL_PROCESS_ATTACH, nullptr)) {
      // A refused attach is followed by a detach, then the module goes.
      entry(HandleOf(added), DLL_PROCESS_DETACH, nullptr);
      // Unload also releases any attachments made during the attach and closes the library.
      Unload(table, added);
      SetLastError(ERROR_DLL_INIT_FAILED);
      return nullptr;
    }
  }
  return HandleOf(added);
}

std::u16string FileNameOf(ModuleTable& table, ModuleRecord* record) {
  if (record == &table.program) return vdplatform::Machine().applicationPath;
  // For folder "C:\X" and base "Y.DLL" the name is "C:\X\Y.DLL".
  return record->windowsFolder + u"\\" + record->baseName;
}

// The Windows path of a loaded module, or nothing (last error set) for an unknown handle.
std::optional<std::u16string> ModuleFileName(HMODULE module) {
  ModuleTable& table = Table();
  std::lock_guard lock(table.lock);
  ModuleRecord* record = RecordOf(table, module);
  if (record == nullptr) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return std::nullopt;
  }
  return FileNameOf(table, record);
}

// Copies with the truncation rule of GetModuleFileName.
template <typename Char>
DWORD CopyTruncated(const std::basic_string<Char>& text, Char* buffer, DWORD size) {
  // A null buffer with a nonzero size fails with ERROR_INVALID_PARAMETER, and size 0 fails with
  // ERROR_INSUFFICIENT_BUFFER; both return 0.
  if (buffer == nullptr && size != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // Text of 4 characters with size 5 fits: 4 characters and a terminator are written, and 4 is
  // returned.
  if (text.size() < size) {
    std::memcpy(buffer, text.data(), text.size() * sizeof(Char));
    buffer[text.size()] = 0;
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(text.size());
  }
  // Text of 10 characters with size 5 writes 4 characters and a terminator, and returns 5, the
  // full size, with ERROR_INSUFFICIENT_BUFFER.
  std::memcpy(buffer, text.data(), (size - 1) * sizeof(Char));
  buffer[size - 1] = 0;
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return size;
}

}  // namespace

HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE file, DWORD flags) {
  constexpr DWORD kKnownFlags = DONT_RESOLVE_DLL_REFERENCES | LOAD_LIBRARY_AS_DATAFILE | LOAD_WITH_ALTERED_SEARCH_PATH;
  // A file handle, or any flag outside the three known ones, is refused with
  // ERROR_INVALID_PARAMETER.
  if (fileName == nullptr || file != nullptr || (flags & ~kKnownFlags) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::u16string_view name = vdplatform::WideView(fileName);
  // An empty name fails as not found, not as a bad parameter.
  if (name.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return Load(name, flags);
}

HMODULE LoadLibraryW(LPCWSTR fileName) { return LoadLibraryExW(fileName, nullptr, 0); }

HMODULE LoadLibraryExA(LPCSTR fileName, HANDLE file, DWORD flags) {
  // NULL is passed on so that the wide form reports ERROR_INVALID_PARAMETER.
  if (fileName == nullptr) return LoadLibraryExW(nullptr, file, flags);
  return LoadLibraryExW(vdplatform::AnsiToWide(fileName).c_str(), file, flags);
}

HMODULE LoadLibraryA(LPCSTR fileName) { return LoadLibraryExA(fileName, nullptr, 0); }

BOOL FreeLibrary(HMODULE module) {
  ModuleTable& table = Table();
  std::lock_guard lock(table.lock);
  // FreeLibrary refuses NULL, although RecordOf would read it as the program.
  ModuleRecord* record = module == nullptr ? nullptr : RecordOf(table, module);
  if (record == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The program's record is never counted down or unloaded.
  if (record == &table.program) return TRUE;
  if (--record->references > 0) return TRUE;
  // DllMain gets its detach only when the last reference goes, and before the library is closed.
  if (DLLMAIN_PROC entry = EntryPointOf(*record)) entry(module, DLL_PROCESS_DETACH, nullptr);
  Unload(table, record);
  return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  // Values up to 0xFFFF are ordinals or NULL; no lookup by ordinal is done, so both fail.
  if (reinterpret_cast<ULONG_PTR>(procName) <= 0xFFFF) {  // an ordinal (or NULL)
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  ModuleTable& table = Table();
  std::lock_guard lock(table.lock);
  ModuleRecord* record = RecordOf(table, module);
  if (record == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  void* symbol = record->library ? OwnSymbol(record->library, procName) : nullptr;
  // System modules answer from their registered exports; when a name repeats, the last entry wins.
  if (record->systemModule) {
    for (const vdplatform::SystemModuleExport& entry : record->systemModule->exports) {
      if (std::strcmp(entry.name, procName) == 0) symbol = entry.address;
    }
  }
  if (symbol == nullptr) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(symbol);
}

HMODULE GetModuleHandleW(LPCWSTR moduleName) {
  ModuleTable& table = Table();
  // NULL returns the program's handle without taking the lock.
  if (moduleName == nullptr) return HandleOf(&table.program);
  const std::u16string_view name = vdplatform::WideView(moduleName);
  const size_t slash = name.find_last_of(u"\\/");
  const std::u16string baseName =
      WithDefaultExtension(slash == std::u16string_view::npos ? name : name.substr(slash + 1));
  std::lock_guard lock(table.lock);
  std::optional<fs::path> host;
  // With a path, the module must resolve to a host file and is compared by canonical path; a bare
  // name is compared by base name, ignoring case.
  if (HasPath(name)) {
    host = FindInFolder(FolderOf(name).empty() ? u"C:" : FolderOf(name), baseName);
    if (!host) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
  }
  for (ModuleRecord* record : table.loaded) {
    if (record->dataFile) continue;
    // System module records have no host file, so a lookup by path skips them.
    if (host && record->systemModule) continue;
    if (host ? record->hostPath == *host : vdplatform::EqualNoCase(record->baseName, baseName)) return HandleOf(record);
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

HMODULE GetModuleHandleA(LPCSTR moduleName) {
  if (moduleName == nullptr) return GetModuleHandleW(nullptr);
  return GetModuleHandleW(vdplatform::AnsiToWide(moduleName).c_str());
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
  const auto path = ModuleFileName(module);
  if (!path) return 0;
  return CopyTruncated(*path, fileName, size);
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
  const auto path = ModuleFileName(module);
  if (!path) return 0;
  // The path is converted to multibyte before truncation, so size counts bytes of that encoding.
  return CopyTruncated(vdplatform::WideToMultiByte(*path), fileName, size);
}

namespace vdplatform {

std::optional<fs::path> ModuleHostPath(HMODULE module) {
  ModuleTable& table = Table();
  std::lock_guard lock(table.lock);
  ModuleRecord* record = RecordOf(table, module);
  if (record == nullptr) return std::nullopt;
  if (record == &table.program) {
    std::error_code error;
    // The program's host file is read from /proc/self/exe; a failed read gives nothing.
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    return self;
  }
  if (record->systemModule) return std::nullopt;
  return record->hostPath;
}

void RegisterSystemModule(std::u16string_view fileName, std::span<const SystemModuleExport> exports) {
  ModuleTable& table = Table();
  std::lock_guard lock(table.lock);
  // A second registration of the same name, ignoring case, is ignored and the first exports stay.
  if (FindSystemModule(table, fileName)) return;
  table.systemModules.push_back(std::make_unique<SystemModule>(
      SystemModule{std::u16string(fileName), std::vector<SystemModuleExport>(exports.begin(), exports.end())}));
}

void* ModuleAttachment(HMODULE module, ModuleAttachmentCreate create, ModuleAttachmentRelease release) {
  if (create == nullptr) return nullptr;
  // ModuleHostPath takes and releases the lock by itself, so the record is looked up again under
  // the lock held here; system modules and unknown handles get nothing.
  std::optional<fs::path> host = ModuleHostPath(module);
  if (!host) return nullptr;
  ModuleTable& table = Table();
  std::lock_guard lock(table.lock);
  ModuleRecord* record = RecordOf(table, module);
  if (record == nullptr) return nullptr;
  // Each module holds at most one object per create function, and a second call returns the first
  // object.
  for (const Attachment& attachment : record->attachments) {
    if (attachment.create == create) return attachment.object;
  }
  // create runs under the table lock with the module's host path; a null result is not stored, so
  // a later call tries again.
  void* object = create(*host);
  if (object != nullptr) record->attachments.push_back(Attachment{create, object, release});
  return object;
}

}  // namespace vdplatform
