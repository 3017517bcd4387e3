// A rendering library for the document-event tests: it stands where the renderer is installed,
// loads the real renderer from the driver folder under the name VDRXUMRL, hands the engine the
// renderer's hook table with DrvEscape replaced by a recorder, and forwards every escape. The
// test reads what reached the renderer, in order, with RecordedEscapes.
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/ddi_driver.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/virtual_drive.h"

namespace {

struct Recorded {
  ULONG code;
  ULONG bytes;
  ULONG result;
};

HMODULE real = nullptr;
PFN_DrvEscape realEscape = nullptr;
std::vector<DRVFN> table;
std::vector<Recorded> records;
std::mutex lock;

template <typename Fn>
Fn Export(const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(real, name)));
}

bool LoadReal() {
  if (real) return true;
  const std::u16string path = std::u16string(vdplatform::kDriverFolder) + u"\\VDRXUMRL.DLL";
  real = LoadLibraryW(path.c_str());
  return real != nullptr;
}

ULONG RecordingEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
  const ULONG result = realEscape ? realEscape(pso, iEsc, cjIn, pvIn, cjOut, pvOut) : 0;
  std::lock_guard<std::mutex> hold(lock);
  records.push_back({iEsc, cjIn, result});
  return result;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) BOOL DrvQueryDriverInfo(DWORD what, PVOID buffer, DWORD size,
                                                                          PDWORD needed) {
  if (!LoadReal()) return FALSE;
  auto query = Export<BOOL (*)(DWORD, PVOID, DWORD, PDWORD)>("DrvQueryDriverInfo");
  return query ? query(what, buffer, size, needed) : FALSE;
}

extern "C" __attribute__((visibility("default"))) BOOL DrvEnableDriver(ULONG version, ULONG cj, DRVENABLEDATA* data) {
  if (!LoadReal()) return FALSE;
  auto enable = Export<PFN_DrvEnableDriver>("DrvEnableDriver");
  if (!enable || !enable(version, cj, data) || !data->pdrvfn) return FALSE;
  table.assign(data->pdrvfn, data->pdrvfn + data->c);
  for (DRVFN& entry : table) {
    if (entry.iFunc != INDEX_DrvEscape) continue;
    realEscape = reinterpret_cast<PFN_DrvEscape>(reinterpret_cast<void (*)()>(entry.pfn));
    entry.pfn = reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(&RecordingEscape));
  }
  data->pdrvfn = table.data();
  return TRUE;
}

extern "C" __attribute__((visibility("default"))) void DrvDisableDriver() {
  if (auto disable = real ? Export<PFN_DrvDisableDriver>("DrvDisableDriver") : nullptr) disable();
  if (real) FreeLibrary(real);
  real = nullptr;
  realEscape = nullptr;
}

// Escapes recorded since the last call (code, input bytes, result), three ULONGs each, into
// `out` (room for `max` records); the count recorded.
extern "C" __attribute__((visibility("default"))) size_t TakeRecordedEscapes(ULONG* out, size_t max) {
  std::lock_guard<std::mutex> hold(lock);
  const size_t count = records.size();
  for (size_t i = 0; i < count && i < max; ++i) {
    out[3 * i] = records[i].code;
    out[3 * i + 1] = records[i].bytes;
    out[3 * i + 2] = records[i].result;
  }
  records.clear();
  return count;
}
