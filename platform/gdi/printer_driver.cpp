// The process-wide table of rendering libraries in use by printer DCs.
#include "platform/gdi/printer_driver.h"

#include <memory>
#include <mutex>

#include "platform/kernel/modules.h"

namespace vdplatform::gdi {
namespace {

typedef BOOL (*PFN_DrvQueryDriverInfo)(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded);

struct LibraryTable {
  std::mutex mutex;
  std::vector<std::unique_ptr<RenderingLibrary>> libraries;
};

LibraryTable& Libraries() {
  static LibraryTable table;
  return table;
}

template <typename Function>
Function Export(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// Asks the freshly loaded library whether it serves DCs here and enables it.
bool Enable(RenderingLibrary& library) {
  // A library that answers the user-mode question must answer yes; one that does not export
  // the question is taken as a user-mode library.
  if (auto query = Export<PFN_DrvQueryDriverInfo>(library.module, "DrvQueryDriverInfo")) {
    DWORD userMode = 0, needed = 0;
    if (!query(DRVQUERY_USERMODE, &userMode, sizeof(userMode), &needed) || userMode == 0) return false;
  }
  auto enable = Export<PFN_DrvEnableDriver>(library.module, "DrvEnableDriver");
  DRVENABLEDATA data{};
  if (enable == nullptr || !enable(kEngineVersion, sizeof(data), &data) || data.pdrvfn == nullptr) return false;
  library.functions.assign(data.pdrvfn, data.pdrvfn + data.c);
  return true;
}

}  // namespace

// Every use holds one reference of the module; the library is the same while the module is.
RenderingLibrary* AcquireRenderingLibrary(const std::u16string& path) {
  HMODULE module = LoadLibraryW(path.c_str());
  if (module == nullptr) return nullptr;
  LibraryTable& table = Libraries();
  std::lock_guard lock(table.mutex);
  for (auto& library : table.libraries) {
    if (library->module == module) {
      ++library->users;
      return library.get();
    }
  }
  try {
    auto library = std::make_unique<RenderingLibrary>();
    library->path = path;
    library->module = module;
    if (Enable(*library)) {
      library->users = 1;
      table.libraries.push_back(std::move(library));
      return table.libraries.back().get();
    }
  } catch (...) {
  }
  FreeLibrary(module);
  return nullptr;
}

void ReleaseRenderingLibrary(RenderingLibrary* library) {
  if (library == nullptr) return;
  LibraryTable& table = Libraries();
  std::lock_guard lock(table.mutex);
  HMODULE module = library->module;
  if (--library->users == 0) {
    if (auto disable = Export<PFN_DrvDisableDriver>(module, "DrvDisableDriver")) disable();
    std::erase_if(table.libraries, [&](const auto& entry) { return entry.get() == library; });
  }
  FreeLibrary(module);
}

}  // namespace vdplatform::gdi
