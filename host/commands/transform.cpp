// vdrx transform: builds a colour transform image through the colour-module cache VDRKCMSC of
// the root's driver folder, from options that fill its parameter block, and writes the image as
// the settings library would send it to the renderer. vdrx transform check: hands an image file
// to the colour module VDRKCMSU as the renderer does and shows what a few colours become.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "color/include/color_module.h"
#include "host/commands/arguments.h"
#include "host/commands/command.h"
#include "host/commands/host_file.h"
#include "host/commands/root.h"
#include "outside/colorcache/color_cache_module.h"
#include "platform/base/unicode.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/virtual_drive.h"

namespace vdrx {
namespace {

// Resolution settings: option value, horizontal, vertical, output resolution.
struct ResolutionName {
  const char* name;
  // `output` is the output resolution handed to the module. The "300" setting still uses 600 here.
  DWORD x, y, output;
};
const ResolutionName kResolutions[] = {
    {"300", 300, 300, 600},
    {"600", 600, 600, 600},
    {"600x1200", 600, 1200, 1200},
};

// Flag options: option, parameter-block flags it sets.
struct FlagOption {
  const char* option;
  DWORD flags;
};
// The flags are ORed into dwFlags, so --mono already implies --black-only. Giving both has the
// same effect as --mono alone.
const FlagOption kFlagOptions[] = {
    {"--black-only", CCP_BLACK_ONLY},
    {"--mono", CCP_MONOCHROME | CCP_BLACK_ONLY},
    {"--special-media", CCP_SPECIAL_MEDIA | CCP_SPECIAL_MEDIA_TONE},
    {"--matte", CCP_MATTE},
};

// Whole-number options: option, where the value goes.
enum NumberSlot { kToner, kAdjust1, kAdjust2, kMode, kNumberSlots };
// Indexed by NumberSlot, so kNumberOptions[kToner] is "--toner" and numbers[kToner] holds its
// value.
const char* const kNumberOptions[kNumberSlots] = {"--toner", "--adjust1", "--adjust2", "--mode"};

// A whole number of at most six digits with an optional sign; nothing for anything else.
std::optional<long> WholeNumber(const std::string& text) {
  // Seven characters keep any value far inside the range of long, so strtol cannot overflow here.
  // For example, "-100" gives -100, while "" and "12x" give nothing.
  if (text.empty() || text.size() > 7) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  // `end == text.c_str()` catches text with no digits, such as "+" or "-" alone. Leading
  // whitespace is skipped by strtol.
  if (errno != 0 || end == text.c_str() || *end != '\0') return std::nullopt;
  return value;
}

template <typename Function>
Function Bind(HMODULE module, const char* name) {
  // The export is cast through void* to the requested function-pointer type. A missing export
  // gives a null pointer, which callers test.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Joins the driver folder and a module name with a backslash, for example kDriverFolder +
// "\VDRKCMSC.DLL".
std::u16string InDriverFolder(std::u16string_view module) {
  return std::u16string(vdplatform::kDriverFolder) + u"\\" + std::u16string(module);
}

// Builds the image with VDRKCMSC; empty (with `error` set) when the module refuses.
std::vector<uint8_t> BuildImage(const COLORCACHEPARAMS& params, LONG adjust1, LONG adjust2, const std::u16string& cache,
                                std::string& error) {
  HMODULE module = LoadLibraryW(InDriverFolder(u"VDRKCMSC.DLL").c_str());
  if (module == nullptr) {
    error = "cannot load VDRKCMSC from the driver folder (run 'vdrx root init')";
    return {};
  }
  auto create = Bind<PFN_CreateColorTransformCCMCache>(module, "CreateColorTransformCCMCache");
  auto copy = Bind<PFN_CopyColorTransformHToM>(module, "CopyColorTransformHToM");
  auto remove = Bind<PFN_DeleteColorTransform>(module, "DeleteColorTransform");
  std::vector<uint8_t> image;
  if (!create || !copy || !remove) {
    error = "VDRKCMSC lacks the transform exports";
  } else if (HANDLE transform = create(&params, adjust1, adjust2, CCP_INPUT_CHANNELS, params.dwMode,
                                       cache.empty() ? nullptr : cache.c_str())) {
    DWORD size = 0;
    // This is a two-call pattern: the first call, with no buffer, reports the size; the second
    // fills the buffer. If the second call fails, or reports a different size, the image is
    // dropped.
    if (copy(transform, nullptr, &size) && size > 0) {
      image.resize(size);
      if (!copy(transform, image.data(), &size) || size != image.size()) image.clear();
    }
    // The transform is deleted whether or not its image was copied, and always before FreeLibrary,
    // so the handle never outlives the module that made it.
    remove(transform);
    // A failed or size-mismatched copy ends up here with the same message as a zero size.
    if (image.empty()) error = "VDRKCMSC gave no image";
  } else {
    error = "VDRKCMSC refused these settings (a value out of range, or a profile it cannot use)";
  }
  FreeLibrary(module);
  return image;
}

int RunTransform(const std::vector<std::string>& args) {
  std::string error;
  // --plain and the four flag options take no value. The output, resolution, profile, cache and
  // number options each take one.
  std::set<std::string> flags = {"--plain"};
  for (const FlagOption& option : kFlagOptions) flags.insert(option.option);
  std::set<std::string> valueOptions = {"--out", "--resolution", "--profile", "--cache"};
  valueOptions.insert(std::begin(kNumberOptions), std::end(kNumberOptions));
  auto parsed = ParseArguments(args, valueOptions, flags, error);
  if (!parsed) return Fail(kExitUsage, error);
  if (!parsed->positional.empty()) return Fail(kExitUsage, "unexpected argument '" + parsed->positional[0] + "'");
  const std::optional<std::string> out = parsed->Value("--out");
  if (!out) return Fail(kExitUsage, "--out FILE is required");

  // Zero-initialised, so every field left unset is zero, including the profile name and both
  // adjustments. Only cbSize and the fields below are filled in.
  COLORCACHEPARAMS params{};
  params.cbSize = sizeof params;
  // The resolution defaults to 600.
  const std::string resolution = parsed->Value("--resolution").value_or("600");
  const ResolutionName* chosen = nullptr;
  for (const ResolutionName& r : kResolutions) {
    if (resolution == r.name) chosen = &r;
  }
  if (!chosen) return Fail(kExitUsage, "--resolution is 300, 600 or 600x1200");
  params.dwResolutionX = chosen->x;
  params.dwResolutionY = chosen->y;
  params.dwOutputResolution = chosen->output;
  // --plain only clears CCP_COLOR_ADJUST. The flag options below are still ORed in.
  params.dwFlags = parsed->Flag("--plain") ? DWORD{0} : DWORD{CCP_COLOR_ADJUST};
  for (const FlagOption& option : kFlagOptions) {
    if (parsed->Flag(option.option)) params.dwFlags |= option.flags;
  }
  // A number option that is not given stays 0.
  long numbers[kNumberSlots] = {0, 0, 0, 0};
  for (int slot = 0; slot < kNumberSlots; ++slot) {
    const std::optional<std::string> text = parsed->Value(kNumberOptions[slot]);
    if (!text) continue;
    const std::optional<long> value = WholeNumber(*text);
    if (!value) return Fail(kExitUsage, std::string(kNumberOptions[slot]) + " needs a whole number");
    numbers[slot] = *value;
  }
  // The adjustments may be negative. Toner and mode go into DWORD fields, so negatives are
  // rejected before the cast.
  if (numbers[kToner] < 0 || numbers[kMode] < 0) return Fail(kExitUsage, "--toner and --mode are not negative");
  params.dwTonerLevel = static_cast<DWORD>(numbers[kToner]);
  params.dwMode = static_cast<DWORD>(numbers[kMode]);

  // The module, the profile and the cache file are on the root's drive.
  if (int status = UseRoot(true); status != kExitOk) return status;
  if (const std::optional<std::string> profile = parsed->Value("--profile")) {
    const std::u16string name = vdplatform::Utf8ToUtf16(*profile);
    // MAX_PATH is 260 and the length is counted in UTF-16 units. Keeping it below 260 leaves at
    // least one zero unit from the zero-initialisation as a terminator.
    if (name.empty() || name.size() >= MAX_PATH) return Fail(kExitUsage, "--profile needs a path shorter than 260");
    std::copy(name.begin(), name.end(), params.szOutputProfile);
  }
  // With no --cache this is empty, and BuildImage passes null instead.
  const std::u16string cache = vdplatform::Utf8ToUtf16(parsed->Value("--cache").value_or(""));

  const std::vector<uint8_t> image =
      BuildImage(params, static_cast<LONG>(numbers[kAdjust1]), static_cast<LONG>(numbers[kAdjust2]), cache, error);
  if (image.empty()) return Fail(kExitFailed, error);
  // The header below is read from the first sizeof(ColorTransformImage) bytes, so a shorter image
  // cannot be summarised.
  if (image.size() < sizeof(ColorTransformImage)) return Fail(kExitFailed, "VDRKCMSC gave an image too small to read");

  // An existing file is truncated. Write errors leave the stream failed, so a single check after
  // close covers both the write and the close.
  std::ofstream file(*out, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  file.close();
  if (!file) return Fail(kExitFailed, "cannot write " + *out);

  ColorTransformImage header;
  // The header is copied out instead of reinterpreting the vector's bytes, so its alignment does
  // not matter.
  std::memcpy(&header, image.data(), sizeof header);
  // The first ink-limit entry (0..255) becomes a percentage by integer division: 255 gives 100 and
  // 128 gives 50.
  std::printf("%s: %zu bytes, %u lookup stage(s), black mode %u, ink limit %u %%\n", out->c_str(), image.size(),
              header.stageCount, header.blackMode, header.inkLimitTable[0] * 100u / 255u);
  return kExitOk;
}

// Colours the check shows: name, red, green, blue (8-bit).
struct SampleColor {
  const char* name;
  uint8_t red, green, blue;
};
// Each sample is scaled to 16 bits for the module and scaled back for printing.
const SampleColor kSamples[] = {
    {"white", 255, 255, 255}, {"black", 0, 0, 0},  {"grey 50%", 128, 128, 128}, {"red", 255, 0, 0},
    {"green", 0, 255, 0},     {"blue", 0, 0, 255}, {"skin", 230, 180, 150},
};

int RunTransformCheck(const std::vector<std::string>& args) {
  std::string error;
  auto parsed = ParseArguments(args, {}, {}, error);
  if (!parsed) return Fail(kExitUsage, error);
  // Exactly one positional argument, the image file, is accepted.
  if (parsed->positional.size() != 1) return Fail(kExitUsage, "give one transform image file");
  const std::string& path = parsed->positional[0];
  const std::optional<std::vector<uint8_t>> read = ReadHostFile(path, HostFileKind::kTransformImage, error);
  if (!read) return Fail(kExitFailed, error);
  const std::vector<uint8_t>& image = *read;
  // The renderer checks the image's own size against the bytes it received before the colour
  // module reads further; so does this check.
  ColorTransformImage header;
  if (image.size() < sizeof header) return Fail(kExitFailed, path + " is too small to be a transform image");
  std::memcpy(&header, image.data(), sizeof header);
  // The stored size must match the file length exactly. A truncated or padded file is refused
  // before any module is loaded.
  if (header.totalSize != image.size()) {
    return Fail(kExitFailed, path + " says it holds " + std::to_string(header.totalSize) + " bytes but has " +
                                 std::to_string(image.size()));
  }
  // The root is set up only after the file has passed its own checks.
  if (int status = UseRoot(true); status != kExitOk) return status;

  HMODULE module = LoadLibraryW(InDriverFolder(u"VDRKCMSU.DLL").c_str());
  if (module == nullptr) return Fail(kExitFailed, "cannot load VDRKCMSU from the driver folder (run 'vdrx root init')");
  auto take = Bind<PFN_CopyColorTransformMToH>(module, "CopyColorTransformMToH");
  auto release = Bind<PFN_FreeColorTransform>(module, "FreeColorTransform");
  auto translate = Bind<PFN_TranslateColors>(module, "TranslateColors");
  if (!take || !release || !translate) {
    FreeLibrary(module);
    return Fail(kExitFailed, "VDRKCMSU lacks the transform exports");
  }
  // The module reads the image from `read`, which stays alive until the function returns.
  HANDLE transform = take(image.data());
  if (transform == nullptr) {
    FreeLibrary(module);
    return Fail(kExitFailed, "the colour module refused " + path);
  }
  constexpr size_t kCount = std::size(kSamples);
  // Zero-initialised, so every channel not set below starts at 0.
  COLOR input[kCount] = {}, output[kCount] = {};
  for (size_t i = 0; i < kCount; ++i) {
    // Multiplying by 257 maps 8 bits onto 16: 255 becomes 65535, 128 becomes 32896, and 0 stays 0.
    input[i].rgb = {static_cast<WORD>(kSamples[i].red * 257), static_cast<WORD>(kSamples[i].green * 257),
                    static_cast<WORD>(kSamples[i].blue * 257)};
  }
  // All seven samples are translated in one call, from RGB input to CMYK output.
  const BOOL translated = translate(transform, input, kCount, COLOR_RGB, output, COLOR_CMYK);
  // The transform and module are released before the result is checked, so the failure path needs
  // no cleanup.
  release(transform);
  FreeLibrary(module);
  if (!translated) return Fail(kExitFailed, "the colour module accepted " + path + " but could not translate colours");
  std::printf("%s: accepted by the colour module\n", path.c_str());
  for (size_t i = 0; i < kCount; ++i) {
    const CMYKCOLOR& c = output[i].cmyk;
    // Dividing by 257 maps each 16-bit channel back to 0..255: 65535 gives 255.
    std::printf("  %-8s R%3u G%3u B%3u -> C%3u M%3u Y%3u K%3u\n", kSamples[i].name, kSamples[i].red, kSamples[i].green,
                kSamples[i].blue, c.cyan / 257u, c.magenta / 257u, c.yellow / 257u, c.black / 257u);
  }
  return kExitOk;
}

// Registers "vdrx transform". The usage and help texts here are what the command prints for help.
const CommandRegistration kRegistration({
    {"transform"},
    "[--resolution 300|600|600x1200] [--plain] [--black-only] [--mono] [--special-media] [--matte]\n"
    "    [--toner PERCENT] [--adjust1 N] [--adjust2 N] [--mode 0|5] [--profile C:\\PATH.ICC]\n"
    "    [--cache C:\\PATH] --out FILE",
    "build a colour transform image with the driver's colour-module cache",
    "Built by VDRKCMSC of the root's driver folder. Colours are matched from sRGB to the printer's\n"
    "CMYK profile (the built-in one unless --profile names another on the root's C: drive);\n"
    "--plain skips matching. --adjust1/--adjust2 are lightness and saturation (-100..100), or\n"
    "brightness and contrast with --mono (-128..127). --toner saves that percentage of toner\n"
    "(0..90). --cache names a cache file on the root's drive that is reused while the settings\n"
    "stay the same. 'vdrx transform check FILE' shows whether the colour module takes the image.",
    RunTransform,
});

// Registers "vdrx transform check". A refusal returns kExitFailed through Fail.
const CommandRegistration kCheckRegistration({
    {"transform", "check"},
    "FILE",
    "hand a colour transform image to the colour module and show a few colours through it",
    "The image is given to VDRKCMSU of the root's driver folder as the renderer gives it; exit\n"
    "code 1 when the module refuses it.",
    RunTransformCheck,
});

}  // namespace
}  // namespace vdrx
