// Documents printed through the printer-DC path into memory and taken apart by a small reader
// written here: the PJL wrapper's lines, then per page the plane starts, the plane data and the
// end code. JBIG planes are decoded with jbigkit's own decoder.
#include "render/page_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/data_cache.h"
#include "platform/base/devmode.h"
#include "platform/base/machine.h"
#include "platform/base/unicode.h"
#include "platform/kernel/virtual_drive.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/printer_dc.h"
#include "platform/spooler/jobs.h"
#include "platform/spooler/printer_data.h"
#include "platform/spooler/printers.h"
#include "render/render_fixture.h"
#include "render/stream_reader_test_support.h"
#include "testing/driver_fixture.h"

namespace vdrender {
namespace {

using namespace streamtest;

class PageOutputTest : public RendererTest {
 protected:
  // Prepares a printer of `model` whose jobs go to memory; "DrvComp" when given.
  void Prepare(const std::u16string& model, std::optional<DWORD> compress = std::nullopt) {
    ASSERT_TRUE(vdplatform::SetPrinterSink(model, vdplatform::PrinterSink::ToMemory()));
    if (compress) {
      PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
      HANDLE printer = nullptr;
      std::u16string name = model;
      ASSERT_TRUE(OpenPrinterW(reinterpret_cast<LPWSTR>(name.data()), &printer, &all));
      DWORD value = *compress;
      std::u16string key = u"DrvComp";
      SetPrinterDataW(printer, reinterpret_cast<LPWSTR>(key.data()), REG_DWORD, reinterpret_cast<LPBYTE>(&value),
                      sizeof value);
      ClosePrinter(printer);
    }
  }

  // The settings library puts the printer's installed options into every DEVMODE it makes.
  void InstallDuplexUnit(const std::u16string& model) {
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE printer = nullptr;
    std::u16string name = model;
    ASSERT_TRUE(OpenPrinterW(reinterpret_cast<LPWSTR>(name.data()), &printer, &all));
    DWORD options = 0, type = 0, needed = 0;
    std::u16string key = u"DeviceOption";
    GetPrinterDataW(printer, reinterpret_cast<LPWSTR>(key.data()), &type, reinterpret_cast<LPBYTE>(&options),
                    sizeof options, &needed);
    options |= 0x08;
    SetPrinterDataW(printer, reinterpret_cast<LPWSTR>(key.data()), REG_DWORD, reinterpret_cast<LPBYTE>(&options),
                    sizeof options);
    ClosePrinter(printer);
  }

  // Prints `pages` pages, each drawn by `draw` (nothing when null), and returns the job's bytes.
  std::vector<uint8_t> Print(const std::u16string& model, int pages, const DEVMODEW* devmode) {
    HDC dc = CreateDCW(nullptr, reinterpret_cast<LPCWSTR>(model.c_str()), nullptr, devmode);
    EXPECT_NE(dc, nullptr);
    if (dc == nullptr) return {};
    DOCINFOW info{sizeof(DOCINFOW), reinterpret_cast<LPCWSTR>(u"blank"), nullptr, nullptr, 0};
    const int job = StartDocW(dc, &info);
    EXPECT_GT(job, 0);
    for (int page = 0; page < pages; ++page) {
      EXPECT_GT(StartPage(dc), 0);
      EXPECT_GT(EndPage(dc), 0);
    }
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    return vdplatform::ReadJobBytes(static_cast<DWORD>(job)).value_or(std::vector<uint8_t>{});
  }
};

// The printer's default settings in direct-rendering mode.
vdcore::DRIVER_DEVMODE DirectDevmode(vdcore::DRIVER_DEVMODE dm) {
  dm.dmPrivate.wBlackFinish &= static_cast<WORD>(~0x100);
  return dm;
}

// Every plane of every page decodes to the plane start's size and holds no ink.
void ExpectBlankPlanes(const JobRecord& job) {
  for (const PageRecord& page : job.pages) {
    ASSERT_FALSE(page.planes.empty());
    for (const PlaneRecord& plane : page.planes) {
      const auto bits = PlaneBits(plane);
      ASSERT_TRUE(bits.has_value());
      EXPECT_EQ(bits->size(), size_t(plane.width / 8) * plane.height);
      EXPECT_TRUE(std::all_of(bits->begin(), bits->end(), [](uint8_t b) { return b == 0; }));
    }
  }
}

TEST_F(PageOutputTest, BlankDocumentsOfEveryModelDecodeToThePagesCopiesAndDuplexAskedFor) {
  struct Case {
    const char* name;
    int pages;
    short copies;
    short collate;
    short duplex;
    std::optional<DWORD> compress;
    const char* copyLines;
    const char* duplexLine;
    uint8_t firstSide;
  };
  const Case cases[] = {
      {"one page, compressed", 1, 1, 0, 1, std::nullopt, "@PJL SET QTY=1\n@PJL SET COPIES=1\n", "DUPLEX=OFF", 0},
      {"three uncollated copies, uncompressed", 2, 3, 0, 1, 0, "@PJL SET QTY=1\n@PJL SET COPIES=3\n", "DUPLEX=OFF", 0},
      {"collated copies, long-edge duplex", 3, 2, 1, 2, 1, "@PJL SET QTY=2\n@PJL SET COPIES=1\n", "DUPLEX=ON", 1},
  };
  for (const std::u16string& model : models_) {
    for (const Case& c : cases) {
      SCOPED_TRACE(vdplatform::Utf16ToUtf8(model) + ": " + c.name);
      Prepare(model, c.compress);
      OpenPrinter(model);
      vdcore::DRIVER_DEVMODE dm = DirectDevmode(DefaultDevmode());
      dm.dmPublic.dmFields |= DM_COPIES | DM_COLLATE | DM_DUPLEX;
      dm.dmPublic.dmCopies = c.copies;
      dm.dmPublic.dmCollate = c.collate;
      dm.dmPrivate.wCollate = c.collate;
      dm.dmPublic.dmDuplex = c.duplex;
      dm.dmPrivate.wOptions |= 0x08;  // duplex unit installed
      InstallDuplexUnit(model);
      const JobRecord job = ReadJob(Print(model, c.pages, reinterpret_cast<DEVMODEW*>(&dm)));
      EXPECT_EQ(job.error, "");
      // A normal job's header, then the job's names and information the settings library sent.
      const std::string fixed = kUel + "@PJL\r\n@PJL JOB NAME = \"WindowsNT\"\n@PJL RDYMSG DISPLAY = \"\"\n";
      EXPECT_EQ(job.header.substr(0, fixed.size()), fixed);
      for (size_t at = fixed.size(); at < job.header.size(); at = job.header.find('\n', at) + 1) {
        EXPECT_TRUE(job.header.compare(at, 24, "@PJL ZAVAUXJOBINFO DATA=") == 0 ||
                    job.header.compare(at, 22, "@PJL ZAVJOBACCOUNTJOB ") == 0)
            << job.header.substr(at);
      }
      ASSERT_EQ(job.pages.size(), size_t(c.pages));
      EXPECT_NE(job.pages[0].setup.find(c.copyLines), std::string::npos) << job.pages[0].setup;
      EXPECT_NE(job.pages[0].setup.find(c.duplexLine), std::string::npos) << job.pages[0].setup;
      for (size_t page = 1; page < job.pages.size(); ++page) EXPECT_EQ(job.pages[page].setup, "");
      for (size_t page = 0; page < job.pages.size(); ++page) {
        EXPECT_EQ(job.pages[page].endCode, 0xFFu);
        const uint8_t side = c.firstSide == 0 ? 0 : (page % 2 == 0 ? 1 : 2);
        for (const PlaneRecord& plane : job.pages[page].planes) {
          EXPECT_EQ(plane.side, side) << page;
          EXPECT_EQ(plane.descriptor & 0x8000, (c.compress.value_or(1) ? 0x8000u : 0u));
          EXPECT_EQ(plane.descriptor >> 24, job.pages[page].planes.size());
        }
      }
      // The shipped C3500 prints a permanent overlay, which the settings library sends with
      // every job: its pages carry the overlay's ink; every other model's stay white.
      if (model != u"VD Rastix C3500") ExpectBlankPlanes(job);
      EXPECT_EQ(job.trailer, kUel + "@PJL\r\n@PJL EOJ NAME = \"End \"\n" + kUel);
    }
  }
}

// The three blank-page rules: a blank N-up sheet of a simplex job with blank skipping sends
// nothing (not even the job's wrapper when it is the only sheet); a simplex page whose compressed
// stripes were all white ends with the discard code; an uncompressed page is never judged blank.
TEST_F(PageOutputTest, BlankPageRules) {
  struct Case {
    const char* name;
    DWORD compress;
    short duplex;
    short blankSkip;
    int nupPages;
    size_t pagesSent;  // 0: no bytes at all
    uint32_t endCode;
  };
  const Case cases[] = {
      {"compressed simplex page skipped", 1, 1, 1, 1, 2, 0x7F},
      {"uncompressed page never judged blank", 0, 1, 1, 1, 2, 0xFF},
      {"duplex page printed", 1, 2, 1, 1, 2, 0xFF},
      {"skipping off", 1, 1, 0, 1, 2, 0xFF},
      {"blank 2-up sheet sends nothing", 1, 1, 1, 2, 0, 0},
      {"blank 2-up sheet, uncompressed, sends nothing", 0, 1, 1, 2, 0, 0},
      {"2-up sheet without skipping is printed", 1, 1, 0, 2, 1, 0xFF},
  };
  const std::u16string model = models_.front();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(model, c.compress);
    OpenPrinter(model);
    vdcore::DRIVER_DEVMODE dm = DirectDevmode(DefaultDevmode());
    dm.dmPrivate.wOptions |= 0x08;
    dm.dmPublic.dmFields |= DM_DUPLEX;
    dm.dmPublic.dmDuplex = c.duplex;
    dm.dmPrivate.wBlankPaperSkip = c.blankSkip;
    dm.dmPrivate.dwMultiPage = c.nupPages == 2 ? 1 : 0;  // 2-up: one column, two rows
    const std::vector<uint8_t> bytes = Print(model, 2, reinterpret_cast<DEVMODEW*>(&dm));
    if (c.pagesSent == 0) {
      EXPECT_TRUE(bytes.empty()) << bytes.size();
      continue;
    }
    const JobRecord job = ReadJob(bytes);
    EXPECT_EQ(job.error, "");
    ASSERT_EQ(job.pages.size(), c.pagesSent);
    for (const PageRecord& page : job.pages) EXPECT_EQ(page.endCode, c.endCode);
    EXPECT_EQ(job.trailer, kUel + "@PJL\r\n@PJL EOJ NAME = \"End \"\n" + kUel);
  }
}

// A document continued on a new device after ResetDCW keeps its one job header and its trailer.
TEST_F(PageOutputTest, ResetMidDocumentKeepsOneJobHeader) {
  const std::u16string model = models_.front();
  Prepare(model);
  OpenPrinter(model);
  vdcore::DRIVER_DEVMODE dm = DirectDevmode(DefaultDevmode());
  HDC dc = CreateDCW(nullptr, reinterpret_cast<LPCWSTR>(model.c_str()), nullptr, reinterpret_cast<DEVMODEW*>(&dm));
  ASSERT_NE(dc, nullptr);
  DOCINFOW info{sizeof(DOCINFOW), reinterpret_cast<LPCWSTR>(u"reset"), nullptr, nullptr, 0};
  const int jobId = StartDocW(dc, &info);
  ASSERT_GT(jobId, 0);
  EXPECT_GT(StartPage(dc), 0);
  EXPECT_GT(EndPage(dc), 0);
  vdcore::DRIVER_DEVMODE letter = dm;
  letter.dmPublic.dmPaperSize = DMPAPER_LETTER;
  EXPECT_NE(ResetDCW(dc, reinterpret_cast<DEVMODEW*>(&letter)), nullptr);
  EXPECT_GT(StartPage(dc), 0);
  EXPECT_GT(EndPage(dc), 0);
  EXPECT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  const std::vector<uint8_t> bytes =
      vdplatform::ReadJobBytes(static_cast<DWORD>(jobId)).value_or(std::vector<uint8_t>{});
  const std::string text(bytes.begin(), bytes.end());
  size_t headers = 0;
  for (size_t at = text.find("@PJL JOB NAME"); at != std::string::npos; at = text.find("@PJL JOB NAME", at + 1))
    ++headers;
  EXPECT_EQ(headers, 1u);
  const JobRecord job = ReadJob(bytes);
  EXPECT_EQ(job.error, "");
  ASSERT_EQ(job.pages.size(), 2u);
  EXPECT_EQ(job.trailer, kUel + "@PJL\r\n@PJL EOJ NAME = \"End \"\n" + kUel);
}

// ResetDCW between pages, in both surface modes: the same paper continues without a new page
// setup; another paper makes the next page send its setup again, naming the new paper. (The
// printer's default paper is Letter: a document must start on another one for Letter to be a
// change.)
TEST_F(PageOutputTest, ResetMidDocumentResendsTheSetupOnlyForAnotherPaper) {
  struct Case {
    const char* name;
    bool banding;
    short paper;
    bool setupAgain;
  };
  const Case kCases[] = {
      {"direct, same paper", false, DMPAPER_A4, false},
      {"direct, another paper", false, DMPAPER_LETTER, true},
      {"banding, same paper", true, DMPAPER_A4, false},
      {"banding, another paper", true, DMPAPER_LETTER, true},
  };
  // Banded pages need the job-start colour escapes, which load the colour-module cache.
  ASSERT_NO_FATAL_FAILURE(InstallColorModules());
  const std::u16string model = models_.front();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Prepare(model);
    OpenPrinter(model);
    vdcore::DRIVER_DEVMODE dm = DirectDevmode(DefaultDevmode());
    if (c.banding) dm.dmPrivate.wBlackFinish |= 0x100;
    dm.dmPublic.dmPaperSize = DMPAPER_A4;
    HDC dc = CreateDCW(nullptr, reinterpret_cast<LPCWSTR>(model.c_str()), nullptr, reinterpret_cast<DEVMODEW*>(&dm));
    ASSERT_NE(dc, nullptr);
    DOCINFOW info{sizeof(DOCINFOW), reinterpret_cast<LPCWSTR>(u"reset"), nullptr, nullptr, 0};
    const int jobId = StartDocW(dc, &info);
    ASSERT_GT(jobId, 0);
    EXPECT_GT(StartPage(dc), 0);
    EXPECT_GT(EndPage(dc), 0);
    vdcore::DRIVER_DEVMODE next = dm;
    next.dmPublic.dmPaperSize = c.paper;
    EXPECT_NE(ResetDCW(dc, reinterpret_cast<DEVMODEW*>(&next)), nullptr);
    EXPECT_GT(StartPage(dc), 0);
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    const JobRecord job = ReadJob(vdplatform::ReadJobBytes(static_cast<DWORD>(jobId)).value_or(std::vector<uint8_t>{}));
    EXPECT_EQ(job.error, "");
    ASSERT_EQ(job.pages.size(), 2u);
    EXPECT_NE(job.pages[0].setup.find("PAPER=A4"), std::string::npos) << job.pages[0].setup;
    if (c.setupAgain) {
      EXPECT_NE(job.pages[1].setup.find("PAPER=LETTER"), std::string::npos) << job.pages[1].setup;
    } else {
      EXPECT_EQ(job.pages[1].setup, "");
    }
  }
}

// A directly drawn colour page that asks for under-colour removal: a solid four-ink area
// prints in black alone, raw and compressed; without the request it keeps its colour toners.
TEST_F(PageOutputTest, UnderColorRemovalOnDirectPages) {
  struct Case {
    const char* name;
    BOOL compress;
    BOOL requested;
  };
  const Case kCases[] = {
      {"raw, requested", FALSE, TRUE},
      {"compressed, requested", TRUE, TRUE},
      {"not requested", TRUE, FALSE},
  };
  const std::u16string model = models_.front();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Prepare(model);
    OpenPrinter(model);
    vdcore::DRIVER_DEVMODE dm = DirectDevmode(DefaultDevmode());
    dm.dmPublic.dmColor = DMCOLOR_COLOR;
    dm.dmPrivate.wColorPrint = 1;
    PDEV* pdev = Enable(&dm);
    ASSERT_NE(pdev, nullptr);
    pdev->bUseJbig = c.compress;
    ASSERT_NE(DrvEnableSurface(HandleOfPdev(pdev)), nullptr);
    SURFOBJ surface{};
    surface.dhpdev = HandleOfPdev(pdev);
    std::u16string doc = u"ucr";
    DOC_INFO_1W info{reinterpret_cast<LPWSTR>(doc.data()), nullptr, nullptr};
    const DWORD job = StartDocPrinterW(printer_, 1, reinterpret_cast<BYTE*>(&info));
    ASSERT_NE(job, 0u);
    ASSERT_TRUE(DrvStartDoc(&surface, nullptr, job));
    ASSERT_TRUE(DrvStartPage(&surface));
    // Lines 300..700, bytes 10..40: every toner.
    for (BYTE* plane : pdev->pPagePlane) {
      ASSERT_NE(plane, nullptr);
      for (LONG line = 300; line < 700; ++line) std::memset(plane + line * pdev->cbRasterLine + 10, 0xFF, 30);
    }
    pdev->dwColorUsed = 0x1E;
    pdev->bUcrFlag = c.requested;
    ASSERT_TRUE(DrvSendPage(&surface));
    ASSERT_TRUE(DrvEndDoc(&surface, 0));
    EndDocPrinter(printer_);
    DrvDisableSurface(HandleOfPdev(pdev));
    DrvDisablePDEV(HandleOfPdev(pdev));
    const JobRecord record = ReadJob(vdplatform::ReadJobBytes(job).value_or(std::vector<uint8_t>{}));
    EXPECT_EQ(record.error, "");
    ASSERT_EQ(record.pages.size(), 1u);
    ASSERT_EQ(record.pages[0].planes.size(), 4u);
    for (const PlaneRecord& plane : record.pages[0].planes) {
      const auto bits = PlaneBits(plane);
      ASSERT_TRUE(bits.has_value());
      const int number = (plane.descriptor >> 16) & 0xFF;
      const BYTE inside = (*bits)[size_t(500) * (plane.width / 8) + 20];
      const bool black = number == 3;
      EXPECT_EQ(inside, black || !c.requested ? 0xFF : 0x00) << "plane " << number;
    }
  }
}

TEST_F(PageOutputTest, DocumentWithoutPagesSendsNothing) {
  const std::u16string model = models_.front();
  Prepare(model);
  vdcore::DRIVER_DEVMODE dm = DirectDevmode(DefaultDevmode());
  EXPECT_TRUE(Print(model, 0, reinterpret_cast<DEVMODEW*>(&dm)).empty());
}

}  // namespace
}  // namespace vdrender
