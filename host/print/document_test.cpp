// The documents of `vdrx print` drawn through a printer DC on the platform's test rendering
// library (a 40 x 30 pixel page at 600 dpi that records every page's pixels): pictures and PDF
// pages land where their ink is, text leaves ink, and damaged or unknown files are refused
// before anything is drawn.
#include "host/print/document.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/print/testfiles/test_files.h"
#include "platform/base/unicode.h"
#include "platform/engine/font.h"
#include "platform/gdi/printer_dc.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/virtual_drive.h"
#include "platform/spooler/drivers.h"
#include "platform/spooler/jobs.h"
#include "platform/spooler/winspool.h"
#include "testing/driver_fixture.h"

namespace vdrx::print {
namespace {

namespace fs = std::filesystem;
constexpr int kPageWidth = 40, kPageHeight = 30;  // the test library's page
const std::u16string kPrinter = u"Test Printer";

// Pixels as a person would call them: '#' dark, '.' light, '?' between.
using Picture = std::vector<std::string>;

// A grey picture file: `dark(x, y)` pixels black, the rest white.
testfiles::ColourAt BlackOrWhite(const std::function<bool(int, int)>& dark) {
  return [dark](int x, int y) { return dark(x, y) ? testfiles::Rgb{0, 0, 0} : testfiles::Rgb{255, 255, 255}; };
}
std::string PngFile(int width, int height, const std::function<bool(int, int)>& dark) {
  return testfiles::PngFile(width, height, BlackOrWhite(dark));
}
std::string JpegFile(int width, int height, const std::function<bool(int, int)>& dark) {
  return testfiles::JpegFile(width, height, BlackOrWhite(dark));
}
using testfiles::PdfFile;

class DocumentPrinting : public vdtesting::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    const auto folder = vdplatform::HostPath(vdplatform::kDriverFolder);
    ASSERT_TRUE(folder);
    fs::create_directories(*folder);
    for (const char* module : {"TESTPRUM.so", "TESTPRUI.so"}) {
      fs::copy_file(fs::path(VD_TEST_MODULE_DIR) / module, *folder / module, fs::copy_options::overwrite_existing);
    }
    std::u16string environment = VD_DRIVER_ENVIRONMENT, driverFile = u"TESTPRUM.DLL", data = u"TESTPR.DAT",
                   config = u"TESTPRUI.DLL", driverName = u"Test Driver", name = kPrinter, port = u"FILE:";
    DRIVER_INFO_2W driver{3, driverName.data(), environment.data(), driverFile.data(), data.data(), config.data()};
    ASSERT_TRUE(AddPrinterDriverW(nullptr, 2, reinterpret_cast<LPBYTE>(&driver)));
    PRINTER_INFO_2W printer{};
    printer.pPrinterName = name.data();
    printer.pPortName = port.data();
    printer.pDriverName = driverName.data();
    HANDLE handle = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&printer));
    ASSERT_NE(handle, nullptr);
    ClosePrinter(handle);
    ASSERT_TRUE(vdplatform::SetPrinterSink(kPrinter, vdplatform::PrinterSink::ToMemory()));
    // A monospaced face for text, as `vdrx root init` installs it.
    const auto fonts = vdplatform::HostPath(vdplatform::kFontsFolder);
    ASSERT_TRUE(fonts);
    fs::create_directories(*fonts);
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", *fonts / "DejaVuSansMono.ttf",
                  fs::copy_options::overwrite_existing);
  }

  std::string WriteFile(const std::string& name, const std::string& bytes) {
    const fs::path path = root_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  // Prints every page of the document and returns the pages as the test library recorded them.
  std::vector<Picture> Print(Document& document, bool fit) {
    HDC hdc = CreateDCW(u"WINSPOOL", kPrinter.c_str(), nullptr, nullptr);
    EXPECT_NE(hdc, nullptr);
    if (!hdc) return {};
    const PageArea area = PageAreaOf(hdc);
    EXPECT_EQ(area.width, kPageWidth);
    std::string error;
    EXPECT_TRUE(document.Prepare(hdc, area, error)) << error;
    DOCINFOW info{sizeof(DOCINFOW), u"Doc", nullptr, nullptr, 0};
    const int job = StartDocW(hdc, &info);
    for (size_t page = 0; page < document.PageCount(); ++page) {
      EXPECT_GT(StartPage(hdc), 0);
      EXPECT_TRUE(document.DrawPage(hdc, page, area, DrawOptions{fit}, error)) << error;
      EXPECT_GT(EndPage(hdc), 0);
    }
    EXPECT_GT(EndDoc(hdc), 0);
    DeleteDC(hdc);
    const std::vector<uint8_t> bytes =
        vdplatform::ReadJobBytes(static_cast<DWORD>(job)).value_or(std::vector<uint8_t>{});
    // The job's bytes: "S", per page "P" and the page's 24-bit pixels, "E".
    std::vector<Picture> pages;
    const size_t pageBytes = size_t{kPageWidth} * kPageHeight * 3;
    for (size_t at = 0; at < bytes.size(); ++at) {
      if (bytes[at] != 'P' || at + 1 + pageBytes > bytes.size()) continue;
      Picture picture;
      for (int y = 0; y < kPageHeight; ++y) {
        std::string row;
        for (int x = 0; x < kPageWidth; ++x) {
          const uint8_t* p = &bytes[at + 1 + (size_t(y) * kPageWidth + x) * 3];
          const int grey = (p[0] + p[1] + p[2]) / 3;
          row += grey < 64 ? '#' : grey > 192 ? '.' : '?';
        }
        picture.push_back(row);
      }
      pages.push_back(picture);
      at += pageBytes;
    }
    return pages;
  }
};

std::string Dump(const Picture& picture) {
  std::string text;
  for (const std::string& row : picture) text += row + "\n";
  return text;
}

TEST_F(DocumentPrinting, PicturesAndPdfPagesLandWhereTheirInkIs) {
  const auto leftHalf = [](int width) { return [width](int x, int) { return x < width / 2; }; };
  // A PDF page of 400 x 300 points, its left half filled black: the page's aspect is the
  // printable area's, so a fitted page fills it.
  const std::string pdf = PdfFile(400, 300, {"0 0 0 rg 0 0 200 300 re f", ""});
  struct Case {
    const char* name;
    std::string file;
    bool fit;
    size_t pages;
    // Pixels that must be dark ('#') and light ('.') on the first page.
    std::vector<std::pair<int, int>> dark, light;
  };
  const Case kCases[] = {
      {"PNG fitted keeps its aspect, centred",
       PngFile(8, 4, leftHalf(8)),
       true,
       1,
       {{2, 10}, {18, 24}},
       {{22, 10}, {38, 24}, {10, 2}, {10, 27}}},
      {"small PNG stays at its size, centred",
       PngFile(4, 2, leftHalf(4)),
       false,
       1,
       {{18, 14}, {19, 15}},
       {{21, 14}, {5, 15}, {35, 15}}},
      {"JPEG fitted", JpegFile(16, 12, leftHalf(16)), true, 1, {{2, 2}, {15, 27}}, {{25, 2}, {38, 27}}},
      {"PDF page fitted, two pages", pdf, true, 2, {{2, 2}, {18, 27}}, {{22, 2}, {38, 27}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string error;
    std::unique_ptr<Document> document = LoadDocument(WriteFile("input", c.file), error);
    ASSERT_TRUE(document) << error;
    const std::vector<Picture> pages = Print(*document, c.fit);
    ASSERT_EQ(pages.size(), c.pages);
    for (auto [x, y] : c.dark) EXPECT_EQ(pages[0][y][x], '#') << x << "," << y << "\n" << Dump(pages[0]);
    for (auto [x, y] : c.light) EXPECT_EQ(pages[0][y][x], '.') << x << "," << y << "\n" << Dump(pages[0]);
    if (c.pages == 2) EXPECT_EQ(Dump(pages[1]).find('#'), std::string::npos) << "the second PDF page is empty";
  }
}

// PDF pages are rendered without anti-aliasing: a slanted edge prints black or white, never the
// greys the printer would screen into speckles (around black text, in colour toners).
TEST_F(DocumentPrinting, PdfEdgesAreBlackOrWhite) {
  std::string error;
  std::unique_ptr<Document> document =
      LoadDocument(WriteFile("slant.pdf", PdfFile(400, 300, {"0 0 0 rg 0 0 m 400 0 l 0 300 l f"})), error);
  ASSERT_TRUE(document) << error;
  const std::vector<Picture> pages = Print(*document, true);
  ASSERT_EQ(pages.size(), 1u);
  const std::string picture = Dump(pages[0]);
  EXPECT_NE(picture.find('#'), std::string::npos) << picture;
  EXPECT_EQ(picture.find('?'), std::string::npos) << picture;
}

TEST_F(DocumentPrinting, TextLeavesInkAndBlankLinesDoNot) {
  std::string error;
  std::unique_ptr<Document> document = LoadDocument(WriteFile("text.txt", "\xe2\x96\x88\n\n"), error);  // a full block
  ASSERT_TRUE(document) << error;
  EXPECT_STREQ(document->Kind(), "text");
  const std::vector<Picture> pages = Print(*document, false);
  ASSERT_FALSE(pages.empty());
  EXPECT_NE(Dump(pages[0]).find('#'), std::string::npos) << Dump(pages[0]);
  // The text block keeps its margin, a tenth of this small paper (4 x 3 pixels; the full block
  // glyph reaches one pixel left of its origin): without it the ink starts at 0, 0.
  int firstX = kPageWidth, firstY = kPageHeight;
  for (int y = 0; y < kPageHeight; ++y) {
    for (int x = 0; x < kPageWidth; ++x) {
      if (pages[0][y][x] == '#') firstX = std::min(firstX, x), firstY = std::min(firstY, y);
    }
  }
  EXPECT_EQ(firstX, kPageWidth / 10 - 1) << Dump(pages[0]);
  EXPECT_EQ(firstY, kPageHeight / 10) << Dump(pages[0]);
}

TEST(TextLayout, LinesWrapTabsAlignFormFeedsStartPages) {
  struct Case {
    const char* name;
    std::u16string text;
    size_t columns, rows;
    std::vector<TextPage> pages;
  };
  const Case kCases[] = {
      {"empty text is one empty page", u"", 10, 3, {{}}},
      {"lines and carriage returns", u"ab\r\ncd\n", 10, 3, {{u"ab", u"cd"}}},
      {"a long line wraps", u"abcdefg", 3, 5, {{u"abc", u"def", u"g"}}},
      {"a line as wide as the page takes one row", u"abc\nde\nabcdef\n", 3, 5, {{u"abc", u"de", u"abc", u"def"}}},
      {"rows fill a page, then the next", u"1\n2\n3\n", 2, 2, {{u"1", u"2"}, {u"3"}}},
      {"tab to the next multiple of 8", u"a\tb", 20, 2, {{u"a       b"}}},
      {"form feed starts a page", u"a\fb", 10, 5, {{u"a"}, {u"b"}}},
      {"blank lines kept", u"a\n\nb", 10, 5, {{u"a", u"", u"b"}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LayoutText(c.text, c.columns, c.rows), c.pages);
  }
}

TEST_F(DocumentPrinting, DamagedAndUnknownFilesAreRefusedNamingTheFile) {
  const std::string png = PngFile(8, 8, [](int, int) { return true; });
  const std::string jpeg = JpegFile(8, 8, [](int, int) { return true; });
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  };
  const Case kCases[] = {
      {"PNG cut short", png.substr(0, png.size() / 2), "damaged PNG"},
      {"PNG too large", png.substr(0, 16) + std::string("\x00\x00\x75\x31\x00\x00\x00\x01", 8) + png.substr(24), "PNG"},
      {"JPEG cut short", jpeg.substr(0, 40), "damaged JPEG"},
      {"PDF with no objects", "%PDF-1.4\nnothing here\n", "damaged PDF"},
      {"binary bytes", std::string("\x00\x01\x02\x03", 4), "not a PDF, PNG, JPEG or UTF-8 text file"},
      {"broken UTF-8", "abc\xc3(", "not a PDF, PNG, JPEG or UTF-8 text file"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const std::string path = WriteFile("bad", c.bytes);
    EXPECT_FALSE(LoadDocument(path, error));
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(LoadDocument(root_.string(), error));
  EXPECT_NE(error.find("is a directory"), std::string::npos) << error;
  EXPECT_FALSE(LoadDocument("/dev/null", error));
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

}  // namespace
}  // namespace vdrx::print
