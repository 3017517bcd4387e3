// The exports of the colour-module cache VDRKCMSC; each forwards to the cache's work.
#include <new>
#include <type_traits>

#include "outside/colorcache/color_cache.h"
#include "outside/colorcache/color_cache_module.h"

// Only std::exception and types derived from it are caught; such a failure reaches the caller as a
// null handle instead of an exception.
VD_EXPORT HANDLE CreateColorTransformCCMCache(const COLORCACHEPARAMS* pParams, LONG lAdjust1, LONG lAdjust2,
                                              DWORD dwInputChannels, DWORD dwMode, LPCWSTR pszCacheFile) {
  try {
    return vdcolorcache::CreateTransform(pParams, lAdjust1, lAdjust2, dwInputChannels, dwMode, pszCacheFile);
  } catch (const std::exception&) {
    return nullptr;
  }
}

// Each export below turns the cache's bool into the Win32 TRUE or FALSE that callers of these
// signatures test.
VD_EXPORT BOOL CopyColorTransformHToM(HANDLE hTransform, PVOID pBuffer, PDWORD pcbSize) {
  return vdcolorcache::CopyTransformImage(hTransform, pBuffer, pcbSize) ? TRUE : FALSE;
}

VD_EXPORT BOOL DeleteColorTransform(HANDLE hTransform) {
  return vdcolorcache::DeleteTransform(hTransform) ? TRUE : FALSE;
}

// The curve buffer's required size is set by the cache's GetGammaResource, not here.
VD_EXPORT BOOL DCS_GetGammaResource2(const COLORCACHEPARAMS* pParams, const DCSDENSITYDATA* pDensity, PBYTE pCurves) {
  return vdcolorcache::GetGammaResource(pParams, pDensity, pCurves) ? TRUE : FALSE;
}

// Checks that the exports match the types callers bind them to.
static_assert(std::is_same_v<decltype(&CreateColorTransformCCMCache), PFN_CreateColorTransformCCMCache> &&
              std::is_same_v<decltype(&CopyColorTransformHToM), PFN_CopyColorTransformHToM> &&
              std::is_same_v<decltype(&DeleteColorTransform), PFN_DeleteColorTransform> &&
              std::is_same_v<decltype(&DCS_GetGammaResource2), PFN_DCS_GetGammaResource2>);
