// Loading, binding and driving the JBIG module (see jbig_binding.h).
#include "render/jbig_binding.h"

#include <string>

#include "platform/kernel/modules.h"
#include "render/module_state.h"
#include "render/pdev.h"
#include "render/rastix_commands.h"
#include "render/spool_buffer.h"

namespace vdrender {

namespace {

// Tries the compression module next to the driver first, using the driver path up to and including
// its last backslash followed by the module name. With no backslash there is no directory, so only
// the second load runs. If the first load fails, the bare name is loaded through the system's
// normal DLL search.
HMODULE LoadCompressModule(const PDEV& pdev) {
  std::u16string directory(Module().wszDriverPath);
  const size_t slash = directory.rfind(u'\\');
  directory = slash == std::u16string::npos ? std::u16string() : directory.substr(0, slash + 1);
  std::u16string path = directory + pdev.wszCompressModule;
  HMODULE module = directory.empty() ? nullptr : LoadLibraryW(path.c_str());
  if (module == nullptr) module = LoadLibraryW(pdev.wszCompressModule);
  return module;
}

}  // namespace

// An existing module returns true at once, and an empty module name fails. All three entry points
// must resolve; otherwise the library is freed and pdev.jbig is left as it was, because the
// binding is built in a local and copied in only when complete.
bool BindJbigModule(PDEV& pdev) {
  if (pdev.jbig.hModule != nullptr) return true;
  if (pdev.wszCompressModule[0] == 0) return false;
  HMODULE module = LoadCompressModule(pdev);
  if (module == nullptr) return false;
  JbigBinding binding{};
  binding.hModule = module;
  binding.pfnInitEncode = reinterpret_cast<PFN_JBIGlibInitEncode>(GetProcAddress(module, "JBIGlibInitEncode"));
  binding.pfnDoEncode = reinterpret_cast<PFN_JBIGlibDoEncode>(GetProcAddress(module, "JBIGlibDoEncode"));
  binding.pfnEndEncode = reinterpret_cast<PFN_JBIGlibEndEncode>(GetProcAddress(module, "JBIGlibEndEncode"));
  if (!binding.pfnInitEncode || !binding.pfnDoEncode || !binding.pfnEndEncode) {
    FreeLibrary(module);
    return false;
  }
  pdev.jbig = binding;
  return true;
}

void ReleaseJbigModule(PDEV& pdev) {
  if (pdev.jbig.hModule != nullptr) FreeLibrary(pdev.jbig.hModule);
  // Resetting to JbigBinding{} also drops the encoder handles without ending them.
  pdev.jbig = JbigBinding{};
}

// Byte 2 sets P to 1. Width, height and lines per stripe go big-endian at offsets 4, 8 and 12,
// with kRastixBlockLines as the stripe height, and every byte not set here stays zero.
std::array<BYTE, JBIG_PARAMETER_BLOCK_SIZE> JbigParameterBlock(DWORD width, DWORD height) {
  std::array<BYTE, JBIG_PARAMETER_BLOCK_SIZE> block{};
  block[2] = 1;  // DL 0, D 0, P 1
  PutBigEndian32(&block[4], width);
  PutBigEndian32(&block[8], height);
  PutBigEndian32(&block[12], kRastixBlockLines);
  block[16] = 16;    // MX
  block[19] = 0x48;  // LRLTWO and TPBON
  return block;
}

bool StartPlaneEncoder(PDEV& pdev, int plane, BYTE planeCode) {
  if (plane < 0 || plane >= PLANE_COUNT || pdev.jbig.pfnInitEncode == nullptr) return false;
  // Set even when the encoder already exists, so the output callback labels this plane's data.
  pdev.jbig.dwCurrentPlane = static_cast<DWORD>(plane);
  // One encoder per plane, created on first use and reused after that.
  if (pdev.jbig.hEncoder[plane] != nullptr) return true;
  const auto parameters = JbigParameterBlock(static_cast<DWORD>(pdev.cxRaster), static_cast<DWORD>(pdev.cyRaster));
  pdev.jbig.hEncoder[plane] =
      pdev.jbig.pfnInitEncode(parameters.data(), planeCode, JbigOutput, &pdev, JBIG_MODULE_VERSION);
  return pdev.jbig.hEncoder[plane] != nullptr;
}

bool EncodePlaneLines(PDEV& pdev, int plane, const BYTE* firstLine, DWORD lineCount) {
  if (plane < 0 || plane >= PLANE_COUNT || pdev.jbig.hEncoder[plane] == nullptr) return false;
  pdev.jbig.dwCurrentPlane = static_cast<DWORD>(plane);
  // Passes lineCount lines of cbRasterLine bytes each.
  const BOOL encoded = pdev.jbig.pfnDoEncode(pdev.jbig.hEncoder[plane], firstLine,
                                             static_cast<DWORD>(pdev.cbRasterLine), lineCount, JBIG_MODULE_VERSION);
  // The output-error flag is never cleared here, so once JbigOutput sets it every later call
  // returns false.
  return encoded && (pdev.dwState & PDEV_STATE_OUTPUT_ERROR) == 0;
}

// Sets the current plane before each end so the final output gets that plane's header, and nulls
// each handle so a second call does nothing.
void CloseEncoders(PDEV& pdev) {
  for (int plane = 0; plane < PLANE_COUNT; ++plane) {
    if (pdev.jbig.hEncoder[plane] == nullptr) continue;
    pdev.jbig.dwCurrentPlane = static_cast<DWORD>(plane);
    pdev.jbig.pfnEndEncode(pdev.jbig.hEncoder[plane], JBIG_MODULE_VERSION);
    pdev.jbig.hEncoder[plane] = nullptr;
  }
}

void CALLBACK JbigOutput(PJBIGCHUNK pChunks, DWORD cbTotal, PVOID pContext) {
  PDEV* pdev = PdevFromHandle(static_cast<DHPDEV>(pContext));
  if (pdev == nullptr) return;
  // Any total other than 3 bytes marks the page as not blank. This runs before the empty check, so
  // a call with no data also clears the flag.
  if (pdev->bPageBlank && cbTotal != 3) pdev->bPageBlank = FALSE;
  if (pChunks == nullptr || cbTotal == 0) return;
  // The chunks must carry exactly the total announced in the header.
  DWORD counted = 0;
  for (const JBIGCHUNK* chunk = pChunks; chunk != nullptr; chunk = chunk->pNext) {
    // Rejects an oversized chunk and a running sum that would wrap around 32 bits.
    if (chunk->cbData > JBIG_CHUNK_DATA_SIZE || counted + chunk->cbData < counted) {
      pdev->dwState |= PDEV_STATE_OUTPUT_ERROR;
      return;
    }
    counted += chunk->cbData;
  }
  if (counted != cbTotal) {
    pdev->dwState |= PDEV_STATE_OUTPUT_ERROR;
    return;
  }
  // A plane-data header carrying the current plane and the total goes out before the chunk data.
  // Writing stops at the first failure, which sets the output-error flag.
  const auto header = RastixPlaneDataHeader(static_cast<uint8_t>(pdev->jbig.dwCurrentPlane), cbTotal);
  bool written = WritePrinterAll(pdev->hPrinter, header.data(), static_cast<DWORD>(header.size()));
  for (const JBIGCHUNK* chunk = pChunks; written && chunk != nullptr; chunk = chunk->pNext) {
    // Empty chunks are skipped.
    if (chunk->cbData > 0) written = WritePrinterAll(pdev->hPrinter, chunk->abData, chunk->cbData);
  }
  if (!written) pdev->dwState |= PDEV_STATE_OUTPUT_ERROR;
}

}  // namespace vdrender
