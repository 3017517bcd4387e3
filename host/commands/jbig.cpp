// vdrx jbig FILE.pbm --out FILE.jbg: encodes a PBM bitmap through the JBIG compression module of
// the root's driver folder, bound by name as the renderer binds it, and writes the plane's
// header followed by the stripes the module delivered: a standard .jbg file that any JBIG
// decoder reads. Shows what the printer receives for one plane.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "host/commands/arguments.h"
#include "host/commands/command.h"
#include "host/commands/pbm.h"
#include "host/commands/root.h"
#include "outside/jbig/jbig_module.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/virtual_drive.h"

namespace vdrx {
namespace {

// The renderer sends a plane in blocks of this many lines; so does this tool.
constexpr uint32_t kBlockLines = 256;

// The plane header the renderer sends: one plane, stripes of 256 lines, MX 16, LRLTWO and
// TPBON.
void FillParameterBlock(uint8_t (&block)[JBIG_PARAMETER_BLOCK_SIZE], uint32_t width, uint32_t height) {
  std::fill(std::begin(block), std::end(block), 0);
  block[2] = 1;  // P: one plane
  const uint32_t fields[3] = {width, height, kBlockLines};
  for (int f = 0; f < 3; ++f) {
    for (int b = 0; b < 4; ++b) block[4 + 4 * f + b] = static_cast<uint8_t>(fields[f] >> (24 - 8 * b));
  }
  block[16] = 16;    // MX
  block[19] = 0x48;  // options: LRLTWO, TPBON
}

struct Output {
  std::vector<uint8_t> stream;
  size_t stripes = 0;
  size_t whiteStripes = 0;
};

void CALLBACK Collect(PJBIGCHUNK chunks, DWORD total, PVOID context) {
  auto* output = static_cast<Output*>(context);
  for (JBIGCHUNK* chunk = chunks; chunk != nullptr; chunk = chunk->pNext) {
    output->stream.insert(output->stream.end(), chunk->abData, chunk->abData + chunk->cbData);
  }
  ++output->stripes;
  if (total == 3) ++output->whiteStripes;
}

template <typename Function>
Function Bind(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

int RunJbig(const std::vector<std::string>& args) {
  std::string error;
  auto parsed = ParseArguments(args, {"--out"}, {}, error);
  if (!parsed) return Fail(kExitUsage, error);
  if (parsed->positional.size() != 1) return Fail(kExitUsage, "give one PBM file (see vdrx jbig --help)");
  const std::optional<std::string> out = parsed->Value("--out");
  if (!out) return Fail(kExitUsage, "--out FILE.jbg is required");
  std::optional<Bitmap> bitmap = ReadPbmFile(parsed->positional[0], error);
  if (!bitmap) return Fail(kExitFailed, error);
  if (int status = UseRoot(true); status != kExitOk) return status;

  const std::u16string modulePath = std::u16string(vdplatform::kDriverFolder) + u"\\VDRXSQMU.DLL";
  HMODULE module = LoadLibraryW(modulePath.c_str());
  if (module == nullptr) return Fail(kExitFailed, "cannot load VDRXSQMU from the driver folder (run 'vdrx root init')");
  auto init = Bind<PFN_JBIGlibInitEncode>(module, "JBIGlibInitEncode");
  auto encode = Bind<PFN_JBIGlibDoEncode>(module, "JBIGlibDoEncode");
  auto end = Bind<PFN_JBIGlibEndEncode>(module, "JBIGlibEndEncode");
  if (!init || !encode || !end) {
    FreeLibrary(module);
    return Fail(kExitFailed, "VDRXSQMU lacks the JBIG exports");
  }

  uint8_t header[JBIG_PARAMETER_BLOCK_SIZE];
  FillParameterBlock(header, bitmap->width, bitmap->height);
  Output output;
  HANDLE encoder = init(header, 0, &Collect, &output, JBIG_MODULE_VERSION);
  if (encoder == nullptr) {
    FreeLibrary(module);
    return Fail(kExitFailed, "the JBIG module refused a plane of this size");
  }
  bool encoded = true;
  for (uint32_t y = 0; y < bitmap->height; y += kBlockLines) {
    const uint32_t lines = std::min(kBlockLines, bitmap->height - y);
    encoded = encoded && encode(encoder, bitmap->bits.data() + size_t{y} * bitmap->rowBytes,
                                static_cast<DWORD>(bitmap->rowBytes), lines, JBIG_MODULE_VERSION) != FALSE;
  }
  encoded = end(encoder, JBIG_MODULE_VERSION) != FALSE && encoded;
  FreeLibrary(module);
  if (!encoded) return Fail(kExitFailed, "the JBIG module failed to encode the plane");

  std::ofstream file(*out, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(header), sizeof header);
  file.write(reinterpret_cast<const char*>(output.stream.data()), static_cast<std::streamsize>(output.stream.size()));
  file.close();
  if (!file) return Fail(kExitFailed, "cannot write " + *out);
  const size_t total = sizeof header + output.stream.size();
  std::printf("%s: %u x %u, %zu stripes (%zu white), %zu bytes, %.1f:1\n", out->c_str(), bitmap->width, bitmap->height,
              output.stripes, output.whiteStripes, total,
              static_cast<double>(bitmap->bits.size()) / static_cast<double>(total));
  return kExitOk;
}

const CommandRegistration kRegistration({
    {"jbig"},
    "FILE.pbm --out FILE.jbg",
    "encode a PBM bitmap with the driver's JBIG module into a .jbg file",
    "The bitmap (binary P4 or plain P1) is sent to VDRXSQMU of the root's driver folder in\n"
    "256-line blocks, as the renderer sends a plane. The file holds the plane's 20-byte header and\n"
    "every stripe the module delivered, and decodes with any JBIG decoder (jbgtopbm85).",
    RunJbig,
});

}  // namespace
}  // namespace vdrx
