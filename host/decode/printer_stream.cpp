// Reading the printer byte stream: a small state machine over the bytes. In PJL state it reads
// lines (UEL switches in, "ENTER LANGUAGE=RASTIX" switches out); in Rastix state it reads
// length-prefixed commands until UEL. Every command length and fixed field is checked before
// the command is taken, and the page's order (media name, plane starts, data, end) is enforced.
#include "host/decode/printer_stream.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace vdrx::decode {
namespace {

// sizeof counts the terminating NUL, so kUelLength is the sequence's 9 bytes.
constexpr char kUel[] = "\x1b%-12345X";
constexpr size_t kUelLength = sizeof kUel - 1;
// ReadPjlLine faults on the byte that would make a line longer than this.
constexpr size_t kLongestPjlLine = 1024;

// Rastix command codes and their fixed lengths (0: the length depends on the data).
enum : uint32_t {
  kPlaneStart = 0,
  kPlaneData = 1,
  kMediaName = 2,
  kOption = 3,
  // A page ended with 0x7F is not held to the whole-plane checks of TakeEndOfPage.
  kEndOfPageDiscard = 0x7F,
  kEndOfPage = 0xFF,
};
// Lengths count the whole command, its 8-byte length and code included.
constexpr uint32_t kPlaneStartLength = 52;
constexpr uint32_t kPlaneDataHeaderLength = 20;
constexpr uint32_t kMediaNameHeaderLength = 16;
constexpr uint32_t kOptionLength = 16;
constexpr uint32_t kEndOfPageLength = 8;
constexpr size_t kLongestMediaName = 23;

// Plane codes by resolution: cyan, magenta, yellow, black of a four-plane page, black of a
// one-plane page.
struct PlaneCodeRow {
  // Matched against the low byte of a plane start's descriptor.
  uint8_t resolutionCode;
  uint8_t codes[4];
  uint8_t onePlaneBlack;
};
// TakePlaneStart checks each plane code here: resolution 0x21, four planes, plane 2 expects 0x0C;
// a one-plane page at 0x11 expects 0x10.
constexpr PlaneCodeRow kPlaneCodes[] = {
    {0x00, {0x0D, 0x0D, 0x10, 0x14}, 0x10},
    {0x11, {0x0D, 0x0D, 0x10, 0x14}, 0x10},
    {0x21, {0x14, 0x14, 0x0C, 0x14}, 0x0C},
};

// Reads four bytes, most significant first; every caller has checked that four bytes are left in
// the command.
uint32_t BigEndian32(const uint8_t* bytes) {
  return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}

// At least two uppercase hex digits: 5 prints as 0x05, 0x10000048 in full, and 16 bytes hold any
// uint32_t.
std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

// rfind starting at position 0 only finds a match at the very start.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The text between the first and the last double quote of a line, if it has two.
std::optional<std::string> Quoted(const std::string& line) {
  // With a single quote open equals close and nothing is returned; for NAME="a"b" the text is a"b.
  const size_t open = line.find('"');
  const size_t close = line.rfind('"');
  if (open == std::string::npos || close == open) return std::nullopt;
  return line.substr(open + 1, close - open - 1);
}

class StreamReader {
 public:
  // Keeps only a view, so the stream bytes must outlive the reader.
  explicit StreamReader(std::span<const uint8_t> stream) : bytes_(stream) {}

  // Each pass reads one UEL, PJL line or Rastix command, or leaves Rastix state; the loop stops at
  // the first fault or at the stream's end, where Finish judges the state reached.
  StreamReading Read() {
    if (bytes_.empty()) return std::move(reading_);  // a document without printed pages
    if (!AtUel()) return Fault(0, "the stream does not start with the UEL sequence");
    while (!reading_.fault) {
      if (at_ == bytes_.size()) return Finish();
      if (inRastix_) {
        if (AtUel()) {
          // A page still open when UEL arrives is an error; otherwise the reader drops back to PJL
          // state and the next pass takes the UEL there.
          if (OpenPage()) return Fault(at_, "PJL begins inside page " + std::to_string(job().pages.size()));
          inRastix_ = false;
          continue;
        }
        ReadCommand();
      } else {
        if (AtUel()) {
          ReadUel();
          continue;
        }
        ReadPjlLine();
      }
    }
    return std::move(reading_);
  }

 private:
  Job& job() { return reading_.job; }
  // Checks the length first so memcmp never reads past the end.
  bool AtUel() const {
    return bytes_.size() - at_ >= kUelLength && std::memcmp(bytes_.data() + at_, kUel, kUelLength) == 0;
  }
  // End codes are 0x7F or 0xFF, so endCode 0 marks the last page as not ended yet.
  Page* OpenPage() {
    if (job().pages.empty() || job().pages.back().endCode != 0) return nullptr;
    return &job().pages.back();
  }
  // Moves the reading out, so its result must be returned at once, as every caller does.
  StreamReading Fault(size_t offset, std::string message) {
    reading_.fault = StreamFault{offset, std::move(message)};
    return std::move(reading_);
  }
  // Leaves the reading in place; Read's loop stops at its next check.
  void SetFault(size_t offset, std::string message) { reading_.fault = StreamFault{offset, std::move(message)}; }

  // Only PJL state, after an EOJ line and the UEL that closes it, ends the stream well.
  StreamReading Finish() {
    if (inRastix_) {
      if (OpenPage()) return Fault(at_, "the stream ends inside page " + std::to_string(job().pages.size()));
      return Fault(at_, "the stream ends in the Rastix data, without the job trailer");
    }
    if (!job().trailerSeen || !trailerClosed_) return Fault(at_, "the stream ends before the job trailer is complete");
    return std::move(reading_);
  }

  // UEL: the end of the trailer, or the start of a PJL block ("@PJL" CR LF follows).
  void ReadUel() {
    const size_t uelAt = at_;
    at_ += kUelLength;
    // After the trailer the UEL closes the job and must be the stream's last bytes.
    if (job().trailerSeen) {
      trailerClosed_ = true;
      if (at_ != bytes_.size()) SetFault(at_, "bytes follow the job trailer");
      return;
    }
    static constexpr char kEnter[] = "@PJL\r\n";
    // The size is checked before memcmp so a short tail is a fault rather than a read past the
    // end.
    if (bytes_.size() - at_ < sizeof kEnter - 1 || std::memcmp(bytes_.data() + at_, kEnter, sizeof kEnter - 1) != 0) {
      SetFault(at_, "UEL is not followed by \"@PJL\" CR LF");
      return;
    }
    at_ += sizeof kEnter - 1;
    if (uelAt == 0) job().header.offset = 0;
  }

  // Lines end at LF and CR is allowed only right before LF, so "@PJL\r\n" gives "@PJL" and a lone
  // CR is a bad byte.
  void ReadPjlLine() {
    const size_t lineAt = at_;
    std::string line;
    for (;;) {
      if (at_ == bytes_.size()) return SetFault(lineAt, "the stream ends inside a PJL line");
      const uint8_t c = bytes_[at_++];
      if (c == '\n') break;
      if (c == '\r' && at_ < bytes_.size() && bytes_[at_] == '\n') continue;
      // Job names and job information are text in UTF-8 or the ANSI code page: bytes from 0x80
      // belong to it; control characters never do.
      if (c < 0x20 || c == 0x7F) return SetFault(at_ - 1, "byte " + Hex(c) + " inside a PJL line");
      // Checked before the push, so 1024 bytes pass and the 1025th faults.
      if (line.size() == kLongestPjlLine) return SetFault(lineAt, "a PJL line runs past 1024 bytes");
      line.push_back(static_cast<char>(c));
    }
    TakePjlLine(lineAt, line);
  }

  // The last setup until its ENTER LANGUAGE line; after that a new setup must open with RESET.
  PageSetup* OpenSetup() {
    if (job().setups.empty() || job().setups.back().enteredRastix) return nullptr;
    return &job().setups.back();
  }

  void TakePjlLine(size_t lineAt, const std::string& line) {
    if (line != "@PJL" && !StartsWith(line, "@PJL "))
      return SetFault(lineAt, "expected a PJL line, found \"" + line + "\"");
    // Five is the length of "@PJL "; a bare "@PJL" gives an empty command, which is skipped.
    const std::string command = line.size() > 5 ? line.substr(5) : std::string();
    if (command.empty()) return;
    if (job().trailerSeen) return SetFault(lineAt, "a PJL line follows the job trailer");
    if (StartsWith(command, "SET ")) {
      const size_t equals = command.find('=');
      if (equals == std::string::npos) return SetFault(lineAt, "SET without a value: \"" + line + "\"");
      PageSetup* setup = OpenSetup();
      // The first SET opens the first setup itself; later setups need a RESET before their SET
      // lines.
      if (!setup) {
        if (!job().setups.empty()) return SetFault(lineAt, "a page setup after the first does not begin with RESET");
        job().setups.push_back(PageSetup{lineAt});
        setup = &job().setups.back();
      }
      // The key runs from after "SET " to the first '=': "SET A=B=C" gives key A and value B=C,
      // with spaces left untrimmed.
      setup->settings.emplace_back(command.substr(4, equals - 4), command.substr(equals + 1));
      return;
    }
    if (command == "RESET") {
      if (OpenSetup()) return SetFault(lineAt, "RESET inside a page setup");
      job().setups.push_back(PageSetup{lineAt, true});
      return;
    }
    if (command == "ENTER LANGUAGE=RASTIX") {
      PageSetup* setup = OpenSetup();
      // A setup with no SET line cannot enter Rastix; the flag closes the setup for OpenSetup.
      if (!setup || setup->settings.empty()) return SetFault(lineAt, "the language switch comes without a page setup");
      setup->enteredRastix = true;
      inRastix_ = true;
      return;
    }
    if (StartsWith(command, "EOJ")) {
      if (OpenSetup()) return SetFault(lineAt, "the job trailer comes inside a page setup");
      job().trailerSeen = true;
      // The trailer name is empty when EOJ has no quoted text.
      job().trailerName = Quoted(command).value_or("");
      return;
    }
    // The job header's lines come before the first page setup.
    if (!job().setups.empty()) return SetFault(lineAt, "\"" + line + "\" after the page setups began");
    JobHeader& header = job().header;
    job().headerSeen = true;
    if (StartsWith(command, "JOB NAME")) {
      const std::optional<std::string> name = Quoted(command);
      if (!name) return SetFault(lineAt, "the job name is not quoted");
      header.jobName = *name;
      header.jobNameSeen = true;
    } else if (StartsWith(command, "ZAVPROOF PASSWORD=")) {
      header.jobType = "proof";
      // 18, 19 and 14 are the lengths of the matched prefixes; a later job type line replaces an
      // earlier one.
      header.jobTypeValue = command.substr(18);
    } else if (StartsWith(command, "ZAVSECURE PASSWORD=")) {
      header.jobType = "secure";
      header.jobTypeValue = command.substr(19);
    } else if (StartsWith(command, "ZAVSPOOL MODE=")) {
      header.jobType = "spool";
      header.jobTypeValue = command.substr(14);
    } else if (StartsWith(command, "RDYMSG") || StartsWith(command, "ZAVJOBACCOUNTJOB") ||
               StartsWith(command, "ZAVAUXJOBINFO")) {
      header.otherLines.push_back(command);
    } else {
      SetFault(lineAt, "unknown PJL command \"" + line + "\"");
    }
  }

  // A command is 8 header bytes, big-endian length then code, with the length covering the header;
  // length, code and fixed size are all checked before at_ moves past the whole command.
  void ReadCommand() {
    const size_t commandAt = at_;
    const size_t left = bytes_.size() - at_;
    if (left < 8)
      return SetFault(commandAt, "a Rastix command header is cut short (" + std::to_string(left) + " bytes left)");
    const uint8_t* command = bytes_.data() + at_;
    const uint32_t length = BigEndian32(command);
    const uint32_t code = BigEndian32(command + 4);
    // Under 8 bytes the header itself would not fit and at_ would not move past it.
    if (length < 8) return SetFault(commandAt, "a Rastix command claims " + std::to_string(length) + " bytes");
    if (length > left) {
      return SetFault(commandAt, "a Rastix command of " + std::to_string(length) + " bytes runs past the end (" +
                                     std::to_string(left) + " bytes left)");
    }
    std::optional<uint32_t> fixedLength;
    switch (code) {
      case kPlaneStart:
        fixedLength = kPlaneStartLength;
        break;
      case kOption:
        fixedLength = kOptionLength;
        break;
      case kEndOfPage:
      case kEndOfPageDiscard:
        fixedLength = kEndOfPageLength;
        break;
      case kPlaneData:
      case kMediaName:
        break;
      default:
        return SetFault(commandAt, "unknown Rastix command code " + Hex(code));
    }
    if (fixedLength && length != *fixedLength) {
      return SetFault(commandAt, "Rastix command " + Hex(code) + " is " + std::to_string(length) + " bytes, not " +
                                     std::to_string(*fixedLength));
    }
    // at_ moves before the command is taken, so a Take method that sets a fault still leaves the
    // reader past the command.
    at_ += length;
    switch (code) {
      case kPlaneStart:
        return TakePlaneStart(commandAt, command);
      case kPlaneData:
        return TakePlaneData(commandAt, command, length);
      case kMediaName:
        return TakeMediaName(commandAt, command, length);
      case kOption:
        return TakeOption(commandAt, command);
      // Only the two end-of-page codes reach here, since the first switch faulted on any other
      // code.
      default:
        return TakeEndOfPage(commandAt, code);
    }
  }

  // The open page, opening a new one when none is.
  Page& PageForHeader(size_t offset) {
    // A new page records the index of the latest page setup.
    if (Page* page = OpenPage()) return *page;
    job().pages.push_back(Page{offset, job().setups.size() - 1});
    return job().pages.back();
  }

  void TakeMediaName(size_t at, const uint8_t* command, uint32_t length) {
    if (length < kMediaNameHeaderLength) return SetFault(at, "a media name command shorter than its header");
    const uint32_t count = BigEndian32(command + 8), nameLength = BigEndian32(command + 12);
    // The count must be 1 and the name length must fill the rest: a 22-byte command carries a
    // 6-character name.
    if (count != 1 || nameLength != length - kMediaNameHeaderLength) {
      return SetFault(at, "a media name command's fields do not match its length");
    }
    if (nameLength < 1 || nameLength > kLongestMediaName) {
      return SetFault(at, "a media name of " + std::to_string(nameLength) + " characters (1 to 23 allowed)");
    }
    std::string name(reinterpret_cast<const char*>(command + 16), nameLength);
    for (char c : name) {
      if (c < 0x20 || c > 0x7E) return SetFault(at, "a media name holds a byte that is not printable ASCII");
    }
    Page& page = PageForHeader(at);
    // The media name may only open a page, once, before any plane start.
    if (page.mediaName || !page.planes.empty()) return SetFault(at, "a media name inside a page that already began");
    page.mediaName = std::move(name);
  }

  void TakeOption(size_t at, const uint8_t* command) {
    // Options are only counted, and only between pages.
    if (BigEndian32(command + 8) != 4 || BigEndian32(command + 12) != 0) {
      return SetFault(at, "an option command's fields are not 4, 0");
    }
    if (OpenPage()) return SetFault(at, "an option command inside a page");
    ++job().options;
  }

  void TakePlaneStart(size_t at, const uint8_t* command) {
    // Fixed fields: offset, expected value, what they are.
    struct Fixed {
      size_t offset;
      uint32_t value;
    };
    // Each pair is a byte offset and its required value; a mismatch faults at the field itself.
    static constexpr Fixed kFixed[] = {{8, 16}, {20, 0}, {28, 20}, {32, 256}, {44, 256}, {48, 0x10000048}};
    for (const Fixed& fixed : kFixed) {
      if (BigEndian32(command + fixed.offset) != fixed.value) {
        return SetFault(at + fixed.offset, "plane start field at byte " + std::to_string(fixed.offset) + " is " +
                                               Hex(BigEndian32(command + fixed.offset)) + ", not " + Hex(fixed.value));
      }
    }
    PlaneStart plane;
    plane.offset = at;
    // The descriptor packs plane count, plane number, compression and resolution, most significant
    // byte first: 0x04018011 is four planes, plane 1, JBIG (0x80), resolution 0x11.
    plane.descriptor = BigEndian32(command + 12);
    plane.planeCount = static_cast<uint8_t>(plane.descriptor >> 24);
    plane.planeNumber = static_cast<uint8_t>(plane.descriptor >> 16);
    const uint8_t compression = static_cast<uint8_t>(plane.descriptor >> 8);
    plane.jbig = compression == 0x80;
    plane.resolutionCode = static_cast<uint8_t>(plane.descriptor);
    plane.width = BigEndian32(command + 16);
    plane.planeCode = command[24];
    plane.side = command[26];
    plane.height = BigEndian32(command + 40);
    // The bytes from offset 32 are kept as the JBIG header DecodePlane feeds ahead of the data.
    std::memcpy(plane.jbigHeader, command + 32, sizeof plane.jbigHeader);

    const std::string what = "plane start with descriptor " + Hex(plane.descriptor);
    if ((plane.planeCount != 1 && plane.planeCount != 4) || plane.planeNumber > 3 ||
        (compression != 0 && !plane.jbig)) {
      return SetFault(at + 12, "a " + what + " (planes, plane number or compression out of range)");
    }
    const PlaneCodeRow* row = nullptr;
    for (const PlaneCodeRow& candidate : kPlaneCodes) {
      // Resolution codes are distinct in kPlaneCodes, so at most one row matches.
      if (candidate.resolutionCode == plane.resolutionCode) row = &candidate;
    }
    if (!row) return SetFault(at + 15, "a " + what + " has an unknown resolution code");
    if (command[25] != 0 || command[27] != 0) return SetFault(at + 25, "a plane start's bytes 25 and 27 are not 0");
    if (plane.side > 2) return SetFault(at + 26, "a plane start names duplex side " + std::to_string(plane.side));
    const uint8_t expectedCode = plane.planeCount == 1 ? row->onePlaneBlack : row->codes[plane.planeNumber];
    if (plane.planeCode != expectedCode) {
      return SetFault(at + 24,
                      "a " + what + " carries plane code " + Hex(plane.planeCode) + ", not " + Hex(expectedCode));
    }
    // The width must also be repeated at byte 36.
    if (plane.width == 0 || plane.width % 8 != 0 || plane.width > kMaxRasterWidth ||
        BigEndian32(command + 36) != plane.width) {
      return SetFault(at + 16, "a plane start's raster width " + std::to_string(plane.width) +
                                   " is not a multiple of 8 up to 16384 given twice");
    }
    if (plane.height == 0 || plane.height % kBlockLines != 0 || plane.height > kMaxRasterHeight) {
      return SetFault(at + 40, "a plane start's raster height " + std::to_string(plane.height) +
                                   " is not a multiple of 256 up to 32768");
    }
    if (job().setups.empty()) return SetFault(at, "a plane start before any page setup");
    Page& page = PageForHeader(at);
    if (!page.data.empty()) return SetFault(at, "a plane start after the page's data began");
    if (page.planes.empty()) {
      // A four-plane page starts with plane 0, a one-plane page with plane 3, its only plane.
      const uint8_t firstPlane = plane.planeCount == 1 ? 3 : 0;
      if (plane.planeNumber != firstPlane) return SetFault(at + 12, "a page's first " + what);
      // The block size the page setup announced must fit this raster.
      const std::optional<std::string> announced = job().setups[page.setup].Setting("RASTIXEFFECTIVEBLOCKSIZE");
      // An uncompressed block plus its 20-byte data header: a 4800-pixel width has 600-byte rows,
      // and 256 of them make 153620.
      const std::string expected = std::to_string(size_t{kBlockLines} * (plane.width / 8) + 20);
      // Without such a setting there is no check; Setting returns the last value given.
      if (announced && *announced != expected) {
        return SetFault(at,
                        "the page setup announced blocks of " + *announced + " bytes, the raster needs " + expected);
      }
    } else {
      const PlaneStart& first = page.planes.front();
      if (page.planes.size() == first.planeCount) return SetFault(at, "a plane start beyond the page's planes");
      // Later plane starts keep the first one's plane count and follow with the next plane number.
      if (plane.planeCount != first.planeCount || plane.planeNumber != page.planes.back().planeNumber + 1) {
        return SetFault(at + 12, "a " + what + " out of order");
      }
      if (plane.width != first.width || plane.height != first.height || plane.jbig != first.jbig ||
          plane.resolutionCode != first.resolutionCode || plane.side != first.side) {
        return SetFault(at, "a plane start differs from the page's first in size, compression, resolution or side");
      }
    }
    page.planes.push_back(plane);
  }

  void TakePlaneData(size_t at, const uint8_t* command, uint32_t length) {
    if (length < kPlaneDataHeaderLength) return SetFault(at, "a plane data command shorter than its header");
    // n is the payload size; the command is its header plus exactly n bytes.
    const uint32_t n = BigEndian32(command + 16);
    if (BigEndian32(command + 8) != 4 || command[13] != 0 || command[14] != 0 || command[15] != 0 ||
        n != length - kPlaneDataHeaderLength) {
      return SetFault(at, "a plane data command's fields do not match its length");
    }
    const uint8_t planeNumber = command[12];
    Page* page = OpenPage();
    if (!page || page->planes.empty()) return SetFault(at, "plane data outside a page");
    const PlaneStart& first = page->planes.front();
    // Data only begins once every plane start of the page has been read.
    if (page->planes.size() != first.planeCount) return SetFault(at, "plane data before the page's last plane start");
    // A one-plane page only accepts data for plane 3.
    const bool known = first.planeCount == 4 ? planeNumber <= 3 : planeNumber == 3;
    if (!known) return SetFault(at + 12, "plane data for plane " + std::to_string(planeNumber) + ", not on this page");
    if (n == 0) return SetFault(at, "an empty plane data command");
    if (!first.jbig) {
      // Each uncompressed command is exactly one block, and a plane takes at most height /
      // kBlockLines of them: 7168 lines give 28 blocks, and a 29th faults.
      const size_t blockBytes = size_t{kBlockLines} * (first.width / 8);
      if (n != blockBytes) {
        return SetFault(at,
                        "an uncompressed block of " + std::to_string(n) + " bytes, not " + std::to_string(blockBytes));
      }
      size_t blocks = 0;
      for (const PlaneData& data : page->data) blocks += data.plane == planeNumber;
      if (blocks == first.height / kBlockLines) return SetFault(at, "more uncompressed blocks than the plane's height");
    }
    // The payload starts right after the 20-byte header.
    page->data.push_back(PlaneData{at, planeNumber, at + kPlaneDataHeaderLength, n});
  }

  // Needs every plane start; a printed page needs every block of each uncompressed plane and some
  // data for each JBIG plane. A nonzero endCode closes the page for OpenPage.
  void TakeEndOfPage(size_t at, uint32_t code) {
    Page* page = OpenPage();
    if (!page || page->planes.empty()) return SetFault(at, "an end of page without a plane start");
    const PlaneStart& first = page->planes.front();
    if (page->planes.size() != first.planeCount)
      return SetFault(at, "an end of page before the page's last plane start");
    for (const PlaneStart& plane : page->planes) {
      size_t blocks = 0;
      for (const PlaneData& data : page->data) blocks += data.plane == plane.planeNumber;
      // A discarded page may stop anywhere; a printed one carries whole planes.
      if (code == kEndOfPage && !plane.jbig && blocks != plane.height / kBlockLines) {
        return SetFault(at, "the page ends with " + std::to_string(blocks) + " of " +
                                std::to_string(plane.height / kBlockLines) + " blocks of the " +
                                PlaneName(plane.planeNumber) + " plane");
      }
      if (code == kEndOfPage && plane.jbig && blocks == 0) {
        return SetFault(at,
                        std::string("the page ends without data for the ") + PlaneName(plane.planeNumber) + " plane");
      }
    }
    page->endCode = code;
    page->endOffset = at;
  }

  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
  bool inRastix_ = false;
  bool trailerClosed_ = false;
  StreamReading reading_;
};

}  // namespace

// Later settings of the same name win; nullopt when none is set.
std::optional<std::string> PageSetup::Setting(const std::string& name) const {
  std::optional<std::string> value;
  for (const auto& [key, setting] : settings) {
    if (key == name) value = setting;
  }
  return value;
}

// Each call reads the stream with a fresh reader.
StreamReading ReadPrinterStream(std::span<const uint8_t> stream) { return StreamReader(stream).Read(); }

const char* PlaneName(uint8_t plane) {
  static constexpr std::array<const char*, 4> kNames = {"cyan", "magenta", "yellow", "black"};
  // Plane numbers above 3 give "unknown".
  return plane < kNames.size() ? kNames[plane] : "unknown";
}

const char* ResolutionName(uint8_t resolutionCode) {
  // The codes are those of kPlaneCodes; others give "unknown".
  switch (resolutionCode) {
    case 0x00:
      return "300";
    case 0x11:
      return "600";
    case 0x21:
      return "600x1200";
    default:
      return "unknown";
  }
}

}  // namespace vdrx::decode
