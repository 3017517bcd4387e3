// Printer DCs, driven through the Windows calls against a test rendering library and a test
// settings library that log every call they get into one file: the order of the calls for
// whole documents in both surface modes, resets, aborts, cancelled jobs, escapes both ways,
// the band loop, and the pages that land in the job.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/unicode.h"
#include "platform/engine/font.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/printer_dc.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/virtual_drive.h"
#include "platform/spooler/winspool.h"
#include "testing/driver_fixture.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using Picture = std::vector<std::string>;

constexpr LONG kPageWidth = 40;  // the test library's page
constexpr LONG kPageHeight = 30;

const std::u16string kPrinter = u"Test Printer";
const std::u16string kPlainPrinter = u"Plain Printer";  // its settings library is missing

typedef void (*SetDriverOption)(const char* name, ULONG value);
typedef void (*SetSettingsAction)(const char* action);

class PrinterDc : public vdtesting::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    const auto folder = vdplatform::HostPath(vdplatform::kDriverFolder);
    ASSERT_TRUE(folder);
    fs::create_directories(*folder);
    for (const char* module : {"TESTPRUM.so", "TESTPRUI.so"}) {
      fs::copy_file(fs::path(VD_TEST_MODULE_DIR) / module, *folder / module, fs::copy_options::overwrite_existing);
    }
    AddPrinter(kPrinter, u"Test Driver", u"TESTPRUI.DLL");
    AddPrinter(kPlainPrinter, u"Plain Driver", u"NOUI.DLL");

    // The test keeps both libraries loaded, so their switches and state outlive every DC.
    const std::u16string folderPath(vdplatform::kDriverFolder);
    driver_ = LoadLibraryW((folderPath + u"\\TESTPRUM.DLL").c_str());
    settings_ = LoadLibraryW((folderPath + u"\\TESTPRUI.DLL").c_str());
    ASSERT_NE(driver_, nullptr);
    ASSERT_NE(settings_, nullptr);
    setOption_ =
        reinterpret_cast<SetDriverOption>(reinterpret_cast<void (*)()>(GetProcAddress(driver_, "TestDriverSetOption")));
    setAction_ = reinterpret_cast<SetSettingsAction>(
        reinterpret_cast<void (*)()>(GetProcAddress(settings_, "TestSettingsSetAction")));
    ASSERT_TRUE(setOption_ && setAction_);
    setOption_("defaults", 0);
    setAction_("defaults");
  }

  void TearDown() override {
    if (driver_) FreeLibrary(driver_);
    if (settings_) FreeLibrary(settings_);
    PlatformTest::TearDown();
  }

  void AddPrinter(std::u16string name, std::u16string driverName, std::u16string config) {
    std::u16string environment = VD_DRIVER_ENVIRONMENT, driverFile = u"TESTPRUM.DLL", data = u"TESTPR.DAT";
    DRIVER_INFO_2W driver{3, driverName.data(), environment.data(), driverFile.data(), data.data(), config.data()};
    ASSERT_TRUE(AddPrinterDriverW(nullptr, 2, reinterpret_cast<LPBYTE>(&driver)));
    std::u16string port = u"FILE:";
    PRINTER_INFO_2W printer{};
    printer.pPrinterName = name.data();
    printer.pPortName = port.data();
    printer.pDriverName = driverName.data();
    HANDLE handle = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&printer));
    ASSERT_NE(handle, nullptr);
    ClosePrinter(handle);
    ASSERT_TRUE(vdplatform::SetPrinterSink(name, vdplatform::PrinterSink::ToMemory()));
  }

  // A DC on `printer` asking for `copies` copies (the settings library answers ten times that).
  HDC Create(const std::u16string& printer = kPrinter, SHORT copies = 2) {
    DEVMODEW settings{};
    settings.dmSize = sizeof(settings);
    settings.dmFields = DM_COPIES;
    settings.dmCopies = copies;
    return CreateDCW(u"WINSPOOL", printer.c_str(), nullptr, &settings);
  }

  static int StartDocument(HDC hdc, const char16_t* name = u"Doc") {
    DOCINFOW info{sizeof(DOCINFOW), name, nullptr, nullptr, 0};
    return StartDocW(hdc, &info);
  }

  // The calls logged so far, and forgetting them.
  Lines Calls() const {
    Lines lines;
    std::ifstream in(root_ / "printer-calls.log");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  void ForgetCalls() const { fs::remove(root_ / "printer-calls.log"); }

  static std::string Job(const char* text, int job) { return std::string(text) + std::to_string(job); }

  // The job's bytes: "S", per page "P" and the page's pixels, "E".
  static std::vector<uint8_t> Bytes(int job) {
    auto bytes = vdplatform::ReadJobBytes(static_cast<DWORD>(job));
    return bytes ? *bytes : std::vector<uint8_t>{};
  }

  // The pixels of each page of a job (24 bits each, top row first).
  static std::vector<std::vector<uint8_t>> RawPages(int job) {
    const std::vector<uint8_t> bytes = Bytes(job);
    std::vector<std::vector<uint8_t>> pages;
    const size_t pageBytes = kPageWidth * kPageHeight * 3;
    for (size_t at = 0; at < bytes.size(); ++at) {
      if (bytes[at] != 'P' || at + 1 + pageBytes > bytes.size()) continue;
      pages.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at + 1),
                         bytes.begin() + static_cast<std::ptrdiff_t>(at + 1 + pageBytes));
      at += pageBytes;
    }
    return pages;
  }

  // The pages of a job as pictures: '.' white, '#' black, '?' anything else.
  static Picture Drawing(const std::vector<uint8_t>& pixels) {
    Picture page;
    for (LONG y = 0; y < kPageHeight; ++y) {
      std::string row;
      for (LONG x = 0; x < kPageWidth; ++x) {
        const uint8_t* p = &pixels[(y * kPageWidth + x) * 3];
        const bool white = p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF;
        const bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
        row += white ? '.' : black ? '#' : '?';
      }
      page.push_back(row);
    }
    return page;
  }
  static std::vector<Picture> Pages(int job) {
    std::vector<Picture> pages;
    for (const auto& pixels : RawPages(job)) pages.push_back(Drawing(pixels));
    return pages;
  }

  HMODULE driver_ = nullptr;
  HMODULE settings_ = nullptr;
  SetDriverOption setOption_ = nullptr;
  SetSettingsAction setAction_ = nullptr;
};

// Prints a two-page document: a black block on the first page, nothing on the second.
int PrintTwoPages(HDC hdc) {
  DOCINFOW info{sizeof(DOCINFOW), u"Doc", nullptr, nullptr, 0};
  const int job = StartDocW(hdc, &info);
  EXPECT_GT(StartPage(hdc), 0);
  EXPECT_TRUE(PatBlt(hdc, 4, 6, 10, 12, BLACKNESS));
  EXPECT_GT(EndPage(hdc), 0);
  EXPECT_GT(StartPage(hdc), 0);
  EXPECT_GT(EndPage(hdc), 0);
  EXPECT_GT(EndDoc(hdc), 0);
  return job;
}

struct ModeCase {
  const char* name;
  bool banding;
  // The calls from the first StartPage to EndDoc.
  Lines pages;
};

const ModeCase kModes[] = {
    {"direct rendering",
     false,
     {"ui STARTPAGE", "DrvStartPage", "DrvBitBlt rop=0x0000 rect=(4,6,14,18) clip=trivial", "ui ENDPAGE", "DrvSendPage",
      "ui STARTPAGE", "DrvStartPage", "ui ENDPAGE", "DrvSendPage"}},
    {"GDI banding",
     true,
     {"ui STARTPAGE", "DrvStartPage", "ui ENDPAGE", "DrvStartBanding",
      // The block reaches the first three bands, each time in the band's own coordinates.
      "DrvBitBlt rop=0x0000 rect=(4,6,14,18) clip=(4,6,14,8)", "DrvNextBand y=0",
      "DrvBitBlt rop=0x0000 rect=(4,-2,14,10) clip=(4,0,14,8)", "DrvNextBand y=8",
      "DrvBitBlt rop=0x0000 rect=(4,-10,14,2) clip=(4,0,14,2)", "DrvNextBand y=16", "DrvNextBand y=24",
      "DrvSendPage bands cover the page once", "ui STARTPAGE", "DrvStartPage", "ui ENDPAGE", "DrvStartBanding",
      "DrvNextBand y=0", "DrvNextBand y=8", "DrvNextBand y=16", "DrvNextBand y=24",
      "DrvSendPage bands cover the page once"}},
};

TEST_F(PrinterDc, TwoPageDocumentCallsInOrderInBothSurfaceModes) {
  for (const ModeCase& mode : kModes) {
    SCOPED_TRACE(mode.name);
    ForgetCalls();
    setOption_("banding", mode.banding);
    HDC hdc = Create();
    ASSERT_NE(hdc, nullptr);
    const int job = PrintTwoPages(hdc);
    ASSERT_GT(job, 0);
    ASSERT_TRUE(DeleteDC(hdc));

    Lines expected = {"ui CREATEDCPRE", "DrvEnableDriver",
                      // The settings library's DEVMODE (ten times the copies) is the one used.
                      "DrvEnablePDEV device=Test Printer copies=20", "DrvCompletePDEV",
                      mode.banding ? "DrvEnableSurface banding" : "DrvEnableSurface direct",
                      "ui CREATEDCPOST same DEVMODE", "ui STARTDOC",
                      // The name is read after STARTDOC, which renamed the document.
                      Job("DrvStartDoc name=Renamed job=", job), Job("ui STARTDOCPOST job=", job)};
    expected.insert(expected.end(), mode.pages.begin(), mode.pages.end());
    for (const char* line : {"ui ENDDOC", "DrvEndDoc fl=0", "ui ENDDOCPOST", "ui DELETEDC", "DrvDisableSurface",
                             "DrvDisablePDEV", "DrvDisableDriver"}) {
      expected.push_back(line);
    }
    EXPECT_EQ(Calls(), expected);

    // The job holds what the library wrote, pages and all.
    const auto jobs = vdplatform::ListJobs(kPrinter);
    ASSERT_FALSE(jobs.empty());
    EXPECT_EQ(jobs.back().document, u"Renamed");
    EXPECT_TRUE(jobs.back().finished);
    const std::vector<uint8_t> bytes = Bytes(job);
    ASSERT_EQ(bytes.size(), 1 + 2 * (1 + kPageWidth * kPageHeight * 3) + 1);
    EXPECT_EQ(bytes.front(), 'S');
    EXPECT_EQ(bytes.back(), 'E');
    const auto pages = Pages(job);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0][5], std::string(40, '.'));
    EXPECT_EQ(pages[0][6], "....##########..........................");
    EXPECT_EQ(pages[0][17], "....##########..........................");
    EXPECT_EQ(pages[0][18], std::string(40, '.'));
    EXPECT_EQ(pages[1], Picture(kPageHeight, std::string(40, '.')));
  }
}

// The calls after a given line (exclusive) up to the first line starting with `end`
// (inclusive).
Lines Between(const Lines& calls, const std::string& after, const std::string& end) {
  Lines out;
  bool in = false;
  for (const std::string& line : calls) {
    if (in) {
      out.push_back(line);
      if (line.rfind(end, 0) == 0) break;
    } else if (line == after) {
      in = true;
    }
  }
  return out;
}

TEST_F(PrinterDc, ResetInsideStartDocPostContinuesTheDocumentOnTheNewDevice) {
  for (const bool banding : {false, true}) {
    SCOPED_TRACE(banding ? "GDI banding" : "direct rendering");
    ForgetCalls();
    setOption_("banding", banding);
    setAction_("reset");
    HDC hdc = Create();
    ASSERT_NE(hdc, nullptr);
    const int job = StartDocument(hdc);
    ASSERT_GT(job, 0);
    const Lines expected = {
        "ui RESETDCPRE",
        // The settings library asked for 3 copies and answered 30.
        "DrvEnablePDEV device=Test Printer copies=30",
        "DrvCompletePDEV",
        "DrvResetPDEV",
        banding ? "DrvEnableSurface banding" : "DrvEnableSurface direct",
        "DrvDisableSurface",
        "DrvDisablePDEV",
        Job("DrvStartDoc name=Renamed job=", job),
        "ui RESETDCPOST same DEVMODE",
        "ui ResetDCW -> same DC",
    };
    EXPECT_EQ(Between(Calls(), Job("ui STARTDOCPOST job=", job), "ui ResetDCW"), expected);

    // The page goes through the new device into the same job.
    ASSERT_GT(StartPage(hdc), 0);
    ASSERT_TRUE(PatBlt(hdc, 0, 0, 2, 2, BLACKNESS));
    ASSERT_GT(EndPage(hdc), 0);
    ASSERT_GT(EndDoc(hdc), 0);
    ASSERT_TRUE(DeleteDC(hdc));
    const auto pages = Pages(job);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0][1].substr(0, 3), "##.");
    const auto jobs = vdplatform::ListJobs(kPrinter);
    ASSERT_FALSE(jobs.empty());
    EXPECT_EQ(jobs.back().id, static_cast<DWORD>(job));
    EXPECT_TRUE(jobs.back().finished && !jobs.back().cancelled);
  }
}

TEST_F(PrinterDc, ResetBetweenPagesAndARefusedReset) {
  HDC hdc = Create();
  ASSERT_NE(hdc, nullptr);
  const int job = StartDocument(hdc);
  ASSERT_GT(StartPage(hdc), 0);
  DEVMODEW settings{};
  settings.dmSize = sizeof(settings);
  settings.dmCopies = 4;
  EXPECT_EQ(ResetDCW(hdc, &settings), nullptr) << "no reset inside a page";
  ASSERT_GT(EndPage(hdc), 0);

  ForgetCalls();
  setOption_("reset-fails", 1);
  EXPECT_EQ(ResetDCW(hdc, &settings), nullptr);
  // The new device is dropped again; the old one stays.
  EXPECT_EQ(Calls(), (Lines{"ui RESETDCPRE", "DrvEnablePDEV device=Test Printer copies=40", "DrvCompletePDEV",
                            "DrvResetPDEV", "DrvDisablePDEV", "ui RESETDCPOST no DEVMODE"}));

  setOption_("reset-fails", 0);
  EXPECT_EQ(ResetDCW(hdc, &settings), hdc);
  ASSERT_GT(StartPage(hdc), 0);
  ASSERT_GT(EndPage(hdc), 0);
  ASSERT_GT(EndDoc(hdc), 0);
  EXPECT_EQ(Pages(job).size(), 2u);
  ASSERT_TRUE(DeleteDC(hdc));
}

TEST_F(PrinterDc, AbortDocEndsTheDocumentAndDropsTheJob) {
  HDC hdc = Create();
  const int job = StartDocument(hdc);
  ASSERT_GT(StartPage(hdc), 0);
  ForgetCalls();
  EXPECT_GT(AbortDoc(hdc), 0);
  EXPECT_EQ(Calls(), (Lines{"ui ABORTDOC", "DrvEndDoc fl=1"}));
  const auto jobs = vdplatform::ListJobs(kPrinter);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].id, static_cast<DWORD>(job));
  EXPECT_TRUE(jobs[0].cancelled);
  EXPECT_TRUE(jobs[0].finished);
  // The document is over: its calls fail until a new one starts.
  EXPECT_EQ(StartPage(hdc), SP_ERROR);
  EXPECT_EQ(EndDoc(hdc), SP_ERROR);
  EXPECT_EQ(AbortDoc(hdc), SP_ERROR);
  EXPECT_GT(StartDocument(hdc), job);
  ASSERT_TRUE(DeleteDC(hdc));
}

TEST_F(PrinterDc, AbortInsideStartDocPostFailsStartDoc) {
  setAction_("abort");
  HDC hdc = Create();
  EXPECT_EQ(StartDocument(hdc), SP_ERROR);
  const Lines calls = Calls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(Lines(calls.end() - 3, calls.end()), (Lines{"ui ABORTDOC", "DrvEndDoc fl=1", "ui AbortDoc -> 1"}));
  EXPECT_EQ(StartPage(hdc), SP_ERROR);
  ASSERT_TRUE(DeleteDC(hdc));
}

TEST_F(PrinterDc, DeleteDcInsideADocumentAbortsItFirst) {
  HDC hdc = Create();
  ASSERT_GT(StartDocument(hdc), 0);
  ForgetCalls();
  ASSERT_TRUE(DeleteDC(hdc));
  EXPECT_EQ(Calls(), (Lines{"ui ABORTDOC", "DrvEndDoc fl=1", "ui DELETEDC", "DrvDisableSurface", "DrvDisablePDEV",
                            "DrvDisableDriver"}));
  EXPECT_EQ(StartPage(hdc), SP_ERROR) << "the handle is gone";
}

TEST_F(PrinterDc, CancelledJobEndsThePageThroughEngCheckAbort) {
  struct Case {
    const char* name;
    bool banding;
    std::string refusal;
  };
  for (const Case& c :
       {Case{"direct rendering", false, "DrvSendPage cancelled"}, Case{"GDI banding", true, "DrvNextBand cancelled"}}) {
    SCOPED_TRACE(c.name);
    setOption_("banding", c.banding);
    HDC hdc = Create();
    const int job = StartDocument(hdc);
    ASSERT_GT(StartPage(hdc), 0);
    // Someone cancels the job through the spooler while the page is drawn.
    HANDLE other = nullptr;
    std::u16string name = kPrinter;
    ASSERT_TRUE(OpenPrinterW(name.data(), &other, nullptr));
    ASSERT_TRUE(SetJobW(other, static_cast<DWORD>(job), 0, nullptr, JOB_CONTROL_CANCEL));
    ClosePrinter(other);
    ForgetCalls();
    EXPECT_EQ(EndPage(hdc), SP_ERROR);
    const Lines calls = Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), c.refusal) << "no page is sent after the refusal";
    EXPECT_GT(EndDoc(hdc), 0);
    EXPECT_EQ(Calls().back(), "ui ENDDOCPOST");
    ASSERT_TRUE(DeleteDC(hdc));
  }
}

TEST_F(PrinterDc, StartPageRefusedBySettingsLibraryFails) {
  setAction_("fail-startpage");
  HDC hdc = Create();
  ASSERT_GT(StartDocument(hdc), 0);
  ForgetCalls();
  EXPECT_EQ(StartPage(hdc), SP_ERROR);
  EXPECT_EQ(Calls(), (Lines{"ui STARTPAGE refused"}));
  EXPECT_FALSE(PatBlt(hdc, 0, 0, 2, 2, BLACKNESS)) << "no page to draw on";
  ASSERT_TRUE(DeleteDC(hdc));
}

TEST_F(PrinterDc, EscapesReachTheRenderingLibrary) {
  HDC hdc = Create();
  ASSERT_NE(hdc, nullptr);
  struct Case {
    const char* name;
    int escape;
    std::string in;
    int outSize;
    int result;
    std::string out;
    std::string call;
  };
  DWORD passthrough = PASSTHROUGH;
  const std::string asked(reinterpret_cast<const char*>(&passthrough), sizeof(passthrough));
  const Case cases[] = {
      {"data in and out", 10002, "abcd", 4, 4, "dcba", "DrvEscape 10002 in=4 out=4"},
      {"output smaller than input", 10003, "abcd", 2, 4, "dc", "DrvEscape 10003 in=4 out=2"},
      {"query support", QUERYESCSUPPORT, asked, 0, 1, "", "DrvEscape 8 in=4 out=0"},
      {"unknown escape", 4242, "", 0, 0, "", "DrvEscape 4242 in=0 out=0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetCalls();
    std::string out(static_cast<size_t>(c.outSize), '\0');
    EXPECT_EQ(ExtEscape(hdc, c.escape, static_cast<int>(c.in.size()), c.in.data(), c.outSize, out.data()), c.result);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(Calls(), Lines{c.call});
  }
  EXPECT_EQ(ExtEscape(hdc, 10002, -1, "x", 0, nullptr), SP_ERROR);
  EXPECT_EQ(ExtEscape(hdc, 10002, 4, nullptr, 0, nullptr), SP_ERROR);
  ASSERT_TRUE(DeleteDC(hdc));
}

TEST_F(PrinterDc, PassThroughCountsTheLengthWordAndTheData) {
  HDC hdc = Create();
  const int job = StartDocument(hdc);
  ForgetCalls();
  const char data[] = {3, 0, 'x', 'y', 'z', '!'};  // count 3, then one byte more than counted
  EXPECT_EQ(Escape(hdc, PASSTHROUGH, sizeof(data), data, nullptr), 3);
  EXPECT_EQ(Calls(), (Lines{"DrvEscape 19 in=5 out=0"}));
  const char tooLong[] = {9, 0, 'a', 'b'};  // counts more bytes than were given
  EXPECT_EQ(Escape(hdc, PASSTHROUGH, sizeof(tooLong), tooLong, nullptr), SP_ERROR);
  EXPECT_EQ(Escape(hdc, PASSTHROUGH, 1, tooLong, nullptr), SP_ERROR);
  EXPECT_EQ(Calls().size(), 1u) << "refused before the library";
  ASSERT_GT(EndDoc(hdc), 0);
  const std::vector<uint8_t> bytes = Bytes(job);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "SxyzE");
  ASSERT_TRUE(DeleteDC(hdc));
}

TEST_F(PrinterDc, SettingsLibrarySendsEscapesDuringStartDocPost) {
  setAction_("escape");
  HDC hdc = Create();
  const int job = StartDocument(hdc);
  ASSERT_GT(job, 0);
  EXPECT_EQ(Between(Calls(), Job("ui STARTDOCPOST job=", job), "ui ExtEscape"),
            (Lines{"DrvEscape 10001 in=3 out=4", "ui ExtEscape 10001 -> 3 out=cba"}));
  ASSERT_TRUE(DeleteDC(hdc));
}

TEST_F(PrinterDc, PrinterWithoutSettingsLibraryPrints) {
  HDC hdc = Create(kPlainPrinter, 2);
  ASSERT_NE(hdc, nullptr);
  const int job = PrintTwoPages(hdc);
  ASSERT_GT(job, 0);
  ASSERT_TRUE(DeleteDC(hdc));
  const Lines calls = Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[1], "DrvEnablePDEV device=Plain Printer copies=2") << "the application's DEVMODE";
  for (const std::string& line : calls) EXPECT_NE(line.rfind("ui ", 0), 0u) << line;
  EXPECT_EQ(Pages(job).size(), 2u);
  EXPECT_EQ(vdplatform::ListJobs(kPlainPrinter).back().document, u"Doc");
}

TEST_F(PrinterDc, FailedCreationTellsTheSettingsLibrary) {
  setOption_("enable-fails", 1);
  EXPECT_EQ(Create(), nullptr);
  EXPECT_EQ(Calls(), (Lines{"ui CREATEDCPRE", "DrvEnableDriver", "DrvEnablePDEV device=Test Printer copies=20",
                            "ui CREATEDCPOST no DEVMODE", "DrvDisableDriver"}));
  EXPECT_EQ(Create(u"No Such Printer"), nullptr);
  EXPECT_EQ(CreateDCW(u"DISPLAY", kPrinter.c_str(), nullptr, nullptr), nullptr);
}

// One page of every kind of drawing: a block, a hatched rectangle, a filled and outlined
// triangle, a line, a stretched 1-bit picture and a word of text. Fails the test when a call
// is refused.
void DrawSampler(HDC hdc) {
  EXPECT_TRUE(PatBlt(hdc, 1, 1, 6, 3, BLACKNESS));
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, 0x000000);
  RECT hatched{30, 2, 38, 26};
  EXPECT_TRUE(FillRect(hdc, &hatched, hatch));
  DeleteObject(hatch);
  HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(BLACK_BRUSH));
  const POINT triangle[] = {{2, 28}, {14, 10}, {24, 28}};
  EXPECT_TRUE(Polygon(hdc, triangle, 3));
  SelectObject(hdc, oldBrush);
  EXPECT_TRUE(MoveToEx(hdc, 0, 29, nullptr));
  EXPECT_TRUE(LineTo(hdc, 39, 5));
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
  } info{{sizeof(BITMAPINFOHEADER), 2, 2, 1, 1, BI_RGB, 0, 0, 0, 0, 0}, {{0, 0, 0, 0}, {255, 255, 255, 0}}};
  const BYTE checker[8] = {0x40, 0, 0, 0, 0x80, 0, 0, 0};  // rows bottom-up: .# then #.
  EXPECT_GT(StretchDIBits(hdc, 8, 8, 8, 8, 0, 0, 2, 2, checker, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                          SRCCOPY),
            0);
  LOGFONTW font{};
  font.lfHeight = -11;
  std::u16string face = u"DejaVu Sans";
  std::copy(face.begin(), face.end(), font.lfFaceName);
  HFONT hfont = CreateFontIndirectW(&font);
  HGDIOBJ oldFont = SelectObject(hdc, hfont);
  SetBkMode(hdc, TRANSPARENT);
  EXPECT_TRUE(TextOutW(hdc, 17, 0, u"Wg", 2));
  SelectObject(hdc, oldFont);
  DeleteObject(hfont);

  // Colour: a 24-bit picture stretched, and an 8-bit pattern brush with its own palette.
  BITMAPINFOHEADER deep{sizeof(BITMAPINFOHEADER), 2, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  const BYTE pair[8] = {0xFF, 0, 0, 0, 0, 0xFF, 0, 0};  // blue, red (blue byte first)
  EXPECT_GT(
      StretchDIBits(hdc, 26, 26, 6, 3, 0, 0, 2, 1, pair, reinterpret_cast<BITMAPINFO*>(&deep), DIB_RGB_COLORS, SRCCOPY),
      0);
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
    BYTE rows[8];
  } pattern{{sizeof(BITMAPINFOHEADER), 2, 2, 1, 8, BI_RGB, 0, 0, 0, 2, 0},
            {{0, 0x80, 0, 0}, {0x20, 0x40, 0x60, 0}},
            {0, 1, 0, 0, 1, 0, 0, 0}};
  HBRUSH patterned = CreateDIBPatternBrushPt(&pattern, DIB_RGB_COLORS);
  RECT area{33, 26, 40, 30};
  EXPECT_TRUE(FillRect(hdc, &area, patterned));
  DeleteObject(patterned);
}

class PrinterDcDrawing : public PrinterDc {
 protected:
  void SetUp() override {
    PrinterDc::SetUp();
    const auto fonts = vdplatform::HostPath(vdplatform::kFontsFolder);
    ASSERT_TRUE(fonts);
    fs::create_directories(*fonts);
    const fs::path dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    ASSERT_TRUE(fs::exists(dejaVu)) << "fonts-dejavu-core is not installed";
    fs::copy_file(dejaVu, *fonts / "DejaVuSans.ttf");
  }

  // The sampler page's pixels as the library received them.
  std::vector<uint8_t> PrintSampler() {
    HDC hdc = Create();
    EXPECT_NE(hdc, nullptr);
    const int job = StartDocument(hdc);
    EXPECT_GT(StartPage(hdc), 0);
    DrawSampler(hdc);
    EXPECT_GT(EndPage(hdc), 0);
    EXPECT_GT(EndDoc(hdc), 0);
    EXPECT_TRUE(DeleteDC(hdc));
    const auto pages = RawPages(job);
    return pages.size() == 1 ? pages[0] : std::vector<uint8_t>{};
  }
};

// Replayed into bands, every kind of call lands where the library draws it on the whole page;
// a path fill the library refuses reaches it as a paint of the path's spans, and calls a
// surface does not hook reach it as the simpler calls it does hook.
TEST_F(PrinterDcDrawing, BandsAndRefusedFillsGiveTheSamePage) {
  const std::vector<uint8_t> pixels = PrintSampler();
  ASSERT_EQ(pixels.size(), static_cast<size_t>(kPageWidth * kPageHeight * 3));
  const Picture direct = Drawing(pixels);
  // The picture holds each drawing (spot checks; the comparisons below cover every pixel).
  EXPECT_EQ(direct[2].substr(0, 8), ".######.");
  EXPECT_EQ(direct[8].substr(8, 8), "....####");
  EXPECT_EQ(direct[12].substr(8, 8), "####....");
  EXPECT_EQ(direct[27].substr(2, 3), "###");
  EXPECT_EQ(direct[28].substr(26, 14), "??????.???????");  // the colour picture and pattern
  int ink = 0;
  for (const std::string& row : direct) ink += static_cast<int>(std::count(row.begin(), row.end(), '#'));
  EXPECT_GT(ink, 200);

  // Bands from the top down, and columns from the right, the last reaching past the left edge.
  setOption_("banding", 1);
  for (const bool columns : {false, true}) {
    SCOPED_TRACE(columns ? "column bands" : "row bands");
    setOption_("column-bands", columns);
    ForgetCalls();
    EXPECT_EQ(PrintSampler(), pixels);
    const Lines banded = Calls();
    EXPECT_NE(std::find(banded.begin(), banded.end(), "DrvSendPage bands cover the page once"), banded.end());
    EXPECT_NE(std::find(banded.begin(), banded.end(), columns ? "DrvNextBand x=-8" : "DrvNextBand y=24"), banded.end());
  }

  setOption_("banding", 0);
  setOption_("fillpath-fails", 1);
  ForgetCalls();
  EXPECT_EQ(PrintSampler(), pixels);
  const Lines calls = Calls();
  const auto refused = std::find_if(calls.begin(), calls.end(),
                                    [](const std::string& line) { return line.find("refused") != std::string::npos; });
  ASSERT_NE(refused, calls.end());
  ASSERT_NE(refused + 1, calls.end());
  EXPECT_EQ((refused + 1)->rfind("DrvPaint mix=", 0), 0u) << *(refused + 1);

  // A surface that hooks neither fills, paints nor copies gets them all as block transfers.
  setOption_("fillpath-fails", 0);
  setOption_("direct-hooks", HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT | HOOK_STROKEPATH);
  ForgetCalls();
  EXPECT_EQ(PrintSampler(), pixels);
  for (const std::string& line : Calls()) {
    EXPECT_EQ(line.find("DrvPaint"), std::string::npos);
    EXPECT_EQ(line.find("DrvFillPath"), std::string::npos);
  }
}

// A picture large enough to wait in the recording's temporary file comes back whole in every
// band; where no temporary file can be made it stays in memory and the page is the same.
TEST_F(PrinterDc, LargePictureLandsTheSameInBandsAndOnTheWholePage) {
  constexpr LONG kWidth = 480, kHeight = 240;  // 345,600 bytes of 24-bit pixels
  std::vector<BYTE> bits(static_cast<size_t>(kWidth) * kHeight * 3);
  auto paint = [&] {                            // black top left and bottom right, white elsewhere
    for (LONG row = 0; row < kHeight; ++row) {  // bottom-up: the first row is the bottom one
      for (LONG x = 0; x < kWidth; ++x) {
        const bool black = (x < kWidth / 2) != (row < kHeight / 2);
        std::fill_n(&bits[(static_cast<size_t>(row) * kWidth + x) * 3], 3, black ? 0 : 0xFF);
      }
    }
  };
  BITMAPINFOHEADER info{sizeof(BITMAPINFOHEADER), kWidth, kHeight, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  auto print = [&] {
    HDC hdc = Create();
    EXPECT_NE(hdc, nullptr);
    const int job = StartDocument(hdc);
    EXPECT_GT(StartPage(hdc), 0);
    EXPECT_GT(StretchDIBits(hdc, 0, 0, kPageWidth, kPageHeight, 0, 0, kWidth, kHeight, bits.data(),
                            reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY),
              0);
    std::fill(bits.begin(), bits.end(), 0x80);  // the application reuses its buffer at once
    EXPECT_GT(EndPage(hdc), 0);
    EXPECT_GT(EndDoc(hdc), 0);
    EXPECT_TRUE(DeleteDC(hdc));
    const auto pages = RawPages(job);
    return pages.size() == 1 ? Drawing(pages[0]) : Picture{};
  };
  const std::string topRow = std::string(kPageWidth / 2, '#') + std::string(kPageWidth / 2, '.');
  const std::string bottomRow = std::string(kPageWidth / 2, '.') + std::string(kPageWidth / 2, '#');
  Picture expected(kPageHeight / 2, topRow);
  expected.insert(expected.end(), kPageHeight / 2, bottomRow);

  const char* oldTemp = std::getenv("TMPDIR");
  const std::string savedTemp = oldTemp ? oldTemp : "";
  struct Case {
    const char* name;
    bool banding;
    const char* tempFolder;  // nullptr: the usual one
  };
  for (const Case& c : {Case{"direct rendering", false, nullptr}, Case{"GDI banding", true, nullptr},
                        Case{"GDI banding without a temporary folder", true, "/nonexistent-temporary-folder"}}) {
    SCOPED_TRACE(c.name);
    setOption_("banding", c.banding);
    if (c.tempFolder) setenv("TMPDIR", c.tempFolder, 1);
    paint();
    const Picture page = print();
    if (oldTemp) {
      setenv("TMPDIR", savedTemp.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
    EXPECT_EQ(page, expected);
  }
}

// A library that dithers solid colours itself is asked to realize the colours its palette does
// not show exactly (in GDI banding again in every band the colour reaches); on an RGB palette
// every colour is exact and reaches the library as its colour.
TEST_F(PrinterDc, SolidColoursAreRealizedOnlyWhereThePaletteLacksThem) {
  struct Case {
    const char* name;
    bool indexed;
    bool banding;
    long realizations;
  };
  const Case kCases[] = {
      {"RGB palette, direct rendering", false, false, 0},
      {"RGB palette, GDI banding", false, true, 0},
      {"black-and-white palette, direct rendering", true, false, 1},
      {"black-and-white palette, GDI banding", true, true, 2},
  };
  setOption_("dither-on-realize", 1);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    setOption_("indexed-palette", c.indexed);
    setOption_("banding", c.banding);
    HDC hdc = Create();
    ASSERT_GT(StartDocument(hdc), 0);
    ASSERT_GT(StartPage(hdc), 0);
    HBRUSH red = CreateSolidBrush(0x0000FF);
    HGDIOBJ old = SelectObject(hdc, red);
    ForgetCalls();
    EXPECT_TRUE(PatBlt(hdc, 0, 0, 5, 10, PATCOPY));  // reaches the first two bands
    EXPECT_GT(EndPage(hdc), 0);
    SelectObject(hdc, old);
    DeleteObject(red);
    const Lines calls = Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "DrvRealizeBrush hatch=0x800000FF"), c.realizations);
    ASSERT_TRUE(DeleteDC(hdc));
  }
  setOption_("indexed-palette", 0);
}

TEST_F(PrinterDc, ACopyFromTheBandedPageItselfIsRefused) {
  setOption_("banding", 1);
  HDC hdc = Create();
  ASSERT_GT(StartDocument(hdc), 0);
  ASSERT_GT(StartPage(hdc), 0);
  // The page exists only as a recording: there is nothing to read back.
  EXPECT_FALSE(BitBlt(hdc, 0, 0, 4, 4, hdc, 10, 10, SRCCOPY));
  EXPECT_GT(EndPage(hdc), 0);
  ASSERT_TRUE(DeleteDC(hdc));
}

}  // namespace
