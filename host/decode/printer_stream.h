// The printer byte stream read back: the PJL job wrapper (job header, page setups, trailer) and
// the Rastix commands between them (media names, plane starts, plane data, end of page), checked
// against the command tables as they are read. Written apart from the renderer's writer on
// purpose: a fault in one must not be mirrored by the other. Reading stops at the first framing
// fault, which carries the byte offset where it was found; what was read before it is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vdrx::decode {

// The largest raster accepted in a plane start (far beyond any paper at 600 x 1200 dpi).
inline constexpr uint32_t kMaxRasterWidth = 16384;
inline constexpr uint32_t kMaxRasterHeight = 32768;
// Rastix blocks are this many raster lines.
inline constexpr uint32_t kBlockLines = 256;

// The job header: identity, security and the accounting and information lines as sent.
struct JobHeader {
  size_t offset = 0;
  std::string jobName;
  bool jobNameSeen = false;
  std::string jobType = "normal";       // normal, proof, secure or spool
  std::string jobTypeValue;             // the password line's value, or the spool mode
  std::vector<std::string> otherLines;  // accounting, job information, display message
};

// One block of SET commands and the language switch that follows it.
struct PageSetup {
  size_t offset = 0;
  bool reset = false;  // started with UEL and RESET (every setup but the job's first)
  std::vector<std::pair<std::string, std::string>> settings;  // SET name=value, in order sent
  bool enteredRastix = false;

  // The value of the last SET of `name`, if any.
  std::optional<std::string> Setting(const std::string& name) const;
};

struct PlaneStart {
  size_t offset = 0;
  uint32_t descriptor = 0;
  uint8_t planeCount = 0, planeNumber = 0;
  bool jbig = false;
  uint8_t resolutionCode = 0;  // 0x00 300 dpi, 0x11 600 dpi, 0x21 600 x 1200 dpi
  uint8_t planeCode = 0, side = 0;
  uint32_t width = 0, height = 0;
  uint8_t jbigHeader[20] = {};  // bytes 32..51: the plane's bi-level image header
};

// One plane data command: where its data bytes lie in the stream.
struct PlaneData {
  size_t offset = 0;  // of the command
  uint8_t plane = 0;
  size_t dataOffset = 0, dataLength = 0;
};

struct Page {
  size_t offset = 0;
  size_t setup = 0;  // index into Job::setups
  std::optional<std::string> mediaName;
  std::vector<PlaneStart> planes;  // in the order sent
  std::vector<PlaneData> data;     // in the order sent
  uint32_t endCode = 0;            // 0xFF print, 0x7F discard; 0 while open
  size_t endOffset = 0;
};

struct Job {
  JobHeader header;
  bool headerSeen = false;
  std::vector<PageSetup> setups;
  size_t options = 0;  // option commands
  std::vector<Page> pages;
  bool trailerSeen = false;
  std::string trailerName;
};

struct StreamFault {
  size_t offset = 0;
  std::string message;
};

struct StreamReading {
  Job job;
  std::optional<StreamFault> fault;
};

// Reads a whole printer byte stream. Never throws on bad input; the first fault ends reading.
StreamReading ReadPrinterStream(std::span<const uint8_t> stream);

// Names for the summary.
const char* PlaneName(uint8_t plane);                // cyan, magenta, yellow, black
const char* ResolutionName(uint8_t resolutionCode);  // "300", "600", "600x1200"

}  // namespace vdrx::decode
