// The exported entry points of VDRX_UM. Each only forwards to the library's own code.
#include "platform/kernel/modules.h"
#include "render/hooks.h"

VD_EXPORT BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID) {
  if (fdwReason == DLL_PROCESS_ATTACH) return vdrender::ProcessAttach(hinstDLL);
  if (fdwReason == DLL_PROCESS_DETACH) vdrender::ProcessDetach();
  return TRUE;
}

VD_EXPORT BOOL WINAPI DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded) {
  return vdrender::QueryDriverInfo(dwMode, pBuffer, cbBuf, pcbNeeded);
}

VD_EXPORT BOOL WINAPI DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded) {
  return vdrender::EnableDriver(iEngineVersion, cj, pded);
}

VD_EXPORT void WINAPI DrvDisableDriver() { vdrender::DisableDriver(); }
