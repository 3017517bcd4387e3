// vdrx jbig FILE.pbm --out FILE.jbg: encodes a PBM bitmap through the JBIG compression module of
// the root's driver folder, bound by name as the renderer binds it, and writes the plane's
// header followed by the stripes the module delivered: a standard .jbg file that any JBIG
// decoder reads. Shows what the printer receives for one plane.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "host/commands/arguments.h"
#include "host/commands/command.h"
#include "host/commands/root.h"
#include "outside/jbig/jbig_module.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/virtual_drive.h"

namespace vdrx {
namespace {

// The renderer sends a plane in blocks of this many lines; so does this tool.
constexpr uint32_t kBlockLines = 256;
// The largest side a plane header can describe here (far beyond any page the printers take).
constexpr uint32_t kMaxSide = 1u << 20;

struct Bitmap {
  uint32_t width = 0, height = 0;
  size_t rowBytes = 0;
  std::vector<uint8_t> bits;  // 1 = black, most significant bit leftmost
};

void SkipComment(std::istream& in) {
  int c;
  while ((c = in.get()) != EOF && c != '\n') {
  }
}

// The next header token of a PBM file, skipping white space and comments. The stream is left
// on the character after the token.
std::optional<std::string> Token(std::istream& in) {
  std::string token;
  int c;
  while ((c = in.get()) != EOF) {
    if (c == '#') {
      SkipComment(in);
    } else if (!std::isspace(c)) {
      token.push_back(static_cast<char>(c));
      break;
    }
  }
  while ((c = in.peek()) != EOF && !std::isspace(c) && c != '#') token.push_back(static_cast<char>(in.get()));
  if (token.empty()) return std::nullopt;
  return token;
}

std::optional<uint32_t> Number(std::istream& in) {
  std::optional<std::string> token = Token(in);
  if (!token || token->size() > 9 || token->find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return static_cast<uint32_t>(std::stoul(*token));
}

// Reads a binary (P4) or plain (P1) PBM file; nothing, with `error` set, when it is not one.
// The bitmap is allocated only once the file is known to hold that many pixels.
std::optional<Bitmap> ReadPbm(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return std::nullopt;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff fileSize = in.tellg();
  in.seekg(0, std::ios::beg);

  const std::optional<std::string> magic = Token(in);
  if (!magic || (*magic != "P4" && *magic != "P1")) {
    error = path + " is not a PBM bitmap";
    return std::nullopt;
  }
  const std::optional<uint32_t> width = Number(in);
  const std::optional<uint32_t> height = Number(in);
  if (!width || !height) {
    error = path + " is not a PBM bitmap";
    return std::nullopt;
  }
  if (*width == 0 || *height == 0 || *width > kMaxSide || *height > kMaxSide) {
    error = path + ": bitmap size " + std::to_string(*width) + " x " + std::to_string(*height) + " is not supported";
    return std::nullopt;
  }
  Bitmap bitmap;
  bitmap.width = *width;
  bitmap.height = *height;
  bitmap.rowBytes = (bitmap.width + 7) / 8;
  const bool binary = *magic == "P4";
  if (binary) in.get();  // the single white-space byte before the bits
  const std::streamoff at = in ? static_cast<std::streamoff>(in.tellg()) : fileSize;
  const uint64_t remaining = at >= 0 && at <= fileSize ? static_cast<uint64_t>(fileSize - at) : 0;
  // Every pixel takes at least one character of a plain file.
  const uint64_t least = binary ? uint64_t{bitmap.rowBytes} * bitmap.height : uint64_t{bitmap.width} * bitmap.height;
  if (remaining < least) {
    error = path + " ends before its last row";
    return std::nullopt;
  }
  bitmap.bits.assign(bitmap.rowBytes * bitmap.height, 0);
  if (binary) {
    in.read(reinterpret_cast<char*>(bitmap.bits.data()), static_cast<std::streamsize>(bitmap.bits.size()));
    if (in.gcount() != static_cast<std::streamsize>(bitmap.bits.size())) {
      error = path + " ends before its last row";
      return std::nullopt;
    }
    return bitmap;
  }
  for (uint32_t y = 0; y < bitmap.height; ++y) {
    for (uint32_t x = 0; x < bitmap.width; ++x) {
      int c;
      while ((c = in.get()) != EOF && c != '0' && c != '1') {
        if (c == '#') {
          SkipComment(in);
        } else if (!std::isspace(c)) {
          error = path + " holds a character other than 0 and 1 among its pixels";
          return std::nullopt;
        }
      }
      if (c == EOF) {
        error = path + " ends before its last row";
        return std::nullopt;
      }
      if (c == '1') bitmap.bits[y * bitmap.rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
  return bitmap;
}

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
  std::optional<Bitmap> bitmap = ReadPbm(parsed->positional[0], error);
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
  std::printf("%s: %u x %u, %zu stripes (%zu white), %zu bytes, %.1f:1\n", out->c_str(), bitmap->width,
              bitmap->height, output.stripes, output.whiteStripes, total,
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
