// vdrx capabilities: what DeviceCapabilitiesW answers for a printer, in readable form or, with
// --raw, as the plain values. Topics: papers, bins, resolutions, or the scalar answers.
#include <cstdio>
#include <string>
#include <vector>

#include "host/commands/arguments.h"
#include "host/commands/command.h"
#include "host/commands/root.h"
#include "platform/base/unicode.h"
#include "platform/spooler/settings_module.h"

namespace vdrx {
namespace {

using vdplatform::Utf16ToUtf8;

// The scalar answers: index, label.
struct Scalar {
  WORD index;
  const char* label;
};
// ShowScalars queries and prints these in this order. With --raw each line holds the numeric index
// and the value.
const Scalar kScalars[] = {
    {DC_FIELDS, "fields"},
    {DC_MINEXTENT, "min extent"},
    {DC_MAXEXTENT, "max extent"},
    {DC_DUPLEX, "duplex"},
    {DC_SIZE, "size"},
    {DC_EXTRA, "extra"},
    {DC_VERSION, "version"},
    {DC_DRIVER, "driver"},
    {DC_TRUETYPE, "truetype"},
    {DC_ORIENTATION, "orientation"},
    {DC_COPIES, "copies"},
    {DC_EMF_COMPLIANT, "emf compliant"},
    {DC_COLLATE, "collate"},
    {DC_PRINTRATE, "print rate"},
    {DC_PRINTRATEUNIT, "print rate unit"},
    {DC_MEDIAREADY, "media ready"},
    {DC_STAPLE, "staple"},
    {DC_PRINTRATEPPM, "pages per minute"},
    {DC_COLORDEVICE, "colour"},
    {DC_NUP, "n-up"},
};

// Name lists come as fixed slots of `width` WCHARs. Entry i starts at slot i and runs to its first
// null.
std::string Name(const std::vector<WCHAR>& names, size_t i, size_t width) {
  return Utf16ToUtf8(std::u16string(names.data() + i * width));
}

// With no output buffer the call returns the answer itself or a count. A value of -1 means the
// query is not supported or failed.
int Count(const std::u16string& printer, WORD index) {
  return DeviceCapabilitiesW(printer.c_str(), u"", index, nullptr, nullptr);
}

int ShowPapers(const std::u16string& printer, bool raw) {
  const int count = Count(printer, DC_PAPERS);
  if (count < 0) return Fail(kExitFailed, "the driver gives no paper list");
  // Each buffer has one entry more than the reported count. Codes are WORDs, sizes POINTs, and
  // names 64-WCHAR slots.
  std::vector<WORD> codes(count + 1);
  std::vector<POINT> sizes(count + 1);
  std::vector<WCHAR> names((count + 1) * 64);
  DeviceCapabilitiesW(printer.c_str(), u"", DC_PAPERS, reinterpret_cast<LPWSTR>(codes.data()), nullptr);
  DeviceCapabilitiesW(printer.c_str(), u"", DC_PAPERSIZE, reinterpret_cast<LPWSTR>(sizes.data()), nullptr);
  DeviceCapabilitiesW(printer.c_str(), u"", DC_PAPERNAMES, names.data(), nullptr);
  for (int i = 0; i < count; ++i) {
    if (raw) {
      std::printf("%u %d %d %s\n", codes[i], static_cast<int>(sizes[i].x), static_cast<int>(sizes[i].y),
                  Name(names, i, 64).c_str());
    } else {
      // Paper sizes come in tenths of a millimetre, so 2100 x 2970 prints as 210.0 x 297.0 mm.
      std::printf("%5u  %6.1f x %6.1f mm  %s\n", codes[i], sizes[i].x / 10.0, sizes[i].y / 10.0,
                  Name(names, i, 64).c_str());
    }
  }
  if (!raw) std::printf("%d papers\n", count);
  return kExitOk;
}

int ShowBins(const std::u16string& printer, bool raw) {
  const int count = Count(printer, DC_BINS);
  if (count < 0) return Fail(kExitFailed, "the driver gives no source list");
  std::vector<WORD> codes(count + 1);
  // Bin names use 24-WCHAR slots.
  std::vector<WCHAR> names((count + 1) * 24);
  DeviceCapabilitiesW(printer.c_str(), u"", DC_BINS, reinterpret_cast<LPWSTR>(codes.data()), nullptr);
  DeviceCapabilitiesW(printer.c_str(), u"", DC_BINNAMES, names.data(), nullptr);
  for (int i = 0; i < count; ++i) {
    if (raw) {
      std::printf("%u %s\n", codes[i], Name(names, i, 24).c_str());
    } else {
      // Codes from 512 up get the paper-type mark.
      std::printf("%5u  %s%s\n", codes[i], Name(names, i, 24).c_str(), codes[i] >= 512 ? "  (paper type)" : "");
    }
  }
  if (!raw) std::printf("%d sources\n", count);
  return kExitOk;
}

int ShowScalars(const std::u16string& printer, bool raw) {
  for (const Scalar& scalar : kScalars) {
    const int value = Count(printer, scalar.index);
    if (raw) {
      std::printf("%u %d\n", scalar.index, value);
      continue;
    }
    // Only -1 reads as not supported; any other value, 0 included, is printed as a number.
    std::string text = value == -1 ? "not supported" : std::to_string(value);
    if ((scalar.index == DC_MINEXTENT || scalar.index == DC_MAXEXTENT) && value != -1) {
      const auto packed = static_cast<DWORD>(value);
      char extent[48];
      // Width is in the low 16 bits and length in the high 16, both in tenths of a millimetre.
      // Width 2100 and length 2970 print as 210.0 x 297.0 mm.
      std::snprintf(extent, sizeof extent, "%.1f x %.1f mm", (packed & 0xFFFF) / 10.0, (packed >> 16) / 10.0);
      text = extent;
    }
    // For media ready the number is replaced by the first name in a 128-WCHAR buffer, read up to
    // its first null. The buffer starts zeroed, so if the driver writes nothing the text is empty.
    if (scalar.index == DC_MEDIAREADY) {
      std::vector<WCHAR> name(64 * 2);
      DeviceCapabilitiesW(printer.c_str(), u"", DC_MEDIAREADY, name.data(), nullptr);
      text = Utf16ToUtf8(std::u16string(name.data()));
    }
    std::printf("%-17s %s\n", scalar.label, text.c_str());
  }
  return kExitOk;
}

int RunCapabilities(const std::vector<std::string>& args) {
  std::string error;
  // --printer takes a value and --raw is a flag. Any other word starting with '-' is a usage
  // error.
  auto parsed = ParseArguments(args, {"--printer"}, {"--raw"}, error);
  if (!parsed) return Fail(kExitUsage, error);
  const auto printerName = parsed->Value("--printer");
  if (!printerName) return Fail(kExitUsage, "'capabilities' needs --printer NAME");
  if (parsed->positional.size() > 1) return Fail(kExitUsage, "'capabilities' takes at most one topic");
  // No topic means all, which prints the scalar answers.
  const std::string topic = parsed->positional.empty() ? "all" : parsed->positional[0];
  if (topic != "all" && topic != "papers" && topic != "bins" && topic != "resolutions") {
    return Fail(kExitUsage, "unknown topic '" + topic + "' (papers, bins, resolutions or all)");
  }
  // A non-OK status from UseRoot ends the command with that status before any printer is queried.
  if (int status = UseRoot(true); status != kExitOk) return status;
  const std::u16string printer = vdplatform::Utf8ToUtf16(*printerName);
  const bool raw = parsed->Flag("--raw");
  // DC_SIZE serves as a probe. A printer answering 0 or -1 is reported as not answering, whatever
  // the topic.
  if (Count(printer, DC_SIZE) <= 0) return Fail(kExitFailed, "no printer '" + *printerName + "' that answers");
  if (topic == "papers") return ShowPapers(printer, raw);
  if (topic == "bins") return ShowBins(printer, raw);
  if (topic == "resolutions") {
    const int count = Count(printer, DC_ENUMRESOLUTIONS);
    // Only the count is printed; the resolution list itself is never requested.
    std::printf(raw ? "%d\n" : "resolutions: %d (the driver does not list them)\n", count);
    return kExitOk;
  }
  return ShowScalars(printer, raw);
}

// This object is built at start-up and adds the command to the table under the word
// "capabilities".
const CommandRegistration kRegistration({
    {"capabilities"},
    "--printer NAME [papers|bins|resolutions|all] [--raw]",
    "show what DeviceCapabilities answers for a printer",
    "papers: code, size and name of every paper; bins: sources and paper types; all (the default):\n"
    "every other answer. --raw prints the plain values.",
    RunCapabilities,
});

}  // namespace
}  // namespace vdrx
