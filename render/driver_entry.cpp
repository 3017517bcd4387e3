// The library-level entry points: process attach and detach, the user-mode question, the hook
// table handed to the engine and the release of the module-wide data-file cache.
#include <cstring>

#include "core/data_cache.h"
#include "core/datafile_index.h"
#include "platform/kernel/system_info.h"
#include "render/hooks.h"
#include "render/module_state.h"

namespace vdrender {
namespace {

template <typename Hook>
constexpr DRVFN Entry(ULONG index, Hook hook) {
  return DRVFN{index, reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(hook))};
}

}  // namespace

// Index constant and hook, in the order the engine is given them.
const DRVFN kHookTable[kHookCount] = {
    Entry(INDEX_DrvEnablePDEV, DrvEnablePDEV),
    Entry(INDEX_DrvResetPDEV, DrvResetPDEV),
    Entry(INDEX_DrvCompletePDEV, DrvCompletePDEV),
    Entry(INDEX_DrvDisablePDEV, DrvDisablePDEV),
    Entry(INDEX_DrvEnableSurface, DrvEnableSurface),
    Entry(INDEX_DrvDisableSurface, DrvDisableSurface),
    Entry(INDEX_DrvDitherColor, DrvDitherColor),
    Entry(INDEX_DrvStartPage, DrvStartPage),
    Entry(INDEX_DrvStartDoc, DrvStartDoc),
    Entry(INDEX_DrvSendPage, DrvSendPage),
    Entry(INDEX_DrvEndDoc, DrvEndDoc),
    Entry(INDEX_DrvStartBanding, DrvStartBanding),
    Entry(INDEX_DrvNextBand, DrvNextBand),
    Entry(INDEX_DrvBitBlt, DrvBitBlt),
    Entry(INDEX_DrvStretchBlt, DrvStretchBlt),
    Entry(INDEX_DrvStretchBltROP, DrvStretchBltROP),
    Entry(INDEX_DrvRealizeBrush, DrvRealizeBrush),
    Entry(INDEX_DrvCopyBits, DrvCopyBits),
    Entry(INDEX_DrvStrokePath, DrvStrokePath),
    Entry(INDEX_DrvFillPath, DrvFillPath),
    Entry(INDEX_DrvStrokeAndFillPath, DrvStrokeAndFillPath),
    Entry(INDEX_DrvTextOut, DrvTextOut),
    Entry(INDEX_DrvEscape, DrvEscape),
    Entry(INDEX_DrvDrawEscape, DrvDrawEscape),
    Entry(INDEX_DrvPaint, DrvPaint),
};

BOOL ProcessAttach(HINSTANCE module) {
  ModuleState& state = Module();
  state.hModule = module;
  // The data files and cache files are found beside this library.
  vdcore::SetDataFileModule(module);
  vdcore::ConfigureDataCache(vdcore::kRendererCacheRules);
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof(version);
  if (GetVersionExW(&version)) state.dwOsMajor = version.dwMajorVersion;
  return TRUE;
}

void ProcessDetach() { vdcore::FreeDataCache(); }

BOOL QueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded) {
  if (dwMode != DRVQUERY_USERMODE) return FALSE;
  if (pcbNeeded != nullptr) *pcbNeeded = sizeof(DWORD);
  if (pBuffer == nullptr || cbBuf < sizeof(DWORD)) return FALSE;
  const DWORD yes = TRUE;
  std::memcpy(pBuffer, &yes, sizeof(yes));
  return TRUE;
}

// The record is this platform's DRVENABLEDATA: a caller's record smaller than that is refused,
// so nothing is written past it.
BOOL EnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded) {
  if (iEngineVersion < DDI_DRIVER_VERSION_NT4 || cj < sizeof(DRVENABLEDATA) || pded == nullptr) return FALSE;
  pded->iDriverVersion = DDI_DRIVER_VERSION_NT4;
  pded->c = kHookCount;
  pded->pdrvfn = const_cast<DRVFN*>(kHookTable);
  return TRUE;
}

void DisableDriver() { vdcore::FreeDataCache(); }

}  // namespace vdrender
