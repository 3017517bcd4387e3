// The filter's raster input reads whole pages back and tells a stream that ends between pages
// from one cut inside a page header or inside page data, for compressed and plain streams.
#include "host/cups/raster_input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace vdrx::cups {
namespace {

// Each test page is 64 by 40 RGB pixels at 8 bits, giving 192 bytes a row and 7680 bytes a page.
constexpr unsigned kWidth = 64, kHeight = 40;

// The write callback for libcups appends every byte to the vector and always reports the whole
// count as written.
ssize_t Append(void* context, unsigned char* bytes, size_t count) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  out->insert(out->end(), bytes, bytes + count);
  return static_cast<ssize_t>(count);
}

// Rows of page `page`: runs, repeats and literal stretches, so every compression case occurs.
std::vector<uint8_t> PageRows(unsigned page) {
  // Starts all white. Rows where y % 7 is 3 get red and green values that vary by x. A lower-right
  // block gets a blue that depends on the page, so the two pages differ. The uint8_t casts wrap
  // the values.
  std::vector<uint8_t> rows(size_t{kWidth} * 3 * kHeight, 255);
  for (unsigned y = 0; y < kHeight; ++y) {
    for (unsigned x = 0; x < kWidth; ++x) {
      uint8_t* pixel = &rows[(size_t{y} * kWidth + x) * 3];
      if (y % 7 == 3) pixel[0] = static_cast<uint8_t>(x * 5 + y + page), pixel[1] = static_cast<uint8_t>(x * 3);
      if (x > 40 && y > 20) pixel[2] = static_cast<uint8_t>(page * 40);
    }
  }
  return rows;
}

struct Stream {
  std::vector<uint8_t> bytes;
  // Set only while writing page 2; cut offsets are counted from here.
  size_t firstPageEnd = 0;  // offset of the second page's header
  size_t headerSize = 0;
};

Stream WriteTwoPages(cups_mode_t mode) {
  Stream stream;
  cups_raster_t* raster = cupsRasterOpenIO(&Append, &stream.bytes, mode);
  EXPECT_NE(raster, nullptr);
  cups_page_header2_t header;
  std::memset(&header, 0, sizeof header);
  header.cupsWidth = kWidth, header.cupsHeight = kHeight;
  header.cupsBitsPerColor = 8, header.cupsBitsPerPixel = 24, header.cupsBytesPerLine = kWidth * 3;
  header.cupsColorSpace = CUPS_CSPACE_RGB, header.cupsColorOrder = CUPS_ORDER_CHUNKED;
  header.HWResolution[0] = header.HWResolution[1] = 300;
  for (unsigned page = 1; page <= 2; ++page) {
    const size_t before = stream.bytes.size();
    EXPECT_TRUE(cupsRasterWriteHeader2(raster, &header));
    // Records the offset and header size only for the second page. The test expects the header to
    // take 1796 bytes in both modes.
    if (page == 2) stream.firstPageEnd = before, stream.headerSize = stream.bytes.size() - before;
    std::vector<uint8_t> rows = PageRows(page);
    EXPECT_EQ(cupsRasterWritePixels(raster, rows.data(), static_cast<unsigned>(rows.size())), rows.size());
  }
  cupsRasterClose(raster);
  return stream;
}

// A file holding `bytes`, open for reading from its start.
struct InputFile {
  // After fflush the bytes are in the file. The descriptor is rewound with lseek because
  // RasterInput reads the descriptor, not the FILE.
  explicit InputFile(const std::vector<uint8_t>& bytes) : file(std::tmpfile()) {
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fflush(file);
    lseek(fileno(file), 0, SEEK_SET);
  }
  ~InputFile() { std::fclose(file); }
  std::FILE* file;
};

// Reads every page; the pages read whole, and how reading stopped.
struct Reading {
  unsigned pages = 0;
  bool opened = false, rowsShort = false, rowsDiffer = false;
  RasterInput::Next last = RasterInput::Next::kEnd;
};

// Stops at the first header that is not a page, or at the first short read of rows. rowsDiffer
// compares each page with PageRows of its number, counted from 1 as the writer did.
Reading ReadAll(const std::vector<uint8_t>& bytes) {
  InputFile input(bytes);
  RasterInput raster(fileno(input.file));
  Reading reading;
  reading.opened = raster.Open();
  if (!reading.opened) return reading;
  cups_page_header2_t header;
  while ((reading.last = raster.NextHeader(header)) == RasterInput::Next::kPage) {
    std::vector<uint8_t> rows(size_t{header.cupsBytesPerLine} * header.cupsHeight);
    if (!raster.ReadRows(rows.data(), static_cast<unsigned>(rows.size()))) {
      reading.rowsShort = true;
      break;
    }
    reading.rowsDiffer = reading.rowsDiffer || rows != PageRows(reading.pages + 1);
    ++reading.pages;
  }
  return reading;
}

TEST(RasterInput, TellsTheEndOfTheStreamFromACut) {
  struct Case {
    const char* name;
    long cut;  // bytes kept: from the second page's header, or -1 for the whole stream
    unsigned pages;
    RasterInput::Next last;
    bool rowsShort;
  };
  // In every case the first page reads whole. The header is 1796 bytes, so keeping 1795 bytes is a
  // cut header and gives kDamaged. Keeping 1796 bytes gives a whole header, so NextHeader returns
  // kPage, but then the rows come up short.
  const Case cases[] = {
      {"whole stream", -1, 2, RasterInput::Next::kEnd, false},
      {"cut between the pages", 0, 1, RasterInput::Next::kEnd, false},
      {"cut after one header byte", 1, 1, RasterInput::Next::kDamaged, false},
      {"cut in the middle of a header", 900, 1, RasterInput::Next::kDamaged, false},
      {"cut one byte before the header's end", 1795, 1, RasterInput::Next::kDamaged, false},
      {"cut right after the header", 1796, 1, RasterInput::Next::kPage, true},
      {"cut inside the page's rows", 1900, 1, RasterInput::Next::kPage, true},
  };
  // Compressed streams take the one-byte refill path in RasterInput, and plain streams are read
  // exactly as asked. Both must give the same results.
  for (cups_mode_t mode : {CUPS_RASTER_WRITE_COMPRESSED, CUPS_RASTER_WRITE}) {
    const Stream stream = WriteTwoPages(mode);
    ASSERT_EQ(stream.headerSize, 1796u);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (mode == CUPS_RASTER_WRITE ? ", plain" : ", compressed"));
      std::vector<uint8_t> bytes = stream.bytes;
      // Shrinking the copy keeps the first page and the given number of bytes of the second.
      if (c.cut >= 0) bytes.resize(stream.firstPageEnd + static_cast<size_t>(c.cut));
      const Reading reading = ReadAll(bytes);
      ASSERT_TRUE(reading.opened);
      EXPECT_EQ(reading.pages, c.pages);
      EXPECT_EQ(reading.last, c.last);
      EXPECT_EQ(reading.rowsShort, c.rowsShort);
      EXPECT_FALSE(reading.rowsDiffer);
    }
  }
}

TEST(RasterInput, RefusesWhatIsNoRasterStream) {
  // The empty input and "RaS" are shorter than the four-byte sync word. The sentence starts with
  // no raster sync word at all. Open must fail for each.
  for (const std::string text : {"", "RaS", "not a raster stream at all"}) {
    SCOPED_TRACE(text);
    InputFile input(std::vector<uint8_t>(text.begin(), text.end()));
    RasterInput raster(fileno(input.file));
    EXPECT_FALSE(raster.Open());
  }
}

}  // namespace
}  // namespace vdrx::cups
