// Documents printed through the printer-DC path into memory and taken apart by a small reader
// written here: the PJL wrapper's lines, then per page the plane starts, the plane data and the
// end code. JBIG planes are decoded with jbigkit's own decoder.
#include "render/page_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/data_cache.h"
#include "platform/base/devmode.h"
#include "platform/base/machine.h"
#include "platform/base/unicode.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/printer_dc.h"
#include "platform/spooler/jobs.h"
#include "platform/spooler/printer_data.h"
#include "platform/spooler/printers.h"
#include "render/render_fixture.h"

extern "C" {
#include <jbig85.h>
}

namespace vdrender {
namespace {

uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

struct PlaneRecord {
  uint32_t descriptor = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint8_t planeCode = 0;
  uint8_t side = 0;
  std::vector<uint8_t> data;  // every plane data command's bytes, in order
  size_t commands = 0;
};

struct PageRecord {
  std::string setup;  // PJL lines sent before this page, if any
  std::string mediaName;
  std::vector<PlaneRecord> planes;
  uint32_t endCode = 0;
};

struct JobRecord {
  std::string header;
  std::vector<PageRecord> pages;
  std::string trailer;
  std::string error;  // first framing fault, with its offset
};

const std::string kUel = "\x1B%-12345X";
const std::string kEnter = "@PJL ENTER LANGUAGE=RASTIX\n";

// Reads PJL text up to the language switch, then Rastix commands up to the next UEL.
JobRecord ReadJob(const std::vector<uint8_t>& bytes) {
  JobRecord job;
  size_t at = 0;
  const std::string text(bytes.begin(), bytes.end());
  bool first = true;
  while (at < bytes.size()) {
    const size_t enter = text.find(kEnter, at);
    if (enter == std::string::npos) {
      job.trailer = text.substr(at);
      return job;
    }
    std::string pjl = text.substr(at, enter + kEnter.size() - at);
    at = enter + kEnter.size();
    if (first) {
      const size_t setupStart = pjl.find("@PJL SET ");
      job.header = pjl.substr(0, setupStart);
      pjl = pjl.substr(setupStart);
      first = false;
    }
    bool pendingSetup = true;
    PageRecord page;
    page.setup = pjl;
    while (at < bytes.size() && bytes[at] != 0x1B) {
      if (bytes.size() - at < 8) {
        job.error = "truncated command at " + std::to_string(at);
        return job;
      }
      const uint32_t length = Be32(&bytes[at]), code = Be32(&bytes[at + 4]);
      if (length < 8 || length > bytes.size() - at) {
        job.error = "bad length at " + std::to_string(at);
        return job;
      }
      const uint8_t* c = &bytes[at];
      if (code == 0 && length == 52) {
        PlaneRecord plane;
        plane.descriptor = Be32(c + 12);
        plane.width = Be32(c + 16);
        plane.planeCode = c[24];
        plane.side = c[26];
        plane.height = Be32(c + 40);
        page.planes.push_back(plane);
      } else if (code == 1 && length >= 20 && Be32(c + 16) == length - 20) {
        const uint8_t number = c[12];
        PlaneRecord* target = nullptr;
        for (PlaneRecord& plane : page.planes) {
          if (((plane.descriptor >> 16) & 0xFF) == number) target = &plane;
        }
        if (target == nullptr) {
          job.error = "data for a plane never started at " + std::to_string(at);
          return job;
        }
        target->data.insert(target->data.end(), c + 20, c + length);
        target->commands += 1;
      } else if (code == 2 && length >= 16 && Be32(c + 12) == length - 16) {
        page.mediaName.assign(reinterpret_cast<const char*>(c + 16), length - 16);
      } else if (code == 3 && length == 16) {
      } else if ((code == 0xFF || code == 0x7F) && length == 8) {
        page.endCode = code;
        job.pages.push_back(page);
        page = PageRecord{};
        pendingSetup = false;
      } else {
        job.error = "unknown command " + std::to_string(code) + " at " + std::to_string(at);
        return job;
      }
      at += length;
    }
    (void)pendingSetup;
  }
  return job;
}

// The plane's bits: raw blocks as they are, JBIG data decoded with the plane start's header.
std::optional<std::vector<uint8_t>> PlaneBits(const PlaneRecord& plane) {
  const size_t lineBytes = plane.width / 8;
  if ((plane.descriptor & 0x8000) == 0) return plane.data;
  std::vector<uint8_t> header = {0, 0, 1, 0};
  for (uint32_t v : {plane.width, plane.height, 256u}) {
    header.insert(header.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
  }
  header.insert(header.end(), {16, 0, 0, 0x48});
  std::vector<uint8_t> stream = header;
  stream.insert(stream.end(), plane.data.begin(), plane.data.end());
  struct Sink {
    std::vector<uint8_t> bits;
  } sink;
  std::vector<uint8_t> lineBuffer(lineBytes * 3);
  jbg85_dec_state state;
  jbg85_dec_init(
      &state, lineBuffer.data(), lineBuffer.size(),
      [](const struct jbg85_dec_state*, unsigned char* line, size_t len, unsigned long, void* file) {
        auto* s = static_cast<Sink*>(file);
        s->bits.insert(s->bits.end(), line, line + len);
        return 0;
      },
      &sink);
  size_t used = 0;
  int result = jbg85_dec_in(&state, stream.data(), stream.size(), &used);
  if (result == JBG_EAGAIN) result = jbg85_dec_end(&state);
  if (result != JBG_EOK) return std::nullopt;
  return sink.bits;
}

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
      const JobRecord job = ReadJob(Print(model, c.pages, reinterpret_cast<DEVMODEW*>(&dm)));
      EXPECT_EQ(job.error, "");
      EXPECT_EQ(job.header, kUel + "@PJL\r\n@PJL JOB NAME = \"WindowsNT\"\n@PJL RDYMSG DISPLAY = \"\"\n");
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
      ExpectBlankPlanes(job);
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

TEST_F(PageOutputTest, DocumentWithoutPagesSendsNothing) {
  const std::u16string model = models_.front();
  Prepare(model);
  vdcore::DRIVER_DEVMODE dm = DirectDevmode(DefaultDevmode());
  EXPECT_TRUE(Print(model, 0, reinterpret_cast<DEVMODEW*>(&dm)).empty());
}

}  // namespace
}  // namespace vdrender
