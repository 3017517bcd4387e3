// The process-wide table of rendering libraries in use by printer DCs.
#include "platform/gdi/printer_driver.h"

#include <memory>
#include <mutex>

#include "platform/base/unicode.h"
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

// Loads and enables the library; false (module freed) when it cannot serve a DC.
bool Enable(RenderingLibrary& library) {
  library.module = LoadLibraryW(library.path.c_str());
  if (library.module == nullptr) return false;
  // A library that answers the user-mode question must answer yes; one that does not export
  // the question is taken as a user-mode library.
  if (auto query = Export<PFN_DrvQueryDriverInfo>(library.module, "DrvQueryDriverInfo")) {
    DWORD userMode = 0, needed = 0;
    if (!query(DRVQUERY_USERMODE, &userMode, sizeof(userMode), &needed) || userMode == 0) {
      FreeLibrary(library.module);
      return false;
    }
  }
  auto enable = Export<PFN_DrvEnableDriver>(library.module, "DrvEnableDriver");
  DRVENABLEDATA data{};
  if (enable == nullptr || !enable(kEngineVersion, sizeof(data), &data) || data.pdrvfn == nullptr) {
    FreeLibrary(library.module);
    return false;
  }
  library.functions.assign(data.pdrvfn, data.pdrvfn + data.c);
  return true;
}

}  // namespace

RenderingLibrary* AcquireRenderingLibrary(const std::u16string& path) {
  LibraryTable& table = Libraries();
  std::lock_guard lock(table.mutex);
  for (auto& library : table.libraries) {
    if (EqualNoCase(library->path, path)) {
      ++library->users;
      return library.get();
    }
  }
  auto library = std::make_unique<RenderingLibrary>();
  library->path = path;
  if (!Enable(*library)) return nullptr;
  library->users = 1;
  table.libraries.push_back(std::move(library));
  return table.libraries.back().get();
}

void ReleaseRenderingLibrary(RenderingLibrary* library) {
  if (library == nullptr) return;
  LibraryTable& table = Libraries();
  std::lock_guard lock(table.mutex);
  if (--library->users > 0) return;
  if (auto disable = Export<PFN_DrvDisableDriver>(library->module, "DrvDisableDriver")) disable();
  FreeLibrary(library->module);
  std::erase_if(table.libraries, [&](const auto& entry) { return entry.get() == library; });
}

}  // namespace vdplatform::gdi
