// The printer-stream reader against streams written out here byte by byte from the command
// tables: whole jobs read back with their settings and planes, JBIG planes made with jbigkit's
// own encoder decoded bit for bit, and damaged streams refused at the byte where they go wrong.
#include "host/decode/printer_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <string>
#include <vector>

#include "host/decode/page_picture.h"
#include "host/decode/plane_decoder.h"

extern "C" {
#include <jbig85.h>
}

namespace vdrx::decode {
namespace {

// Nine bytes long, which is why the "cut before the last UEL" case below takes exactly 9 bytes off
// the end of a good job.
const std::string kUel = "\x1b%-12345X";

// Builds a stream the way the tables lay it out.
struct StreamWriter {
  // The stream written so far; GoodJob reads its size between calls to record where each part
  // begins.
  std::string bytes;

  StreamWriter& Text(const std::string& text) {
    bytes += text;
    return *this;
  }
  // Writes big-endian, most significant byte first: 0x10000048 becomes 10 00 00 48.
  StreamWriter& U32(uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>(value >> shift));
    return *this;
  }
  StreamWriter& Bytes(std::initializer_list<uint8_t> list) {
    for (uint8_t b : list) bytes.push_back(static_cast<char>(b));
    return *this;
  }
  StreamWriter& JobHeader(const std::string& name = "WindowsNT") {
    return Text(kUel + "@PJL\r\n@PJL JOB NAME = \"" + name + "\"\n@PJL RDYMSG DISPLAY = \"\"\n");
  }
  // The announced block size is 256 lines of width / 8 bytes plus the 20-byte data command header.
  // For width 8 that gives 276, the value the "block size announced wrongly" case rewrites. The
  // width must be a multiple of 8 for the division to be exact.
  StreamWriter& Setup(uint32_t width, bool reset, const std::string& paper = "A4") {
    if (reset) Text(kUel + "@PJL\r\n@PJL RESET\n");
    return Text(
        "@PJL SET ZAVPAPERSIZECHECK=ENABLE\n@PJL SET QTY=1\n@PJL SET COPIES=2\n@PJL SET DUPLEX=OFF\n"
        "@PJL SET RESOLUTION=600\n@PJL SET ZAVTRAYSEQUENCE=PAPERFEEDTRAY\n@PJL SET ZAVPAPERFEED=TRAY1\n"
        "@PJL SET ZAVMEDIAINTRAY2=LIGHT\n@PJL SET PAPER=" +
        paper + "\n@PJL SET RASTIXEFFECTIVEBLOCKSIZE=" + std::to_string(256 * width / 8 + 20) +
        "\n@PJL ENTER LANGUAGE=RASTIX\n");
  }
  // The first word counts the whole command, so "Plain" gives 16 + 5 = 21 bytes on the wire. The
  // damage cases rely on that when they step back 21 bytes from the plane start to reach the media
  // name.
  StreamWriter& MediaName(const std::string& name) {
    return U32(16 + static_cast<uint32_t>(name.size()))
        .U32(2)
        .U32(1)
        .U32(static_cast<uint32_t>(name.size()))
        .Text(name);
  }
  // Lays out the 52-byte command. The descriptor sits at byte 12, and its low byte, byte 15, is
  // the resolution code. The first width is at 16, the plane code at 24 and the side at 26. The 20
  // header bytes follow from byte 32: stripe lines, width again, height, stripe lines again and
  // the options word. The damage cases poke at exactly these offsets.
  StreamWriter& PlaneStart(uint32_t descriptor, uint8_t code, uint8_t side, uint32_t width, uint32_t height) {
    U32(52).U32(0).U32(16).U32(descriptor).U32(width).U32(0).Bytes({code, 0, side, 0});
    return U32(20).U32(256).U32(width).U32(height).U32(256).U32(0x10000048);
  }
  // The whole command is 20 + n bytes. The plane number is the first byte of the fourth word, at
  // command offset 12, and the data length is at offset 16. The reader checks both of these
  // against each other and against the page.
  StreamWriter& PlaneData(uint8_t plane, const std::string& data) {
    return U32(20 + static_cast<uint32_t>(data.size()))
        .U32(1)
        .U32(4)
        .Bytes({plane, 0, 0, 0})
        .U32(static_cast<uint32_t>(data.size()))
        .Text(data);
  }
  // The second word is both the command code and the end code that lands in Page::endCode. Writing
  // 0x42 there turns it into the "unknown Rastix command code" fault.
  StreamWriter& EndOfPage(uint32_t code = 0xFF) { return U32(8).U32(code); }
  // The trailer both opens and closes with a UEL. Dropping the closing one is a separate fault
  // from dropping the whole trailer.
  StreamWriter& Trailer() { return Text(kUel + "@PJL\r\n@PJL EOJ NAME = \"End \"\n" + kUel); }

  // Views the string's own bytes without copying. The view goes stale if more is written
  // afterwards, so each test builds the whole stream before calling this.
  std::span<const uint8_t> Span() const { return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}; }
};

// A bitmap whose ink is easy to check: a diagonal every 16 lines and a solid bar on line 3.
std::string TestRaster(uint32_t width, uint32_t height) {
  // Every caller passes a width that is a multiple of 8 (8, 64 or 1600), so rows hold no padding
  // bits.
  const size_t rowBytes = width / 8;
  std::string raster(rowBytes * height, '\0');
  for (uint32_t y = 0; y < height; ++y) {
    const uint32_t x = (y * 3) % width;
    // Pixels are packed most significant bit first: x = 3 sets 0x10 in the row's first byte.
    raster[y * rowBytes + x / 8] |= static_cast<char>(0x80 >> (x % 8));
    if (y == 3) std::fill(raster.begin() + y * rowBytes, raster.begin() + (y + 1) * rowBytes, '\xff');
  }
  return raster;
}

// Counts set bits, the figure DecodePlane reports as inkPixels for the same raster.
uint64_t InkOf(const std::string& raster) {
  uint64_t ink = 0;
  for (char c : raster) ink += std::popcount(static_cast<uint8_t>(c));
  return ink;
}

// jbigkit's own T.85 encoder with the header the plane start repeats; the 20 header bytes are
// returned apart from the stripes, as the printer receives them.
struct JbigPlane {
  std::string header, stripes;
};
JbigPlane EncodeWithJbigkit(const std::string& raster, uint32_t width, uint32_t height) {
  std::string out;
  jbg85_enc_state encoder;
  jbg85_enc_init(
      &encoder, width, height,
      [](unsigned char* bytes, size_t count, void* file) {
        static_cast<std::string*>(file)->append(reinterpret_cast<char*>(bytes), count);
      },
      &out);
  // Stripes of 256 lines match both the 256 the plane start writes twice in the header and the
  // 256-line blocks the reader expects.
  jbg85_enc_options(&encoder, JBG_LRLTWO | JBG_TPBON, 256, 16);
  const size_t rowBytes = width / 8;
  for (uint32_t y = 0; y < height; ++y) {
    std::string line = raster.substr(y * rowBytes, rowBytes);
    // The encoder takes each line with the two before it. Lines above the top are given as white
    // so that the first two lines can be encoded.
    std::string previous = y > 0 ? raster.substr((y - 1) * rowBytes, rowBytes) : std::string(rowBytes, '\0');
    std::string before = y > 1 ? raster.substr((y - 2) * rowBytes, rowBytes) : std::string(rowBytes, '\0');
    jbg85_enc_lineout(&encoder, reinterpret_cast<unsigned char*>(line.data()),
                      reinterpret_cast<unsigned char*>(previous.data()),
                      reinterpret_cast<unsigned char*>(before.data()));
  }
  // The first 20 bytes are the bi-level image header, which travels inside the plane start. Only
  // the stripes after it are sent as plane data.
  return {out.substr(0, 20), out.substr(20)};
}

// Copies the 20 header bytes the reader kept from the plane start, so they can be compared with
// the encoder's header. The at() calls throw if the page or plane is missing.
std::string PlaneStartHeader(const StreamReading& reading, size_t page, size_t plane) {
  const auto& bytes = reading.job.pages.at(page).planes.at(plane).jbigHeader;
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// At width 64 a row is 8 bytes, so 512 lines make 4096 bytes. Each half of 2048 bytes is exactly
// one 256-line block per data command.
TEST(PrinterStream, UncompressedOnePlanePageReadsBackWithItsSettings) {
  const uint32_t width = 64, height = 512;
  const std::string raster = TestRaster(width, height);
  StreamWriter s;
  s.JobHeader("report").Setup(width, false).MediaName("Plain").PlaneStart(0x01030011, 0x10, 0, width, height);
  s.PlaneData(3, raster.substr(0, raster.size() / 2)).PlaneData(3, raster.substr(raster.size() / 2));
  s.EndOfPage().Trailer();

  const StreamReading reading = ReadPrinterStream(s.Span());
  // gtest evaluates the streamed message only when the assertion fails, that is when a fault is
  // present, so the dereference is reached only with a value.
  ASSERT_FALSE(reading.fault) << reading.fault->offset << ": " << reading.fault->message;
  const Job& job = reading.job;
  EXPECT_EQ(job.header.jobName, "report");
  EXPECT_EQ(job.header.jobType, "normal");
  ASSERT_EQ(job.setups.size(), 1u);
  EXPECT_EQ(job.setups[0].Setting("PAPER"), "A4");
  EXPECT_EQ(job.setups[0].Setting("COPIES"), "2");
  EXPECT_EQ(job.setups[0].Setting("ZAVPAPERFEED"), "TRAY1");
  EXPECT_TRUE(job.trailerSeen);
  EXPECT_EQ(job.trailerName, "End ");
  ASSERT_EQ(job.pages.size(), 1u);
  const Page& page = job.pages[0];
  EXPECT_EQ(page.mediaName, "Plain");
  EXPECT_EQ(page.endCode, 0xFFu);
  ASSERT_EQ(page.planes.size(), 1u);
  EXPECT_EQ(page.planes[0].planeNumber, 3);
  EXPECT_FALSE(page.planes[0].jbig);
  // Comes from the descriptor's low byte, 0x11.
  EXPECT_EQ(page.planes[0].resolutionCode, 0x11);

  PlaneFault fault;
  const std::optional<PlaneBitmap> plane = DecodePlane(s.Span(), page, 0, true, fault);
  ASSERT_TRUE(plane) << fault.message;
  // The decoded bits must be byte for byte the packed rows that were sent.
  EXPECT_EQ(std::string(plane->bits.begin(), plane->bits.end()), raster);
  EXPECT_EQ(plane->inkPixels, InkOf(raster));
}

// The ink area is what tells a back side turned by 180 degrees from one that is not.
TEST(PrinterStream, InkAreaIsTheRectangleAroundTheInk) {
  struct Dot {
    uint32_t x, y;
  };
  struct Case {
    const char* name;
    std::vector<Dot> dots;
    uint32_t left, top, right, bottom;
  };
  const Case cases[] = {
      {"one dot", {{13, 200}}, 13, 200, 13, 200},
      {"corners of the raster", {{0, 0}, {63, 511}}, 0, 0, 63, 511},
      {"dots in one byte set both edges", {{17, 5}, {22, 9}, {20, 7}}, 17, 5, 22, 9},
      {"lower right quarter", {{40, 300}, {60, 480}}, 40, 300, 60, 480},
  };
  const uint32_t width = 64, height = 512;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string raster(width / 8 * height, '\0');
    // Sets one bit per dot, most significant bit first, in an otherwise blank raster.
    for (const Dot& dot : c.dots) raster[dot.y * (width / 8) + dot.x / 8] |= static_cast<char>(0x80 >> (dot.x % 8));
    StreamWriter s;
    // There is no media name command here; Page::mediaName is optional and the page still reads.
    s.JobHeader("ink").Setup(width, false).PlaneStart(0x01030011, 0x10, 0, width, height);
    s.PlaneData(3, raster.substr(0, raster.size() / 2)).PlaneData(3, raster.substr(raster.size() / 2));
    s.EndOfPage().Trailer();
    const StreamReading reading = ReadPrinterStream(s.Span());
    ASSERT_FALSE(reading.fault) << reading.fault->message;
    PlaneFault fault;
    const std::optional<PlaneBitmap> plane = DecodePlane(s.Span(), reading.job.pages.at(0), 0, false, fault);
    ASSERT_TRUE(plane) << fault.message;
    EXPECT_EQ(plane->inkLeft, c.left);
    EXPECT_EQ(plane->inkTop, c.top);
    EXPECT_EQ(plane->inkRight, c.right);
    EXPECT_EQ(plane->inkBottom, c.bottom);
  }
}

TEST(PrinterStream, JbigFourPlanePageFromJbigkitDecodesBitForBit) {
  // 200 bytes a row and 768 lines, so three full 256-line stripes per plane.
  const uint32_t width = 200 * 8, height = 768;
  StreamWriter s;
  s.JobHeader().Setup(width, false).MediaName("Glossy");
  const uint8_t codes[] = {0x0D, 0x0D, 0x10, 0x14};
  // Each descriptor carries its own plane number p in the second byte. Every plane is sent for
  // side 1, which the loop below checks.
  for (uint32_t p = 0; p < 4; ++p) s.PlaneStart(0x04008011 | p << 16, codes[p], 1, width, height);
  std::vector<std::string> rasters;
  std::vector<JbigPlane> encoded;
  for (uint32_t p = 0; p < 4; ++p) {
    std::string raster = TestRaster(width, height);
    // A white plane checks decoding with no ink at all.
    if (p == 1) raster.assign(raster.size(), '\0');  // a white plane
    // Reversing the byte order moves the ink to other lines while keeping the same number of set
    // bits.
    if (p == 2) std::reverse(raster.begin(), raster.end());
    rasters.push_back(raster);
    encoded.push_back(EncodeWithJbigkit(raster, width, height));
  }
  // The planes' chunks interleave in the stream, cut at odd places; each plane's data stay in
  // their own order.
  for (size_t at = 0;; at += 37) {
    bool any = false;
    for (uint8_t p = 0; p < 4; ++p) {
      // The comma operator writes the chunk and notes that some plane still had data in the same
      // statement.
      if (at < encoded[p].stripes.size()) s.PlaneData(p, encoded[p].stripes.substr(at, 37)), any = true;
    }
    if (!any) break;
  }
  s.EndOfPage().Trailer();

  const StreamReading reading = ReadPrinterStream(s.Span());
  ASSERT_FALSE(reading.fault) << reading.fault->offset << ": " << reading.fault->message;
  const Page& page = reading.job.pages.at(0);
  for (size_t p = 0; p < 4; ++p) {
    SCOPED_TRACE(PlaneName(static_cast<uint8_t>(p)));
    // The side is taken from byte 26 of each plane start.
    EXPECT_EQ(page.planes[p].side, 1);
    // The plane start repeats the header the encoder was given.
    EXPECT_EQ(PlaneStartHeader(reading, 0, p), encoded[p].header);
    PlaneFault fault;
    const std::optional<PlaneBitmap> plane = DecodePlane(s.Span(), page, p, true, fault);
    ASSERT_TRUE(plane) << fault.message;
    EXPECT_EQ(std::string(plane->bits.begin(), plane->bits.end()), rasters[p]);
    EXPECT_EQ(plane->inkPixels, InkOf(rasters[p]));
  }
}

TEST(PrinterStream, JbigPlaneShorterThanItsPlaneStartIsRefused) {
  // The encoder was told 256 lines while the plane start announces 512: the decoder runs out.
  const uint32_t width = 64;
  // The encoder finishes after 256 lines. The stream stays well framed; only its content falls
  // short.
  const JbigPlane short_ = EncodeWithJbigkit(TestRaster(width, 256), width, 256);
  StreamWriter s;
  s.JobHeader().Setup(width, false).PlaneStart(0x01038011, 0x10, 0, width, 512).PlaneData(3, short_.stripes);
  s.EndOfPage().Trailer();
  const StreamReading reading = ReadPrinterStream(s.Span());
  // The reader checks the command framing, not the JBIG content, so this page reads without fault
  // and the failure shows only in DecodePlane.
  ASSERT_FALSE(reading.fault);
  PlaneFault fault;
  EXPECT_FALSE(DecodePlane(s.Span(), reading.job.pages.at(0), 0, false, fault));
  // The message names the plane, and plane number 3 is black.
  EXPECT_NE(fault.message.find("black"), std::string::npos) << fault.message;
}

TEST(PrinterStream, DamagedJbigDataAreRefused) {
  const uint32_t width = 64;
  JbigPlane plane = EncodeWithJbigkit(TestRaster(width, 256), width, 256);
  // The insertion happens before PlaneData writes the lengths, so the command framing still agrees
  // with the damaged content.
  plane.stripes.insert(plane.stripes.size() / 2, "\xff\x7f");  // an escape with no marker
  StreamWriter s;
  s.JobHeader().Setup(width, false).PlaneStart(0x01038011, 0x10, 0, width, 256).PlaneData(3, plane.stripes);
  s.EndOfPage().Trailer();
  const StreamReading reading = ReadPrinterStream(s.Span());
  ASSERT_FALSE(reading.fault);
  PlaneFault fault;
  EXPECT_FALSE(DecodePlane(s.Span(), reading.job.pages.at(0), 0, false, fault));
  EXPECT_FALSE(fault.message.empty());
}

TEST(PrinterStream, SecondPageSetupAndDiscardedPageAreKeptApart) {
  const uint32_t width = 8;
  const std::string block(256, '\0');
  StreamWriter s;
  // The password line comes before the job name. What follows "PASSWORD=" on that line, other
  // settings included, becomes jobTypeValue.
  s.Text(kUel + "@PJL\r\n@PJL ZAVSECURE PASSWORD=0042 PERMANENT=ONCE\n@PJL JOB NAME = \"pay\"\n");
  // The descriptor's low byte 0x00 is the 300 dpi code, and the page ends with 0x7F, the discard
  // code.
  s.Setup(width, false).PlaneStart(0x01030000, 0x10, 0, width, 256).PlaneData(3, block).EndOfPage(0x7F);
  // After the second setup comes a 16-byte command of code 3, which the reader counts in
  // Job::options without tying it to a page.
  s.Setup(width, true, "LETTER").U32(16).U32(3).U32(4).U32(0);
  // A height of 512 needs two 256-line blocks of 8-pixel rows, so two data commands of 256 bytes
  // each.
  s.PlaneStart(0x01030021, 0x0C, 2, width, 512).PlaneData(3, block).PlaneData(3, block).EndOfPage().Trailer();
  const StreamReading reading = ReadPrinterStream(s.Span());
  ASSERT_FALSE(reading.fault) << reading.fault->offset << ": " << reading.fault->message;
  const Job& job = reading.job;
  EXPECT_EQ(job.header.jobType, "secure");
  EXPECT_EQ(job.header.jobTypeValue, "0042 PERMANENT=ONCE");
  ASSERT_EQ(job.setups.size(), 2u);
  EXPECT_TRUE(job.setups[1].reset);
  EXPECT_EQ(job.setups[1].Setting("PAPER"), "LETTER");
  EXPECT_EQ(job.options, 1u);
  ASSERT_EQ(job.pages.size(), 2u);
  EXPECT_EQ(job.pages[0].endCode, 0x7Fu);
  EXPECT_EQ(job.pages[0].planes[0].resolutionCode, 0x00);
  // Page::setup indexes Job::setups, so the second page points at the setup that followed the
  // reset.
  EXPECT_EQ(job.pages[1].setup, 1u);
  EXPECT_EQ(job.pages[1].planes[0].side, 2);
  EXPECT_EQ(job.pages[1].planes[0].resolutionCode, 0x21);
}

TEST(PrinterStream, JobInformationInUtf8IsTextButControlBytesAreNot) {
  const std::string info = "@PJL ZAVAUXJOBINFO DATA=\"DocumentName=\xe5\xa0\xb1\xe5\x91\x8a.txt\"\n";
  StreamWriter good;
  good.Text(kUel + "@PJL\r\n@PJL JOB NAME = \"WindowsNT\"\n" + info).Trailer();
  const StreamReading reading = ReadPrinterStream(good.Span());
  ASSERT_FALSE(reading.fault) << reading.fault->offset << ": " << reading.fault->message;
  ASSERT_EQ(reading.job.header.otherLines.size(), 1u);
  // The kept line drops the 5 bytes of "@PJL " in front and the newline at the end.
  EXPECT_EQ(reading.job.header.otherLines[0], info.substr(5, info.size() - 6));
  StreamWriter bad;
  // The same kind of line with a control byte inside it is refused rather than kept as text.
  bad.Text(kUel + "@PJL\r\n@PJL JOB NAME = \"Windows\x01NT\"\n").Trailer();
  const StreamReading refused = ReadPrinterStream(bad.Span());
  ASSERT_TRUE(refused.fault);
  EXPECT_NE(refused.fault->message.find("byte 0x01 inside a PJL line"), std::string::npos) << refused.fault->message;
}

TEST(PrinterStream, JobsWithoutPagesAreWellFormed) {
  // An empty stream is a complete job with nothing in it.
  EXPECT_FALSE(ReadPrinterStream({}).fault);  // a document without printed pages sends nothing
  StreamWriter trailerOnly;
  trailerOnly.Trailer();  // every page skipped as blank
  const StreamReading reading = ReadPrinterStream(trailerOnly.Span());
  EXPECT_FALSE(reading.fault);
  EXPECT_TRUE(reading.job.trailerSeen);
  EXPECT_TRUE(reading.job.pages.empty());
}

// A good one-page job, the offsets of its parts, and damage done to it.
struct GoodJob {
  StreamWriter s;
  size_t setupAt, planeStartAt, dataAt, endAt, trailerAt;
  // Records each part's start before writing it, so a damage case can aim at a field by its offset
  // within its command.
  GoodJob() {
    s.JobHeader();
    setupAt = s.bytes.size();
    s.Setup(8, false).MediaName("Plain");
    planeStartAt = s.bytes.size();
    s.PlaneStart(0x01030011, 0x10, 0, 8, 256);
    dataAt = s.bytes.size();
    s.PlaneData(3, std::string(256, '\x81'));
    endAt = s.bytes.size();
    s.EndOfPage();
    trailerAt = s.bytes.size();
    s.Trailer();
  }
};

TEST(PrinterStream, DamagedStreamsStopAtTheFaultWithItsOffset) {
  const GoodJob good;
  ASSERT_FALSE(ReadPrinterStream(good.s.Span()).fault);
  // Overwrites four bytes in place, big-endian, without changing the stream's length.
  auto put32 = [](std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
  };
  struct Case {
    const char* name;
    std::function<std::string(const GoodJob&)> damage;
    std::function<size_t(const GoodJob&)> offset;
    const char* message;
  };
  const Case kCases[] = {
      {"no UEL first", [](const GoodJob& g) { return g.s.bytes.substr(1); }, [](const GoodJob&) { return size_t{0}; },
       "UEL"},
      {"cut inside a PJL line", [](const GoodJob& g) { return g.s.bytes.substr(0, g.setupAt + 5); },
       [](const GoodJob& g) { return g.setupAt; }, "inside a PJL line"},
      {"not a PJL line",
       [](const GoodJob& g) {
         // A PJL line must begin with "@PJL"; the fault is placed where the line begins.
         auto b = g.s.bytes;
         b[g.setupAt] = 'X';
         return b;
       },
       [](const GoodJob& g) { return g.setupAt; }, "expected a PJL line"},
      {"cut inside a command header", [](const GoodJob& g) { return g.s.bytes.substr(0, g.planeStartAt + 5); },
       [](const GoodJob& g) { return g.planeStartAt; }, "cut short"},
      {"cut inside plane data", [](const GoodJob& g) { return g.s.bytes.substr(0, g.dataAt + 100); },
       [](const GoodJob& g) { return g.dataAt; }, "runs past the end"},
      {"cut before the end of page", [](const GoodJob& g) { return g.s.bytes.substr(0, g.endAt); },
       [](const GoodJob& g) { return g.endAt; }, "inside page 1"},
      {"cut before the trailer", [](const GoodJob& g) { return g.s.bytes.substr(0, g.trailerAt); },
       [](const GoodJob& g) { return g.trailerAt; }, "without the job trailer"},
      {"cut before the last UEL", [](const GoodJob& g) { return g.s.bytes.substr(0, g.s.bytes.size() - 9); },
       [](const GoodJob& g) { return g.s.bytes.size() - 9; }, "trailer is complete"},
      {"bytes after the trailer", [](const GoodJob& g) { return g.s.bytes + "x"; },
       [](const GoodJob& g) { return g.s.bytes.size(); }, "follow the job trailer"},
      {"unknown command code",
       [&](const GoodJob& g) {
         auto b = g.s.bytes;
         // endAt + 4 is the end-of-page command's code word.
         put32(b, g.endAt + 4, 0x42);
         return b;
       },
       [](const GoodJob& g) { return g.endAt; }, "unknown Rastix command code 0x42"},
      {"end of page of 12 bytes",
       [&](const GoodJob& g) {
         auto b = g.s.bytes;
         // The end-of-page length field must be 8; 12 is refused.
         put32(b, g.endAt, 12);
         return b;
       },
       [](const GoodJob& g) { return g.endAt; }, "not 8"},
      {"plane start stripe height not 256",
       [&](const GoodJob& g) {
         auto b = g.s.bytes;
         // Byte 44 of the plane start is the second stripe height in the header copy.
         put32(b, g.planeStartAt + 44, 128);
         return b;
       },
       [](const GoodJob& g) { return g.planeStartAt + 44; }, "byte 44"},
      {"plane start options word",
       [&](const GoodJob& g) {
         auto b = g.s.bytes;
         put32(b, g.planeStartAt + 48, 0x10000008);
         return b;
       },
       [](const GoodJob& g) { return g.planeStartAt + 48; }, "byte 48"},
      {"one-plane page with the black code of four",
       [](const GoodJob& g) {
         auto b = g.s.bytes;
         // Byte 24 is the plane code. On a one-plane page black must be 0x10, while 0x14 is its
         // code among four planes.
         b[g.planeStartAt + 24] = 0x14;
         return b;
       },
       [](const GoodJob& g) { return g.planeStartAt + 24; }, "plane code 0x14, not 0x10"},
      {"duplex side 3",
       [](const GoodJob& g) {
         auto b = g.s.bytes;
         b[g.planeStartAt + 26] = 3;
         return b;
       },
       [](const GoodJob& g) { return g.planeStartAt + 26; }, "side 3"},
      {"unknown resolution code",
       [](const GoodJob& g) {
         auto b = g.s.bytes;
         // Byte 15 is the low byte of the descriptor, the resolution code.
         b[g.planeStartAt + 15] = 0x12;
         return b;
       },
       [](const GoodJob& g) { return g.planeStartAt + 15; }, "resolution code"},
      {"height not a multiple of 256",
       [&](const GoodJob& g) {
         auto b = g.s.bytes;
         // Byte 40 is the height; 300 is not a whole number of 256-line blocks.
         put32(b, g.planeStartAt + 40, 300);
         return b;
       },
       [](const GoodJob& g) { return g.planeStartAt + 40; }, "multiple of 256"},
      {"widths disagree",
       [&](const GoodJob& g) {
         auto b = g.s.bytes;
         // Only the header's width at +36 is changed, yet the fault is reported at +16, where the
         // first width lies.
         put32(b, g.planeStartAt + 36, 16);
         return b;
       },
       [](const GoodJob& g) { return g.planeStartAt + 16; }, "raster width"},
      {"data for the cyan plane of a one-plane page",
       [](const GoodJob& g) {
         auto b = g.s.bytes;
         // Byte 12 of the data command is its plane. A one-plane page here carries plane 3 only,
         // so plane 0 is refused.
         b[g.dataAt + 12] = 0;
         return b;
       },
       [](const GoodJob& g) { return g.dataAt + 12; }, "plane 0"},
      {"data length field disagrees",
       [&](const GoodJob& g) {
         auto b = g.s.bytes;
         // The command length still says 20 + 256 while the data length says 255, so the two do
         // not match.
         put32(b, g.dataAt + 16, 255);
         return b;
       },
       [](const GoodJob& g) { return g.dataAt; }, "do not match"},
      {"short uncompressed block",
       [&](const GoodJob& g) {
         auto b = g.s.bytes;
         // Taking out 8 bytes and rewriting both lengths keeps the framing consistent, so only the
         // 248-byte uncompressed block is wrong.
         b.erase(g.dataAt + 20, 8);
         put32(b, g.dataAt, 20 + 248);
         put32(b, g.dataAt + 16, 248);
         return b;
       },
       [](const GoodJob& g) { return g.dataAt; }, "not 256"},
      {"missing block",
       [](const GoodJob& g) {
         auto b = g.s.bytes;
         // Erasing the only data command leaves the plane start directly followed by end of page,
         // with no blocks at all.
         b.erase(g.dataAt, g.endAt - g.dataAt);
         return b;
       },
       [](const GoodJob& g) { return g.dataAt; }, "0 of 1 blocks"},
      {"block size announced wrongly",
       [](const GoodJob& g) {
         auto b = g.s.bytes;
         // The 13 bytes are "BLOCKSIZE=276". The fault appears at the plane start, where the
         // announced size is first checked against the raster.
         b.replace(b.find("BLOCKSIZE=276"), 13, "BLOCKSIZE=277");
         return b;
       },
       [](const GoodJob& g) { return g.planeStartAt; }, "announced blocks of 277"},
      {"media name of 24 characters",
       [&](const GoodJob& g) {
         auto b = g.s.bytes;
         // The media name "Plain" is the 21 bytes just before the plane start.
         const size_t mediaAt = g.planeStartAt - 21;
         // A 24-character name gives a 40-byte command. The fault is reported at the command's
         // start, not at the name.
         b.replace(mediaAt, 21, StreamWriter().MediaName(std::string(24, 'M')).bytes);
         return b;
       },
       [](const GoodJob& g) { return g.planeStartAt - 21; }, "24 characters"},
      {"media name command shorter than its header, last in the stream",
       [&](const GoodJob& g) {
         auto b = g.s.bytes.substr(0, g.planeStartAt - 21);
         // A length of 12 is smaller than the 16-byte header and nothing follows. The reader must
         // refuse it without reading past the end.
         b += std::string("\0\0\0\x0c\0\0\0\x02\0\0\0\x01", 12);
         return b;
       },
       [](const GoodJob& g) { return g.planeStartAt - 21; }, "shorter than its header"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string damaged = c.damage(good);
    const StreamReading reading = ReadPrinterStream({reinterpret_cast<const uint8_t*>(damaged.data()), damaged.size()});
    ASSERT_TRUE(reading.fault);
    EXPECT_EQ(reading.fault->offset, c.offset(good)) << reading.fault->message;
    EXPECT_NE(reading.fault->message.find(c.message), std::string::npos) << reading.fault->message;
  }
}

TEST(PagePicture, InksTakeAwayTheirLightAndTallRastersKeepTheirAspect) {
  // Two pixels wide, four lines (a 600 x 1200 raster shown as two lines): pixel 0 cyan on both
  // lines of the first pair, pixel 1 black on one line of the second pair.
  auto plane = [](uint8_t number, std::vector<uint8_t> rows) {
    PlaneBitmap bitmap;
    bitmap.planeNumber = number;
    bitmap.width = 8;
    bitmap.height = 4;
    bitmap.rowBytes = 1;
    bitmap.bits = std::move(rows);
    return bitmap;
  };
  const std::vector<PlaneBitmap> planes = {plane(0, {0x80, 0x80, 0, 0}), plane(1, {0, 0, 0, 0}), plane(2, {0, 0, 0, 0}),
                                           plane(3, {0, 0, 0x40, 0})};
  // With 2, each pair of raster lines becomes one row, so the four lines give two rows.
  const RgbPicture picture = ComposePage(planes, 2);
  ASSERT_EQ(picture.width, 8u);
  ASSERT_EQ(picture.height, 2u);
  auto rgb = [&](uint32_t x, uint32_t y) {
    // Pixels are stored row by row, three bytes each, in the order red, green, blue.
    const uint8_t* p = &picture.pixels[(size_t{y} * picture.width + x) * 3];
    return std::vector<int>{p[0], p[1], p[2]};
  };
  EXPECT_EQ(rgb(0, 0), (std::vector<int>{0, 255, 255}));    // cyan
  EXPECT_EQ(rgb(1, 0), (std::vector<int>{255, 255, 255}));  // paper
  // Pixel 1 (bit 0x40) is black on one line of the second pair only, which is expected to give mid
  // grey.
  EXPECT_EQ(rgb(1, 1), (std::vector<int>{128, 128, 128}));  // half the pair inked black
  const RgbPicture allInks =
      ComposePage({plane(0, {0x80, 0, 0, 0}), plane(1, {0x80, 0, 0, 0}), plane(2, {0x80, 0, 0, 0})}, 1);
  EXPECT_EQ(allInks.pixels[0] + allInks.pixels[1] + allInks.pixels[2], 0);  // C + M + Y make black
}

}  // namespace
}  // namespace vdrx::decode
