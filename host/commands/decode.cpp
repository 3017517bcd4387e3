// vdrx decode FILE: reads a printer byte stream back and says what the printer would receive:
// the job header, each page setup, each page with its planes, blocks, end code and ink coverage;
// optionally pictures of the pages (PNG) and of single planes (PNG or PBM). Stops at the first
// framing fault with its byte offset and a non-zero exit.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/commands/arguments.h"
#include "host/commands/command.h"
#include "host/commands/host_file.h"
#include "host/decode/page_picture.h"
#include "host/decode/plane_decoder.h"
#include "host/decode/printer_stream.h"

namespace vdrx {
namespace {

using namespace vdrx::decode;

// The largest stream read (an uncompressed A3 page at 600 x 1200 dpi is about 80 MB).
constexpr size_t kMaxStreamBytes = size_t{1} << 30;

const char* SideName(uint8_t side) {
  // Side codes 0, 1 and 2 index the names, and any larger code shows as unknown.
  static const char* const kNames[] = {"simplex", "front", "back"};
  return side < 3 ? kNames[side] : "unknown";
}

std::string Join(const std::vector<std::string>& parts, const char* between) {
  std::string joined;
  // The separator goes only between parts: {"a","b"} with ", " gives "a, b", and no parts give an
  // empty string.
  for (const std::string& part : parts) joined += (joined.empty() ? "" : between) + part;
  return joined;
}

// The values of every SET whose name starts with `prefix`, "NAME=VALUE" each.
std::vector<std::string> SettingsStartingWith(const PageSetup& setup, const std::string& prefix) {
  std::vector<std::string> found;
  for (const auto& [name, value] : setup.settings) {
    // The prefix is cut from the name, so with prefix ZAVMEDIATYPEINTRAY a setting
    // ZAVMEDIATYPEINTRAY2=X becomes 2=X, which PrintSetup shows as tray 2=X.
    if (name.rfind(prefix, 0) == 0) found.push_back(name.substr(prefix.size()) + "=" + value);
  }
  return found;
}

void PrintHeader(const Job& job) {
  // A stream in which no header was seen prints no job line.
  if (!job.headerSeen) return;
  const JobHeader& header = job.header;
  std::printf("job: name \"%s\", type %s", header.jobName.c_str(), header.jobType.c_str());
  if (!header.jobTypeValue.empty()) std::printf(" (%s)", header.jobTypeValue.c_str());
  std::printf("\n");
  for (const std::string& line : header.otherLines) std::printf("  %s\n", line.c_str());
}

void PrintSetup(const PageSetup& setup, size_t number) {
  // Absent settings print as a dash.
  auto value = [&](const char* name) { return setup.Setting(name).value_or("-"); };
  std::string paper = value("PAPER");
  // The size in millimetres is added only when both dimensions are present.
  if (auto x = setup.Setting("ZAVXDIMENSIONMILLIMETER"), y = setup.Setting("ZAVYDIMENSIONMILLIMETER"); x && y) {
    paper += " (" + *x + " x " + *y + " mm)";
  }
  // With no paper-feed setting, the source reads automatic.
  std::string source = setup.Setting("ZAVPAPERFEED").value_or("automatic");
  if (auto manual = setup.Setting("MANUALFEED")) source += ", manual feed " + *manual;
  std::vector<std::string> media = SettingsStartingWith(setup, "ZAVMEDIATYPEINTRAY");
  std::vector<std::string> weight = SettingsStartingWith(setup, "ZAVMEDIAINTRAY");
  std::printf(
      "setup %zu at byte %zu: paper %s, copies %s (QTY %s), duplex %s, resolution %s, "
      "source %s, media %s, weight %s\n",
      number, setup.offset, paper.c_str(), value("COPIES").c_str(), value("QTY").c_str(), value("DUPLEX").c_str(),
      value("RESOLUTION").c_str(), source.c_str(), media.empty() ? "-" : ("tray " + Join(media, ", tray ")).c_str(),
      weight.empty() ? "-" : ("tray " + Join(weight, ", tray ")).c_str());
  std::vector<std::string> rest;
  // Settings whose names start with any of these prefixes already appear in the summary line. Only
  // the other settings are listed after "also".
  static const char* const kShown[] = {"PAPER",
                                       "ZAVXDIMENSIONMILLIMETER",
                                       "ZAVYDIMENSIONMILLIMETER",
                                       "COPIES",
                                       "QTY",
                                       "DUPLEX",
                                       "RESOLUTION",
                                       "ZAVPAPERFEED",
                                       "MANUALFEED",
                                       "ZAVMEDIATYPEINTRAY",
                                       "ZAVMEDIAINTRAY"};
  for (const auto& [name, settingValue] : setup.settings) {
    bool shown = false;
    for (const char* prefix : kShown) shown = shown || name.rfind(prefix, 0) == 0;
    if (!shown) rest.push_back(name + "=" + settingValue);
  }
  if (!rest.empty()) std::printf("  also %s\n", Join(rest, ", ").c_str());
}

struct PictureOptions {
  std::optional<std::filesystem::path> pngDir, pbmDir;
  bool planesAlone = false;
  // Pictures are wanted when either folder was given. --planes on its own draws nothing.
  bool Wanted() const { return pngDir || pbmDir; }
};

std::string PageFileName(size_t number, const char* plane, const char* extension) {
  // Numbers are zero-padded to three digits, so the cyan plane of page 7 gives page-007-cyan.png.
  char name[64];
  if (plane) {
    std::snprintf(name, sizeof name, "page-%03zu-%s.%s", number, plane, extension);
  } else {
    std::snprintf(name, sizeof name, "page-%03zu.%s", number, extension);
  }
  return name;
}

// Decodes, summarises and draws one page; a failure message (with its offset) when a plane
// does not decode.
std::optional<std::string> ShowPage(std::span<const uint8_t> stream, const Page& page, size_t number,
                                    const PictureOptions& pictures) {
  // Requires at least one plane. The summary's plane count, resolution, size and side are taken
  // from the first plane.
  const PlaneStart& first = page.planes.front();
  // End code 0xFF marks a printed page, and any other end code means the page was discarded.
  const bool printed = page.endCode == 0xFF;
  std::vector<PlaneBitmap> planes;
  std::string coverage, areas;
  for (size_t i = 0; i < page.planes.size(); ++i) {
    PlaneFault fault;
    // The fourth argument is true only when pictures are wanted for a printed page.
    std::optional<PlaneBitmap> plane = DecodePlane(stream, page, i, pictures.Wanted() && printed, fault);
    if (!plane) {
      // A decode fault fails the command for a printed page, with its byte offset. For a discarded
      // page it is only noted in the summary, and the planes decoded so far are dropped.
      if (printed)
        return "byte " + std::to_string(fault.offset) + ": page " + std::to_string(number) + ": " + fault.message;
      coverage = " (not decoded: " + fault.message + ")";
      planes.clear();
      break;
    }
    char part[48];
    // The low two bits of the plane number pick the letter, from 0 for C to 3 for K. The first
    // part opens with "; ink" and later ones with a comma, e.g. "; ink C 12.50%, M 3.00%".
    std::snprintf(part, sizeof part, "%s %c %.2f%%", coverage.empty() ? "; ink" : ",", "CMYK"[plane->planeNumber & 3],
                  plane -> CoveragePercent());
    coverage += part;
    // Where the plane's ink lies, in percent of the raster from its top left corner. The stream
    // names no binding edge; a long-edge back side is sent turned by 180 degrees against its
    // front, a short-edge one is not, and the ink areas show which.
    if (plane->inkPixels > 0 && plane->width > 0 && plane->height > 0) {
      // Rounds to the nearest percent. Right and bottom are inclusive pixel indexes, so one is
      // added: ink in columns 0 to 99 of a width of 200 gives 0%..50%.
      auto percent = [](uint32_t at, uint32_t size) { return static_cast<int>(100.0 * at / size + 0.5); };
      char area[96];
      std::snprintf(area, sizeof area, "%s%c x %d%%..%d%%, y %d%%..%d%%", areas.empty() ? "" : "; ",
                    "CMYK"[plane->planeNumber & 3], percent(plane->inkLeft, plane->width),
                    percent(plane->inkRight + 1, plane->width), percent(plane->inkTop, plane->height),
                    percent(plane->inkBottom + 1, plane->height));
      areas += area;
    }
    planes.push_back(std::move(*plane));
  }
  // page.setup is a zero-based index into the setups, shown one-based to match the setup numbers.
  std::printf("page %zu at byte %zu: setup %zu, media %s, %u plane%s %s, %s dpi, %u x %u, %s, %s (0x%02X)%s\n", number,
              page.offset, page.setup + 1, page.mediaName ? ("\"" + *page.mediaName + "\"").c_str() : "-",
              first.planeCount, first.planeCount == 1 ? "" : "s", first.jbig ? "JBIG" : "uncompressed",
              ResolutionName(first.resolutionCode), first.width, first.height, SideName(first.side),
              printed ? "printed" : "discarded", page.endCode, coverage.c_str());
  if (!areas.empty()) std::printf("  ink areas: %s\n", areas.c_str());
  for (size_t i = 0; i < page.planes.size(); ++i) {
    const PlaneStart& start = page.planes[i];
    size_t commands = 0, bytes = 0;
    // Counts this plane's data commands and bytes by matching plane numbers across all of the
    // page's data.
    for (const PlaneData& data : page.data) {
      if (data.plane != start.planeNumber) continue;
      ++commands;
      bytes += data.dataLength;
    }
    std::printf("  %s at byte %zu: descriptor 0x%08X, plane code 0x%02X, side %u, %zu %s (%zu bytes)\n",
                PlaneName(start.planeNumber), start.offset, start.descriptor, start.planeCode, start.side, commands,
                start.jbig ? "data commands" : "blocks", bytes);
  }
  // Pictures are drawn only for printed pages whose planes all decoded.
  if (!printed || planes.empty()) return std::nullopt;
  // A line merge of 2 is passed for resolution code 0x21, and 1 for every other code.
  const uint32_t lineMerge = first.resolutionCode == 0x21 ? 2 : 1;
  if (pictures.pngDir) {
    const std::filesystem::path path = *pictures.pngDir / PageFileName(number, nullptr, "png");
    if (!WritePng(path, ComposePage(planes, lineMerge))) return "cannot write " + path.string();
    if (pictures.planesAlone) {
      for (const PlaneBitmap& plane : planes) {
        const std::filesystem::path planePath =
            *pictures.pngDir / PageFileName(number, PlaneName(plane.planeNumber), "png");
        // Each plane alone is composed with the same line merge as the whole page.
        if (!WritePng(planePath, ComposePage({plane}, lineMerge))) return "cannot write " + planePath.string();
      }
    }
  }
  if (pictures.pbmDir) {
    for (const PlaneBitmap& plane : planes) {
      const std::filesystem::path path = *pictures.pbmDir / PageFileName(number, PlaneName(plane.planeNumber), "pbm");
      // PBM files are written from each plane's bitmap directly, without composing.
      if (!WritePbm(path, plane)) return "cannot write " + path.string();
    }
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> PictureFolder(const std::optional<std::string>& option, std::string& error) {
  if (!option) return std::nullopt;
  std::error_code code;
  // The folder is made if it is missing. A failure only sets error and the path is still returned,
  // so the caller checks error once for both folders.
  std::filesystem::create_directories(*option, code);
  if (!std::filesystem::is_directory(*option, code)) error = "cannot make the folder " + *option;
  return std::filesystem::path(*option);
}

int RunDecode(const std::vector<std::string>& args) {
  std::string error;
  auto parsed = ParseArguments(args, {"--png", "--pbm"}, {"--planes"}, error);
  if (!parsed) return Fail(kExitUsage, error);
  if (parsed->positional.size() != 1) return Fail(kExitUsage, "give one printer stream file (see vdrx decode --help)");
  // --planes affects only PNG output, so it is refused without --png.
  if (parsed->Flag("--planes") && !parsed->Value("--png")) return Fail(kExitUsage, "--planes needs --png DIR");
  const std::string& name = parsed->positional[0];
  // Files larger than 1 GiB are refused instead of being read whole.
  std::optional<std::vector<uint8_t>> stream = ReadHostFileUpTo(name, kMaxStreamBytes, error);
  if (!stream) return Fail(kExitFailed, error);
  PictureOptions pictures;
  pictures.pngDir = PictureFolder(parsed->Value("--png"), error);
  pictures.pbmDir = PictureFolder(parsed->Value("--pbm"), error);
  pictures.planesAlone = parsed->Flag("--planes");
  if (!error.empty()) return Fail(kExitFailed, error);

  // Reading keeps the pages and setups found before a fault. They are shown first, and the fault
  // is reported afterwards.
  const StreamReading reading = ReadPrinterStream(*stream);
  const Job& job = reading.job;
  // An empty file ends with success before any of the reading's output is printed.
  if (stream->empty()) {
    std::printf("%s: empty stream (a job without printed pages)\n", name.c_str());
    return kExitOk;
  }
  PrintHeader(job);
  size_t setupsShown = 0, printed = 0;
  for (size_t p = 0; p < job.pages.size(); ++p) {
    const Page& page = job.pages[p];
    // Each setup is printed just before the first page that uses it, so a setup first used by page
    // 3 appears after page 2. Setups used by no page follow at the end.
    while (setupsShown <= page.setup && setupsShown < job.setups.size()) {
      PrintSetup(job.setups[setupsShown], setupsShown + 1);
      ++setupsShown;
    }
    // End code 0 marks the page the fault interrupted, and neither it nor any later page is shown.
    if (page.endCode == 0) break;  // cut short by the fault below
    if (std::optional<std::string> failure = ShowPage(*stream, page, p + 1, pictures)) {
      return Fail(kExitFailed, name + ": " + *failure);
    }
    // Only 0xFF pages count as printed. The trailer counts every other page as discarded.
    printed += page.endCode == 0xFF;
  }
  for (; setupsShown < job.setups.size(); ++setupsShown) PrintSetup(job.setups[setupsShown], setupsShown + 1);
  // A stream fault fails the command only after everything read before it has been printed.
  if (reading.fault) {
    return Fail(kExitFailed, name + ": byte " + std::to_string(reading.fault->offset) + ": " + reading.fault->message);
  }
  // The option count is printed only when it is nonzero.
  if (job.options) std::printf("option commands: %zu\n", job.options);
  std::printf("trailer: EOJ NAME \"%s\"; %zu page%s (%zu printed, %zu discarded)\n", job.trailerName.c_str(),
              job.pages.size(), job.pages.size() == 1 ? "" : "s", printed, job.pages.size() - printed);
  return kExitOk;
}

// Registered during static initialisation as the one-word command decode.
const CommandRegistration kRegistration({
    {"decode"},
    "FILE [--png DIR] [--pbm DIR] [--planes]",
    "read a printer byte stream back: job, page setups, planes, ink; pictures of the pages",
    "Reads the PJL job wrapper and the Rastix commands of FILE and prints the job header, every\n"
    "page setup (paper, copies, duplex, resolution, source, media) and every page (planes with\n"
    "their descriptors, plane codes and sides, block counts, end code, ink coverage per plane and\n"
    "the area each plane's ink lies in: a long-edge back side is turned by 180 degrees against its\n"
    "front).\n"
    "Stops at the first framing fault with its byte offset and exit code 1.\n"
    "  --png DIR   one picture per printed page as toner looks on white paper (page-001.png ...);\n"
    "              600 x 1200 dpi pages are shown at their true aspect\n"
    "  --planes    with --png, also each plane alone (page-001-cyan.png ...)\n"
    "  --pbm DIR   each plane as a PBM bitmap (page-001-black.pbm ...)",
    RunDecode,
});

}  // namespace
}  // namespace vdrx
