// The exports of the JBIG compression module VDRXSQMU; each forwards to the plane encoder.
#include "outside/jbig/jbig_module.h"
#include "outside/jbig/plane_encoder.h"

#include <new>
#include <type_traits>

VD_EXPORT HANDLE JBIGlibInitEncode(const BYTE* pParameterBlock, BYTE /*bPlaneCode*/, PFN_JBIG_OUTPUT pfnOutput,
                                   PVOID pContext, DWORD dwVersion) {
  if (dwVersion != JBIG_MODULE_VERSION) return nullptr;
  try {
    return vdjbig::CreateEncoder(pParameterBlock, pfnOutput, pContext);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

VD_EXPORT BOOL JBIGlibDoEncode(HANDLE hEncoder, const BYTE* pFirstLine, DWORD cbRow, DWORD cLines,
                               DWORD /*dwVersion*/) {
  vdjbig::PlaneEncoder* encoder = vdjbig::FindEncoder(hEncoder);
  if (encoder == nullptr) return FALSE;
  return encoder->Encode(pFirstLine, cbRow, cLines) ? TRUE : FALSE;
}

VD_EXPORT BOOL JBIGlibEndEncode(HANDLE hEncoder, DWORD /*dwVersion*/) {
  vdjbig::PlaneEncoder* encoder = vdjbig::FindEncoder(hEncoder);
  if (encoder == nullptr) return FALSE;
  const bool complete = encoder->Finish();
  vdjbig::ReleaseEncoder(hEncoder);
  return complete ? TRUE : FALSE;
}

// Checks that the exports match the types callers bind them to.
static_assert(std::is_same_v<decltype(&JBIGlibInitEncode), PFN_JBIGlibInitEncode> &&
              std::is_same_v<decltype(&JBIGlibDoEncode), PFN_JBIGlibDoEncode> &&
              std::is_same_v<decltype(&JBIGlibEndEncode), PFN_JBIGlibEndEncode>);
