// Tests of the JBIG module through its exports (the built VDRXSQMU.so, bound by name): every
// plane is decoded with jbigkit's own T.85 decoder and compared bit for bit with its source.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "outside/jbig/chunk_list.h"
#include "outside/jbig/jbig_module.h"
#include "testing/driver_fixture.h"

extern "C" {
#include <jbig85.h>
}

namespace {

// A bilevel plane, rows of (width + 7) / 8 bytes, most significant bit leftmost, 1 = ink.
struct Plane {
  uint32_t width = 0;
  uint32_t height = 0;
  size_t rowBytes = 0;
  std::vector<uint8_t> bits;

  // The bits start all zero, that is all white, and each row is rounded up to whole bytes: a width
  // of 4,960 pixels gives 620 bytes a row.
  Plane(uint32_t w, uint32_t h) : width(w), height(h), rowBytes((w + 7) / 8), bits(rowBytes * h, 0) {}
  uint8_t* Row(uint32_t y) { return bits.data() + y * rowBytes; }
  // Pixel x is bit 7 - x % 8 of byte x / 8, so x = 9 sets 0x40 in byte 1 of the row.
  void Set(uint32_t x, uint32_t y) { Row(y)[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8)); }
};

// The parameter block a renderer builds for a plane.
std::vector<uint8_t> ParameterBlock(uint32_t width, uint32_t height) {
  // Writes a value most significant byte first, as the block's XD, YD and L0 fields are read back
  // by ReadBigEndian32.
  auto be = [](uint32_t v) {
    return std::vector<uint8_t>{uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
  };
  // DL 0, D 0, P 1 and fill 0 are the only values ReadParameterBlock accepts in these four bytes.
  std::vector<uint8_t> block = {0, 0, 1, 0};
  // Width, height and a stripe height of 256 lines, so every plane in these tests has stripes of
  // 256 lines.
  for (uint32_t v : {width, height, 256u}) {
    auto bytes = be(v);
    block.insert(block.end(), bytes.begin(), bytes.end());
  }
  // MX, MY, order and options; MY and order must stay 0 and MX at most 127 for the module to
  // accept the block.
  block.insert(block.end(), {16, 0, 0, 0x48});
  return block;
}

// Text-like: short horizontal strokes and small blocks in lines of "glyphs", wide margins.
Plane TextPlane(uint32_t width, uint32_t height) {
  Plane plane(width, height);
  // A fixed seed makes the page the same on every call, so both ways of encoding one test's plane
  // see identical bits.
  std::mt19937 random(7);
  // Leaves 300 lines of margin at top and bottom with baselines 90 lines apart; a plane of 600
  // lines or fewer gets no glyph rows at all.
  for (uint32_t baseline = 300; baseline + 60 < height - 300; baseline += 90) {
    for (uint32_t x = 240; x + 40 < width - 240; x += 36) {
      // About one glyph position in seven stays blank.
      if (random() % 7 == 0) continue;  // a space
      const uint32_t glyphHeight = 30 + random() % 25;
      for (uint32_t y = baseline - glyphHeight; y < baseline; ++y) {
        for (uint32_t dx = 0; dx < 26; ++dx) {
          // Each glyph is a 5-pixel left stem, sparse strokes on the rows where y % 13 < 4 (two
          // pixels in three), and a 5 x 11 block at its bottom right.
          if ((dx < 5) || (y % 13 < 4 && random() % 3) || (dx > 20 && y > baseline - 12)) plane.Set(x + dx, y);
        }
      }
    }
  }
  return plane;
}

// Halftone: a diagonal gradient screened with an 8 x 8 ordered matrix.
Plane HalftonePlane(uint32_t width, uint32_t height) {
  static const uint8_t kBayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                                       {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                                       {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                                       {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
  Plane plane(width, height);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      // Level grows toward the bottom right, from 0 up to 39 + 23 = 62, and a pixel is inked where
      // its threshold is below it, so coverage rises across the page; the products are taken in 64
      // bits.
      const uint32_t level = static_cast<uint32_t>((uint64_t{x} * 40 / width + uint64_t{y} * 24 / height));
      if (kBayer[y % 8][x % 8] < level) plane.Set(x, y);
    }
  }
  return plane;
}

// What one encoder delivered.
struct Capture {
  std::vector<uint8_t> stream;                  // every callback's bytes, in order
  std::vector<std::vector<uint8_t>> callbacks;  // each callback's bytes
  std::vector<std::vector<DWORD>> chunkSizes;   // each callback's chunk byte counts
  std::vector<DWORD> totals;                    // each callback's total argument
  int wrongContext = 0;
};

// Copies each link's bytes during the call, since the module reuses the same links for its next
// stripe and the list is valid only inside the callback.
void CALLBACK Collect(PJBIGCHUNK chunks, DWORD total, PVOID context) {
  auto* capture = static_cast<Capture*>(context);
  std::vector<uint8_t> bytes;
  std::vector<DWORD> sizes;
  for (JBIGCHUNK* chunk = chunks; chunk != nullptr; chunk = chunk->pNext) {
    bytes.insert(bytes.end(), chunk->abData, chunk->abData + chunk->cbData);
    sizes.push_back(chunk->cbData);
  }
  // The running stream is what a decoder gets after the header; the per-callback copies let tests
  // check stripe boundaries.
  capture->stream.insert(capture->stream.end(), bytes.begin(), bytes.end());
  capture->callbacks.push_back(bytes);
  capture->chunkSizes.push_back(sizes);
  capture->totals.push_back(total);
}

// Decodes header + stream with jbigkit's decoder; nothing when it is not one complete plane.
std::optional<Plane> Decode(const std::vector<uint8_t>& header, const std::vector<uint8_t>& stream) {
  std::vector<uint8_t> data = header;
  data.insert(data.end(), stream.begin(), stream.end());
  // A stream shorter than the 20-byte header cannot hold a plane.
  if (data.size() < 20) return std::nullopt;
  const uint32_t width = (uint32_t{data[4]} << 24) | (uint32_t{data[5]} << 16) | (uint32_t{data[6]} << 8) | data[7];
  const uint32_t height = (uint32_t{data[8]} << 24) | (uint32_t{data[9]} << 16) | (uint32_t{data[10]} << 8) | data[11];
  Plane plane(width, height);
  struct Sink {
    Plane* plane;
    uint32_t lines = 0;
  } sink{&plane};
  // Gives the decoder room for three lines of the plane.
  std::vector<uint8_t> lineBuffer(plane.rowBytes * 3);
  jbg85_dec_state decoder;
  jbg85_dec_init(
      &decoder, lineBuffer.data(), lineBuffer.size(),
      [](const jbg85_dec_state*, unsigned char* start, size_t length, unsigned long y, void* file) -> int {
        auto* s = static_cast<Sink*>(file);
        if (y < s->plane->height) std::memcpy(s->plane->Row(static_cast<uint32_t>(y)), start, length);
        ++s->lines;
        return 0;
      },
      &sink);
  size_t offset = 0;
  int result = JBG_EAGAIN;
  // jbg85_dec_in reports JBG_EAGAIN while it wants more bytes and JBG_EOK once the plane is
  // complete; used says how far it read in this call.
  while (offset < data.size()) {
    size_t used = 0;
    result = jbg85_dec_in(&decoder, data.data() + offset, data.size() - offset, &used);
    offset += used;
    if (result != JBG_EAGAIN && result != JBG_EOK) return std::nullopt;
    if (result == JBG_EOK) break;
  }
  // The bytes ran out before the plane was reported complete, so jbg85_dec_end tells the decoder
  // nothing more follows and lets it finish or fail.
  if (result != JBG_EOK) result = jbg85_dec_end(&decoder);
  // An offset short of the end means bytes followed the complete plane, which one plane's stream
  // must not contain.
  if (result != JBG_EOK || sink.lines != height || offset != data.size()) return std::nullopt;
  return plane;
}

class JbigModuleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string path = (vdtesting::BuiltDriverFolder() / "VDRXSQMU.so").string();
    // RTLD_NOW resolves every symbol at load, so a broken module fails here rather than in a test.
    module_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module_, nullptr) << dlerror();
    init_ = reinterpret_cast<PFN_JBIGlibInitEncode>(dlsym(module_, "JBIGlibInitEncode"));
    encode_ = reinterpret_cast<PFN_JBIGlibDoEncode>(dlsym(module_, "JBIGlibDoEncode"));
    end_ = reinterpret_cast<PFN_JBIGlibEndEncode>(dlsym(module_, "JBIGlibEndEncode"));
  }
  // A failed load in SetUpTestSuite leaves the pointers null; checking them here fails each test
  // instead of calling through null.
  void SetUp() override {
    ASSERT_NE(init_, nullptr);
    ASSERT_NE(encode_, nullptr);
    ASSERT_NE(end_, nullptr);
  }

  // Encodes a plane through the exports, `linesPerCall` lines per call (0 = all at once), the
  // lines padded with white to `paddedHeight` as a renderer pads its last block.
  Capture EncodeThroughModule(Plane& plane, uint32_t linesPerCall, uint32_t paddedHeight = 0) {
    Capture capture;
    const std::vector<uint8_t> block = ParameterBlock(plane.width, plane.height);
    // The plane code 0x14 is only a label and version 1 is the only one accepted.
    HANDLE encoder = init_(block.data(), 0x14, &Collect, &capture, 1);
    EXPECT_NE(encoder, nullptr);
    std::vector<uint8_t> padded = plane.bits;
    const uint32_t lines = std::max(paddedHeight, plane.height);
    // Padding lines are white and lie past the plane's height, so the encoder ignores them.
    padded.resize(plane.rowBytes * lines, 0);
    const uint32_t step = linesPerCall == 0 ? lines : linesPerCall;
    for (uint32_t y = 0; y < lines; y += step) {
      // The last call gets the remainder: 7,168 lines in steps of 256 make 28 calls of 256 lines
      // each.
      const uint32_t count = std::min(step, lines - y);
      EXPECT_TRUE(encode_(encoder, padded.data() + y * plane.rowBytes, static_cast<DWORD>(plane.rowBytes), count, 1));
    }
    // Finish encodes any lines no call gave, then the handle is released.
    EXPECT_TRUE(end_(encoder, 1));
    return capture;
  }

  static void* module_;
  static PFN_JBIGlibInitEncode init_;
  static PFN_JBIGlibDoEncode encode_;
  static PFN_JBIGlibEndEncode end_;
};

void* JbigModuleTest::module_ = nullptr;
PFN_JBIGlibInitEncode JbigModuleTest::init_ = nullptr;
PFN_JBIGlibDoEncode JbigModuleTest::encode_ = nullptr;
PFN_JBIGlibEndEncode JbigModuleTest::end_ = nullptr;

constexpr uint32_t kPageWidth = 4960;   // A4 at 600 dpi
constexpr uint32_t kPageHeight = 7016;  // not a multiple of 256
// 28 x 256, the smallest multiple of the stripe height at or above 7,016, as a renderer working in
// 256-line blocks produces.
constexpr uint32_t kRasterHeight = 7168;

TEST_F(JbigModuleTest, PagePlanesDecodeBitExactWholeAndInBlocks) {
  struct Case {
    const char* name;
    Plane (*make)(uint32_t, uint32_t);
  };
  const Case kCases[] = {
      {"text", &TextPlane},
      {"halftone", &HalftonePlane},
      {"all white", [](uint32_t w, uint32_t h) { return Plane(w, h); }},
  };
  const std::vector<uint8_t> header = ParameterBlock(kPageWidth, kPageHeight);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Plane plane = c.make(kPageWidth, kPageHeight);
    const Capture whole = EncodeThroughModule(plane, 0);
    // Encoded once in a single call and once in 256-line calls padded past the height; the stream
    // must not depend on either.
    const Capture blocks = EncodeThroughModule(plane, 256, kRasterHeight);
    EXPECT_EQ(whole.stream, blocks.stream);
    // One callback per stripe, in both ways of calling.
    EXPECT_EQ(whole.callbacks.size(), (kPageHeight + 255) / 256);
    EXPECT_EQ(blocks.callbacks.size(), whole.callbacks.size());
    std::optional<Plane> decoded = Decode(header, whole.stream);
    ASSERT_TRUE(decoded.has_value());
    // Decoding header plus stream must return the source plane bit for bit.
    EXPECT_TRUE(decoded->bits == plane.bits);
  }
}

TEST_F(JbigModuleTest, ChunksAreFullExceptTheLastAndAddUpToTheTotal) {
  // Noise, as in a scanned photograph, so that stripes run to many chunks.
  Plane plane(kPageWidth, 1024);
  std::mt19937 random(3);
  // ANDing two random bytes inks each pixel with probability one quarter, noise that compresses
  // poorly.
  for (uint8_t& b : plane.bits) b = static_cast<uint8_t>(random() & random());
  const Capture capture = EncodeThroughModule(plane, 256);
  ASSERT_FALSE(capture.callbacks.empty());
  for (size_t i = 0; i < capture.callbacks.size(); ++i) {
    const std::vector<DWORD>& sizes = capture.chunkSizes[i];
    EXPECT_EQ(capture.totals[i], capture.callbacks[i].size());
    // Links are full 2,048-byte chunks except the last, so a total of 4,196 bytes must come as
    // three chunks.
    ASSERT_EQ(sizes.size(), (capture.totals[i] + 2047) / 2048);
    for (size_t k = 0; k + 1 < sizes.size(); ++k) EXPECT_EQ(sizes[k], 2048u);
    EXPECT_GT(sizes.back(), 0u);
  }
  // The stripes are many chunks long, so the lists were really exercised.
  EXPECT_GT(capture.chunkSizes[1].size(), 2u);
}

TEST(JbigChunkList, CutsIntoLinksOfAtMost2048Bytes) {
  struct Case {
    size_t bytes;
    std::vector<DWORD> links;
  };
  const Case kCases[] = {
      {4196, {2048, 2048, 100}}, {3, {3}}, {2048, {2048}}, {2049, {2048, 1}}, {0, {}},
  };
  // One list serves every case, so the 3-byte case after 4,196 bytes checks that links kept from a
  // longer fill are not walked.
  vdjbig::ChunkList list;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.bytes);
    std::vector<uint8_t> bytes(c.bytes);
    // The pattern shifts with each 2,048-byte block, so a chunk copied into the wrong link would
    // show in the joined bytes.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 2048);
    std::vector<DWORD> links;
    std::vector<uint8_t> joined;
    for (JBIGCHUNK* link = list.Fill(bytes.data(), bytes.size()); link != nullptr; link = link->pNext) {
      links.push_back(link->cbData);
      joined.insert(joined.end(), link->abData, link->abData + link->cbData);
    }
    EXPECT_EQ(links, c.links);
    EXPECT_EQ(joined, bytes);
  }
}

TEST_F(JbigModuleTest, WhiteStripesArriveAsThreeBytesAndInkedOnesNever) {
  // Stripes: white, text, white, white, solid ink, solid ink, white (a white stripe directly
  // after ink is not tested for size: its first line differs from the line above it).
  Plane plane(kPageWidth, 7 * 256);
  Plane text = TextPlane(kPageWidth, 2048);
  std::memcpy(plane.Row(256), text.Row(300), 200 * plane.rowBytes);  // lines 256..455, white below
  for (uint32_t y = 4 * 256; y < 6 * 256; ++y) std::memset(plane.Row(y), 0xFF, plane.rowBytes);
  const Capture capture = EncodeThroughModule(plane, 256);
  ASSERT_EQ(capture.callbacks.size(), 7u);
  const std::vector<uint8_t> kWhiteStripe = {0x00, 0xFF, 0x02};
  // Stripe 2 follows a white line, as the end of stripe 1 is white, so it is tested with stripes 0
  // and 3.
  for (size_t stripe : {0u, 2u, 3u}) {
    SCOPED_TRACE(stripe);
    EXPECT_EQ(capture.callbacks[stripe], kWhiteStripe);
  }
  for (size_t stripe : {1u, 4u, 5u}) {
    SCOPED_TRACE(stripe);
    // Any stripe with ink must differ from the 3-byte white length.
    EXPECT_NE(capture.callbacks[stripe].size(), 3u);
  }
  std::optional<Plane> decoded = Decode(ParameterBlock(plane.width, plane.height), capture.stream);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_TRUE(decoded->bits == plane.bits);
}

TEST_F(JbigModuleTest, SolidPlaneDecodesAfterShortStripesAreLengthened) {
  // Solid ink compresses to almost nothing after the first stripe; those stripes must still
  // decode once zero bytes are added to keep them off the white length.
  Plane plane(kPageWidth, 8 * 256);
  // The width is a multiple of 8, so every bit of every row is a pixel and solid rows are all
  // 0xFF.
  std::fill(plane.bits.begin(), plane.bits.end(), 0xFF);
  const Capture capture = EncodeThroughModule(plane, 0);
  // Short inked stripes get zero bytes before their marker until they reach four bytes.
  for (const auto& stripe : capture.callbacks) EXPECT_GE(stripe.size(), 4u);
  std::optional<Plane> decoded = Decode(ParameterBlock(plane.width, plane.height), capture.stream);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_TRUE(decoded->bits == plane.bits);
}

TEST_F(JbigModuleTest, StripesArriveInsideTheCallThatCompletesThem) {
  Plane plane = TextPlane(kPageWidth, 600);
  Capture capture;
  const std::vector<uint8_t> block = ParameterBlock(plane.width, plane.height);
  // The plane's 600 lines form two full stripes and one of 88 lines.
  HANDLE encoder = init_(block.data(), 0x10, &Collect, &capture, 1);
  ASSERT_NE(encoder, nullptr);
  struct Step {
    uint32_t lines;
    size_t callbacksAfter;
  };
  // 255 lines: no stripe yet; 1 more: the first; 300: the second; the last 44 lines are given
  // by no call, so the closing call encodes them as white and delivers the third stripe.
  const Step kSteps[] = {{255, 0}, {1, 1}, {300, 2}};
  uint32_t y = 0;
  for (const Step& step : kSteps) {
    EXPECT_TRUE(encode_(encoder, plane.Row(y), static_cast<DWORD>(plane.rowBytes), step.lines, 1));
    y += step.lines;
    EXPECT_EQ(capture.callbacks.size(), step.callbacksAfter) << "after line " << y;
  }
  EXPECT_TRUE(end_(encoder, 1));
  EXPECT_EQ(capture.callbacks.size(), 3u);
  std::optional<Plane> decoded = Decode(block, capture.stream);
  ASSERT_TRUE(decoded.has_value());
  std::fill(plane.bits.begin() + 556 * plane.rowBytes, plane.bits.end(), 0);
  EXPECT_TRUE(decoded->bits == plane.bits);
}

TEST_F(JbigModuleTest, EndToEndThroughJbgtopbm85) {
  Plane plane = TextPlane(kPageWidth, kPageHeight);
  const Capture capture = EncodeThroughModule(plane, 256, kRasterHeight);
  // A folder per process keeps parallel runs from writing over each other's files.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("vdjbig-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path jbg = folder / "plane.jbg", pbm = folder / "plane.pbm";
  {
    std::ofstream out(jbg, std::ios::binary);
    const std::vector<uint8_t> header = ParameterBlock(plane.width, plane.height);
    out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    out.write(reinterpret_cast<const char*>(capture.stream.data()),
              static_cast<std::streamsize>(capture.stream.size()));
  }
  // jbgtopbm85, jbigkit's T.85 decoder tool, must accept header plus stream as a file and exit
  // with 0.
  const std::string command = "jbgtopbm85 '" + jbg.string() + "' '" + pbm.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(pbm, std::ios::binary);
  std::string magic;
  uint32_t width = 0, height = 0;
  in >> magic >> width >> height;
  // A raw PBM (P4) has one whitespace byte after the height, then rows laid out as Plane's: most
  // significant bit leftmost, 1 = black.
  in.get();  // the one whitespace byte before the bits
  std::vector<uint8_t> bits(plane.bits.size());
  in.read(reinterpret_cast<char*>(bits.data()), static_cast<std::streamsize>(bits.size()));
  EXPECT_EQ(magic, "P4");
  EXPECT_EQ(width, plane.width);
  EXPECT_EQ(height, plane.height);
  // Checks that the whole plane was read, not a shorter file.
  EXPECT_EQ(in.gcount(), static_cast<std::streamsize>(bits.size()));
  EXPECT_TRUE(bits == plane.bits);
  std::filesystem::remove_all(folder);
}

TEST_F(JbigModuleTest, ZeroStaleAndForeignHandlesAreRefused) {
  // 620 bytes is one line of a 4,960-pixel plane.
  uint8_t line[620] = {};
  EXPECT_FALSE(encode_(nullptr, line, sizeof line, 1, 1));
  EXPECT_FALSE(end_(nullptr, 1));
  Capture capture;
  // 16 lines fit in one stripe of 256, so this encoder delivers exactly one callback.
  const std::vector<uint8_t> block = ParameterBlock(4960, 16);
  HANDLE encoder = init_(block.data(), 0x10, &Collect, &capture, 1);
  ASSERT_NE(encoder, nullptr);
  // A 619-byte row is refused before any line is encoded.
  EXPECT_FALSE(encode_(encoder, line, 619, 1, 1)) << "a row shorter than the plane's line";
  // End encodes all 16 lines as white and delivers the single stripe.
  EXPECT_TRUE(end_(encoder, 1));
  // The released handle is gone from the encoder table, so calls with it are refused.
  EXPECT_FALSE(encode_(encoder, line, sizeof line, 1, 1)) << "after the plane was finished";
  EXPECT_FALSE(end_(encoder, 1));
  // A stack address that no init call ever returned is not in the table either.
  EXPECT_FALSE(end_(reinterpret_cast<HANDLE>(line), 1));
  EXPECT_EQ(capture.callbacks.size(), 1u);
}

TEST_F(JbigModuleTest, UnusableParameterBlocksAndArgumentsAreRefused) {
  struct Case {
    const char* name;
    size_t offset;
    uint8_t value;
  };
  // Byte 5 set to 0x20 makes the width 0x00201360 = 2,102,112, above 2^20; options 0x68 and 0x4C
  // each add one bit (0x20, 0x04) to the accepted 0x48 that the option mask refuses.
  const Case kCases[] = {
      {"two layers", 0, 1},
      {"D not 0", 1, 1},
      {"two planes", 2, 2},
      {"fill not 0", 3, 1},
      {"width 0", 4, 0},
      {"width beyond 2^20", 5, 0x20},
      {"height 0", 8, 0},
      {"stripe height 0", 12, 0},
      {"MX above 127", 16, 128},
      {"MY not 0", 17, 1},
      {"order not 0", 18, 2},
      {"variable length", 19, 0x68},
      {"typical prediction of differential layers", 19, 0x4C},
  };
  Capture capture;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> block = ParameterBlock(4960, 7016);
    // Width, height and stripe height are zeroed as whole four-byte fields, since a single byte
    // would leave them nonzero.
    if (c.offset == 4 || c.offset == 8 || c.offset == 12) {
      std::fill(block.begin() + static_cast<long>(c.offset), block.begin() + static_cast<long>(c.offset) + 4, 0);
    } else {
      block[c.offset] = c.value;
    }
    EXPECT_EQ(init_(block.data(), 0x10, &Collect, &capture, 1), nullptr);
  }
  const std::vector<uint8_t> good = ParameterBlock(4960, 7016);
  // A null block, a null callback and version 2 are each refused even with the block otherwise
  // valid.
  EXPECT_EQ(init_(nullptr, 0x10, &Collect, &capture, 1), nullptr);
  EXPECT_EQ(init_(good.data(), 0x10, nullptr, &capture, 1), nullptr);
  EXPECT_EQ(init_(good.data(), 0x10, &Collect, &capture, 2), nullptr);
}

}  // namespace
