// The document events through the printer DC, with every escape recorded where it reaches the
// renderer: which escapes a job start sends per model and settings and whether the renderer
// takes them, the print-time job dialog and its reset, the refusals (RAW data under the
// job-information watermark, a cancelled colour sensor), the PJL header they lead to, and the
// per-DC contexts (freed when a DC fails, never moved while many DCs are open).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/devmode.h"
#include "platform/base/machine.h"
#include "platform/base/unicode.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/font.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/printer_dc.h"
#include "platform/kernel/folders.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/profile.h"
#include "platform/spooler/jobs.h"
#include "platform/user/message_box.h"
#include "platform/user/messages.h"
#include "platform/user/robot.h"
#include "platform/user/terminal_sessions.h"
#include "ui/ui_test_support.h"

namespace vdui {
namespace {

namespace fs = std::filesystem;
using Codes = std::vector<ULONG>;
using DocumentEventCall = int(WINAPI*)(HANDLE, HDC, int, ULONG, PVOID, ULONG, PVOID);
using TakeEscapesCall = size_t (*)(ULONG*, size_t);

// One recorded escape: its code, the size of its input in bytes, and the value the renderer
// returned for it, filled by Take() from three consecutive ULONGs.
struct Escape {
  ULONG code, bytes, result;
};

// The escapes a job start sends before any page, for the models of the tests' driver.
const Codes kColourStart = {11023, 10200, 11024, 11025, 11030, 11031, 11032, 11033, 11034, 11046, 11040, 11041, 11044};

// Puts the escape recorder where the renderer is loaded from, binds DrvDocumentEvent, and offers
// helpers that print a job and collect the escapes it sent, split into job start and pages.
class DocumentEventsTest : public SettingsLibraryTest {
 protected:
  void SetUp() override {
    SettingsLibraryTest::SetUp();
    // A fatal failure in the base SetUp stops here, so the driver folder is never touched without
    // a working fixture.
    if (HasFatalFailure()) return;
    // HostPath is dereferenced without a check; every later path is built from this folder.
    driverFolder_ = *vdplatform::HostPath(vdplatform::kDriverFolder);
    // The recorder stands where the renderer is installed and forwards to it.
    fs::copy_file(driverFolder_ / "VDRX_UM.so", driverFolder_ / "VDRXUMRL.so", fs::copy_options::overwrite_existing);
    fs::copy_file(fs::path(VD_TEST_MODULE_DIR) / "ESCREC.so", driverFolder_ / "VDRX_UM.so",
                  fs::copy_options::overwrite_existing);
    // The recorder is loaded by the driver folder's module name so its TakeRecordedEscapes entry
    // can be bound next.
    recorder_ = LoadLibraryW((std::u16string(vdplatform::kDriverFolder) + u"\\VDRX_UM.DLL").c_str());
    ASSERT_NE(recorder_, nullptr);
    take_ = reinterpret_cast<TakeEscapesCall>(
        reinterpret_cast<void (*)()>(GetProcAddress(recorder_, "TakeRecordedEscapes")));
    ASSERT_NE(take_, nullptr);
    event_ = Bind<DocumentEventCall>("DrvDocumentEvent");
  }
  // The recorder is freed before the base TearDown runs; a SetUp that failed before loading it
  // leaves recorder_ null and nothing is freed.
  void TearDown() override {
    if (recorder_) FreeLibrary(recorder_);
    SettingsLibraryTest::TearDown();
  }

  // Asks the driver through convert_ for its defaults; size covers the whole DRIVER_DEVMODE so the
  // private part fits. On failure the EXPECT is recorded and a zeroed record is returned.
  vdcore::DRIVER_DEVMODE Default(const std::u16string& printer) {
    vdcore::DRIVER_DEVMODE dm = {};
    LONG size = sizeof dm;
    EXPECT_TRUE(convert_(const_cast<LPWSTR>(printer.c_str()), nullptr, &dm.dmPublic, &size, CDM_DRIVER_DEFAULT));
    return dm;
  }

  // Drains the recorder: the buffer holds 4096 triplets, and the count is clamped to 4096 so the
  // loop never reads past it. Only codes of 10000 and above are kept; lower codes are dropped.
  std::vector<Escape> Take() {
    std::vector<ULONG> raw(3 * 4096);
    const size_t count = std::min<size_t>(take_(raw.data(), 4096), 4096);
    std::vector<Escape> out;
    for (size_t i = 0; i < count; ++i) {
      if (raw[3 * i] >= 10000) out.push_back({raw[3 * i], raw[3 * i + 1], raw[3 * i + 2]});
    }
    return out;
  }
  // Keeps the order of the escapes, since the tests compare whole sequences.
  static Codes CodesOf(const std::vector<Escape>& escapes) {
    Codes codes;
    for (const Escape& e : escapes) codes.push_back(e.code);
    return codes;
  }

  // jobId is StartDocW's result (zero or below on failure); atStart holds the escapes of
  // StartDocW, atPages those of the pages and EndDoc; bytes is the spooled job.
  struct Job {
    int jobId = 0;
    std::vector<Escape> atStart, atPages;
    std::string bytes;
    bool pagesOk = true;
  };
  // Prints `pages` empty pages; the escapes up to the first page and those of the pages.
  Job Print(const std::u16string& printer, const vdcore::DRIVER_DEVMODE& dm, int pages = 1,
            const WCHAR* datatype = nullptr) {
    // A DC or StartDoc that fails returns this Job with jobId 0 and empty lists.
    Job job;
    // The memory sink is what lets ReadJobBytes return the job's bytes after the DC is gone.
    EXPECT_TRUE(vdplatform::SetPrinterSink(printer, vdplatform::PrinterSink::ToMemory()));
    HDC dc = CreateDCW(nullptr, printer.c_str(), nullptr, &dm.dmPublic);
    EXPECT_NE(dc, nullptr);
    if (!dc) return job;
    // Drops the escapes of DC creation, so atStart holds only what StartDocW sends.
    Take();
    // The quotes in the title let the header tests check how they are rewritten; a null datatype
    // leaves the choice of data type to the system.
    DOCINFOW info{sizeof(DOCINFOW), u"quarterly \"report\"", nullptr, datatype, 0};
    job.jobId = StartDocW(dc, &info);
    job.atStart = Take();
    for (int p = 0; job.jobId > 0 && p < pages; ++p) {
      // The && stops calling StartPage once one page has failed, so a cancelled job sends no
      // further pages.
      job.pagesOk = job.pagesOk && StartPage(dc) > 0 && EndPage(dc) > 0;
    }
    // EndDoc is called only if every page succeeded.
    if (job.jobId > 0 && job.pagesOk) EndDoc(dc);
    job.atPages = Take();
    DeleteDC(dc);
    // Job bytes are read only for a job that was started.
    if (job.jobId > 0) {
      const auto bytes = vdplatform::ReadJobBytes(static_cast<DWORD>(job.jobId));
      if (bytes) job.bytes.assign(bytes->begin(), bytes->end());
    }
    return job;
  }

  // The PJL lines before the first page setup.
  static std::string Header(const std::string& bytes) {
    // With no "@PJL SET " line the whole job counts as header; a job beginning with that line
    // gives an empty header.
    const size_t end = bytes.find("@PJL SET ");
    return bytes.substr(0, end == std::string::npos ? bytes.size() : end);
  }

  // A failing ASSERT here returns only from this helper, not from the calling test.
  void WriteHelperSetting(const WCHAR* file, const WCHAR* section, const WCHAR* key, const WCHAR* value) {
    WCHAR windows[MAX_PATH] = {};
    ASSERT_NE(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
    ASSERT_TRUE(WritePrivateProfileStringW(section, key, value, (std::u16string(windows) + u"\\" + file).c_str()));
  }

  fs::path driverFolder_;
  // Held so TearDown can free it.
  HMODULE recorder_ = nullptr;
  TakeEscapesCall take_ = nullptr;
  DocumentEventCall event_ = nullptr;
};

TEST_F(DocumentEventsTest, EscapesPerModelAndSettingsReachTheRenderer) {
  // model indexes Model(), adjust changes the defaults, removeModule is hidden for the case, and
  // start is the exact job-start sequence expected.
  struct Case {
    const char* name;
    size_t model;
    void (*adjust)(vdcore::DRIVER_DEVMODE&);
    const char* removeModule;  // from the driver folder
    Codes start;
  };
  const Case kCases[] = {
      {"plain colour job", 0, [](vdcore::DRIVER_DEVMODE&) {}, nullptr, kColourStart},
      {"monochrome job", 0,
       [](vdcore::DRIVER_DEVMODE& dm) {
         // Both the public and the private colour settings are cleared, yet the expected start
         // sequence stays kColourStart.
         dm.dmPublic.dmColor = DMCOLOR_MONOCHROME;
         dm.dmPrivate.wColorPrint = 0;
       },
       nullptr, kColourStart},
      {"cover sheet on other media: two pairs",
       0,
       [](vdcore::DRIVER_DEVMODE& dm) {
         dm.dmPrivate.wCoverPrint = 1;
         // Traced: a media type whose low four bits are 5 gives 3, any other gives 5.
         dm.dmPrivate.wCoverPrintThick = static_cast<WORD>((dm.dmPrivate.wMediaType & 0xF) == 5 ? 3 : 5);
       },
       nullptr,
       {11023, 10200, 11024, 11025, 11030, 11031, 11032, 11033, 11034, 11046, 11040, 11041, 11042, 11043, 11044,
        11045}},
      {"no colour-module cache: no colour escapes",
       0,
       [](vdcore::DRIVER_DEVMODE&) {},
       "VDRKCMSC.so",
       {11023, 10200, 11024, 11025, 11030, 11031, 11032, 11033, 11034}},
      {"no accounting module: empty account escapes",
       0,
       [](vdcore::DRIVER_DEVMODE&) {},
       "VDLOGEXT.so",
       {11023, 10200, 11024, 11025, 11030, 11031, 11032, 11033, 11034, 11020, 11021, 11046, 11040, 11041, 11044}},
      {"model with a permanent overlay",
       1,
       [](vdcore::DRIVER_DEVMODE&) {},
       nullptr,
       {11023, 10200, 11024, 11025, 11030, 11031, 11032, 11033, 11034, 11046, 11040, 11041, 11044, 11050, 11051,
        11052}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Hiding a module means renaming it to ".kept" in the same folder.
    const fs::path removed = c.removeModule ? driverFolder_ / c.removeModule : fs::path();
    const fs::path kept = removed.empty() ? removed : fs::path(removed.string() + ".kept");
    if (!removed.empty()) fs::rename(removed, kept);
    // Defaults come from the case's model, so per-model sequences such as the overlay escapes
    // appear.
    vdcore::DRIVER_DEVMODE dm = Default(Model(c.model));
    c.adjust(dm);
    const Job job = Print(Model(c.model), dm, 2);
    // The module is put back before any ASSERT can leave the loop, so a failing case never hides
    // it from later cases.
    if (!removed.empty()) fs::rename(kept, removed);
    ASSERT_GT(job.jobId, 0);
    EXPECT_TRUE(job.pagesOk);
    EXPECT_EQ(CodesOf(job.atStart), c.start);
    // Two pages are printed, so exactly two page escapes are expected.
    EXPECT_EQ(CodesOf(job.atPages), (Codes{11037, 11037})) << "one page option escape per page";
    for (const Escape& e : job.atStart) {
      SCOPED_TRACE(e.code);
      // Only these codes must be accepted with a result of 1; the result of the others is not
      // checked.
      if (e.code == 11023 || (e.code >= 11040 && e.code <= 11046) || (e.code >= 11050 && e.code <= 11052)) {
        EXPECT_EQ(e.result, 1u) << "the renderer takes it";
      }
      if (e.code == 11044 || e.code == 11045) {
        // The two escapes 11044 and 11045 must carry 1024 bytes each.
        EXPECT_EQ(e.bytes, 1024u);
      }
      if (e.code == 11020 || e.code == 11021) {
        // With the accounting module missing, the account escapes are sent empty.
        EXPECT_EQ(e.bytes, 0u);
      }
    }
  }
}

TEST_F(DocumentEventsTest, AccountAndSecureJobReachTheJobHeader) {
  // Both values go to the section named after the printer in VDLOGEXT.INI and come back in the
  // accounting header line.
  WriteHelperSetting(u"VDLOGEXT.INI", Model(0).c_str(), u"AccountID", u"4711");
  WriteHelperSetting(u"VDLOGEXT.INI", Model(0).c_str(), u"UserID", u"jdoe");
  vdcore::DRIVER_DEVMODE dm = Default(Model(0));
  dm.dmPrivate.wJobType = 2;
  // Job type 2 with the ask option makes StartDoc show the job dialog.
  dm.dmPrivate.dwJobTypeOption = 0x1;  // ask at print time
  auto& script = vdplatform::Machine().dialogActions;
  int shown = 0;
  // Two scripted answers are queued but only one must be used, though two pages are printed.
  for (int i = 0; i < 2; ++i) {
    script.push_back([&shown](HWND dialog) {
      ++shown;
      vdplatform::Robot robot(dialog);
      // The text typed into 1112 becomes the PJL job name and the text typed into 1121 becomes the
      // password, as the header checks show.
      robot.Type(1112, u"Quarterly");
      robot.Type(1121, u"0042");
      robot.Check(1113, false);
      robot.Ok();
    });
  }
  // The second scripted answer is still queued when the test ends.
  const Job job = Print(Model(0), dm, 2);
  ASSERT_GT(job.jobId, 0);
  EXPECT_EQ(shown, 1) << "the dialog runs once per DC";
  const std::string header = Header(job.bytes);
  EXPECT_NE(header.find("@PJL ZAVSECURE PASSWORD=0042 PERMANENT=ONCE\n"), std::string::npos) << header;
  EXPECT_NE(header.find("@PJL JOB NAME = \"Quarterly\"\n"), std::string::npos) << header;
  EXPECT_NE(header.find("@PJL ZAVJOBACCOUNTJOB JOBACCOUNTID=4711 USERID=\"jdoe\" JOBNAME=\""), std::string::npos)
      << header;
  // The watermark module reports the watermark off: the name is marked; quotes became spaces.
  EXPECT_NE(header.find("DocumentName=WM\xe3\x82\xaa\xe3\x83\x95/quarterly  report \"\n"), std::string::npos) << header;
}

TEST_F(DocumentEventsTest, WatermarkOffMarkReachesTheJobNamesWhole) {
  struct Case {
    const char* name;
    size_t model;
    UINT codePage;
    const WCHAR* watermark;
    const char* jobName;       // the accounting line's JOBNAME value
    const char* documentName;  // the job information's DocumentName value
  };
  // The mark's bytes depend on the code page set for the case: the 1252 case expects UTF-8, the
  // 932 case other bytes.
  const Case kCases[] = {
      {"watermark off: marked, in UTF-8", 0, 1252, u"0", "WM\xe3\x82\xaa\xe3\x83\x95/quarterly  report ",
       "WM\xe3\x82\xaa\xe3\x83\x95/quarterly  report "},
      {"watermark off on a Japanese model: marked, in code page 932", 1, 932, u"0",
       "WM\x83\x49\x83\x74/quarterly  report ", "WM\x83\x49\x83\x74/quarterly  report "},
      {"watermark on: not marked", 0, 1252, u"1", "quarterly  report ", "quarterly  report "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The code page is changed before printing so the job names are encoded with it.
    vdplatform::Machine().ansiCodePage = c.codePage;
    WriteHelperSetting(u"VDJIWMK.INI", Model(c.model).c_str(), u"Watermark", c.watermark);
    // Not RAW: with the watermark on, RAW data are refused.
    const Job job = Print(Model(c.model), Default(Model(c.model)), 1, u"NT EMF 1.008");
    ASSERT_GT(job.jobId, 0);
    const std::string header = Header(job.bytes);
    EXPECT_NE(header.find(std::string(" JOBNAME=\"") + c.jobName + "\"\n"), std::string::npos) << header;
    EXPECT_NE(header.find(std::string("DocumentName=") + c.documentName + "\"\n"), std::string::npos) << header;
  }
}

TEST_F(DocumentEventsTest, UserPaperDefinedSinceTheLastReadReachesTheDc) {
  // The process read the (empty) user papers when the library was loaded; another process
  // defines one afterwards.
  const char16_t* file = u"C:\\WINDOWS\\VDRK.INI";
  // UpdateNo is written along with the paper so the library sees the definition as newer than what
  // it read at load time.
  ASSERT_TRUE(WritePrivateProfileStringW(u"UserDefPaper", u"UpdateNo", u"7", file));
  ASSERT_TRUE(WritePrivateProfileStringW(u"UserDefPaper", u"numDefine", u"1", file));
  ASSERT_TRUE(WritePrivateProfileStringW(u"UserDefPaper", u"PaperEntry", u"276,", file));
  ASSERT_TRUE(WritePrivateProfileStringW(u"UserDefPaper", u"Paper276", u"Cards,1000,1500,0,0", file));
  // The request names paper 276 with the same size as the definition, so the record returned must
  // keep all three values.
  vdcore::DRIVER_DEVMODE asked = Default(Model(0));
  asked.dmPublic.dmPaperSize = 276;
  asked.dmPublic.dmPaperWidth = 1000;
  asked.dmPublic.dmPaperLength = 1500;
  HANDLE printer = Open(Model(0));
  const std::u16string name = Model(0);
  DOCEVENT_CREATEDCPRE pre{const_cast<PWSTR>(name.c_str()), const_cast<PWSTR>(name.c_str()), &asked.dmPublic, FALSE};
  DEVMODEW* chosen = nullptr;
  // The driver answers CREATEDCPRE with a pointer to the DEVMODE GDI is to use, written into
  // chosen.
  ASSERT_EQ(event_(printer, nullptr, DOCUMENTEVENT_CREATEDCPRE, sizeof pre, &pre, sizeof chosen, &chosen), 1);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->dmPaperSize, 276);
  EXPECT_EQ(chosen->dmPaperWidth, 1000);
  EXPECT_EQ(chosen->dmPaperLength, 1500);
  // A made-up handle value: the events take the HDC only as a key, and no real DC exists.
  const HDC dc = reinterpret_cast<HDC>(0x400);
  EXPECT_EQ(event_(printer, dc, DOCUMENTEVENT_CREATEDCPOST, sizeof chosen, &chosen, 0, nullptr), 1);
  // DELETEDC frees the context CREATEDCPOST set up for this handle.
  EXPECT_EQ(event_(printer, dc, DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr), 1);
  ClosePrinter(printer);
}

TEST_F(DocumentEventsTest, ResetToAProofJobDuringTheDocumentAsksForTheJobOnce) {
  struct Case {
    const char* name;
    bool beforeStartDoc;
    // The reset changes copies from 1 to this value, which is what can bring the dialog up.
    SHORT copies;         // of the reset (the document starts with 1)
    SHORT copiesAgain;    // of a second reset in the document; 0: none
    DWORD jobTypeOption;  // of the resets; 0x1: ask at print time
    int dialogs;          // job dialogs shown
  };
  // The "same copies" case resets to a proof job with unchanged copies and expects no dialog.
  const Case kCases[] = {
      {"copies change to a collated proof job: asked once", false, 3, 4, 0x1, 1},
      {"same copies: not asked", false, 1, 0, 0x1, 0},
      {"not to be asked at print time", false, 3, 4, 0x0, 0},
      {"reset before the document: asked once, when it starts", true, 3, 4, 0x1, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    vdcore::DRIVER_DEVMODE dm = Default(Model(0));
    vdcore::DRIVER_DEVMODE proof = dm;
    proof.dmPublic.dmCopies = c.copies;
    proof.dmPrivate.wJobType = 1;
    proof.dmPrivate.wCollate = 1;
    proof.dmPrivate.dwJobTypeOption = c.jobTypeOption;
    auto& script = vdplatform::Machine().dialogActions;
    script.clear();
    int shown = 0;
    // Three answers are queued so that asking too often would show in the count, not block.
    for (int i = 0; i < 3; ++i) {
      script.push_back([&shown](HWND dialog) {
        ++shown;
        vdplatform::Robot robot(dialog);
        robot.Type(1112, u"Draft");
        robot.Type(1121, u"0007");
        robot.Ok();
      });
    }
    EXPECT_TRUE(vdplatform::SetPrinterSink(Model(0), vdplatform::PrinterSink::ToMemory()));
    HDC dc = CreateDCW(nullptr, Model(0).c_str(), nullptr, &dm.dmPublic);
    ASSERT_NE(dc, nullptr);
    DOCINFOW info{sizeof(DOCINFOW), u"proofs", nullptr, nullptr, 0};
    // A reset before StartDoc must defer the dialog until the document starts.
    if (c.beforeStartDoc) {
      EXPECT_NE(ResetDCW(dc, &proof.dmPublic), nullptr);
    }
    const int jobId = StartDocW(dc, &info);
    ASSERT_GT(jobId, 0);
    if (!c.beforeStartDoc) {
      EXPECT_NE(ResetDCW(dc, &proof.dmPublic), nullptr);
    }
    // A second change of copies in the same document must not raise a second dialog.
    if (c.copiesAgain) {
      // Another change of copies in the same document asks no more.
      proof.dmPublic.dmCopies = c.copiesAgain;
      EXPECT_NE(ResetDCW(dc, &proof.dmPublic), nullptr);
    }
    // The count is checked before any page, so the dialog must have come from StartDoc or the
    // reset itself.
    EXPECT_EQ(shown, c.dialogs);
    EXPECT_GT(StartPage(dc), 0);
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    script.clear();
    // Cases without a dialog have no typed name or password to look for.
    if (c.dialogs == 0) continue;
    const auto bytes = vdplatform::ReadJobBytes(static_cast<DWORD>(jobId));
    ASSERT_TRUE(bytes.has_value());
    const std::string header = Header(std::string(bytes->begin(), bytes->end()));
    EXPECT_NE(header.find("@PJL ZAVPROOF PASSWORD="), std::string::npos) << header;
    // The name typed in the dialog must survive the later reset.
    EXPECT_NE(header.find("@PJL JOB NAME = \"Draft\"\n"), std::string::npos) << "the typed name survives";
  }
}

TEST_F(DocumentEventsTest, JobDialogSelectsNothingIntoTheApplicationsDc) {
  vdcore::DRIVER_DEVMODE dm = Default(Model(0));
  dm.dmPrivate.wJobType = 2;
  dm.dmPrivate.dwJobTypeOption = 0x1;
  int shown = 0;
  vdplatform::Machine().dialogActions.push_back([&shown](HWND dialog) {
    ++shown;
    vdplatform::Robot robot(dialog);
    robot.Type(1112, u"Mine");
    robot.Type(1121, u"1234");
    robot.Ok();
  });
  HDC dc = CreateDCW(nullptr, Model(0).c_str(), nullptr, &dm.dmPublic);
  ASSERT_NE(dc, nullptr);
  LOGFONTW face = {};
  face.lfHeight = -40;
  // sizeof u"Arial" is 12 bytes, six UTF-16 units, so the terminator is copied too.
  std::memcpy(face.lfFaceName, u"Arial", sizeof u"Arial");
  HFONT font = CreateFontIndirectW(&face);
  ASSERT_NE(font, nullptr);
  SelectObject(dc, font);
  ASSERT_EQ(GetCurrentObject(dc, OBJ_FONT), font);
  DOCINFOW info{sizeof(DOCINFOW), u"secure", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &info), 0);
  EXPECT_EQ(shown, 1);
  // The dialog run during StartDoc must leave the application's selected font in place.
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font) << "the application's font is still the DC's";
  EXPECT_GT(StartPage(dc), 0);
  EXPECT_GT(EndPage(dc), 0);
  EXPECT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  DeleteObject(font);
}

TEST_F(DocumentEventsTest, StartPageWithoutTheSequenceRunsIt) {
  vdcore::DRIVER_DEVMODE dm = Default(Model(0));
  HDC dc = CreateDCW(nullptr, Model(0).c_str(), nullptr, &dm.dmPublic);
  ASSERT_NE(dc, nullptr);
  DOCINFOW info{sizeof(DOCINFOW), u"pages", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &info), 0);
  // Drains the job-start escapes of the real StartDoc, so the next Take() shows only what follows.
  Take();
  // A new document start clears the per-document counters; no STARTDOCPOST follows.
  HANDLE printer = Open(Model(0));
  DOCINFOW again = info;
  DOCINFOW* pointer = &again;
  // STARTDOC is sent straight to the driver with no STARTDOCPOST after it, so the driver has not
  // yet sent the start sequence for the new document.
  EXPECT_EQ(event_(printer, dc, DOCUMENTEVENT_STARTDOC, sizeof pointer, &pointer, 0, nullptr), DOCUMENTEVENT_SUCCESS);
  EXPECT_GT(StartPage(dc), 0);
  // The first StartPage has to send the whole start sequence itself.
  EXPECT_EQ(CodesOf(Take()), kColourStart);
  EXPECT_GT(EndPage(dc), 0);
  EXPECT_GT(StartPage(dc), 0);
  // On the second page the sequence is not repeated; only the page escape comes.
  EXPECT_EQ(CodesOf(Take()), Codes{11037}) << "the sequence runs once";
  EXPECT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  ClosePrinter(printer);
}

TEST_F(DocumentEventsTest, RawDataUnderTheJobInformationWatermarkIsRefused) {
  // The watermark on (value 1) plus the RAW datatype below is the combination that must be
  // refused.
  WriteHelperSetting(u"VDJIWMK.INI", Model(0).c_str(), u"Watermark", u"1");
  vdplatform::ClearMessageBoxes();
  const Job job = Print(Model(0), Default(Model(0)), 1, u"RAW");
  EXPECT_LE(job.jobId, 0) << "StartDoc fails";
  const auto boxes = vdplatform::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find(u"RAW"), std::u16string::npos);
  // The mask 0xF0 takes out the icon bits of the message box type.
  EXPECT_EQ(boxes[0].type & 0xF0, MB_ICONWARNING);
  EXPECT_TRUE(CodesOf(job.atStart).empty()) << "no job-start sequence";
}

TEST_F(DocumentEventsTest, ColourSensorAnswers) {
  struct Case {
    const char* name;
    // Each comma-separated number is one status word the sensor returns, in turn.
    const WCHAR* results;  // scripted sensor status words
    std::vector<int> answers;
    bool pagesPrint;
    size_t messages;
  };
  // answers are the message box results queued in order; messages is how many boxes must appear.
  const Case kCases[] = {
      {"sensor fine", u"1", {}, true, 0},
      {"no reading: nothing to tell, goes on", u"0", {}, true, 0},
      {"fault, user cancels: the job is cancelled", u"4", {IDCANCEL}, false, 1},
      {"fault, retried, then fine", u"4,1", {IDRETRY}, true, 1},
      {"endless faults: retries are capped and the job goes on", u"2,2,2,2,2,2,2,2", {}, true, 3},
      {"out of range, OK: goes on without the sensor", u"8", {IDOK}, true, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The status list goes to the Sensor section of VDRXLDCS.INI before printing.
    WriteHelperSetting(u"VDRXLDCS.INI", u"Sensor", u"Results", c.results);
    vdplatform::ClearMessageBoxes();
    auto& answers = vdplatform::Machine().messageBoxAnswers;
    // The answer list is replaced for each case so an unused answer never carries into the next.
    answers.assign(c.answers.begin(), c.answers.end());
    const Job job = Print(Model(0), Default(Model(0)), 1);
    ASSERT_GT(job.jobId, 0);
    EXPECT_EQ(job.pagesOk, c.pagesPrint);
    EXPECT_EQ(vdplatform::ShownMessageBoxes().size(), c.messages);
    if (!c.pagesPrint) {
      // A cancel answer must leave the spooled job cancelled, not just its pages failed.
      EXPECT_TRUE(vdplatform::IsJobCancelled(nullptr, static_cast<DWORD>(job.jobId)));
    }
  }
}

// The sensor's message goes to the terminal session of the job's owner (the name compared
// without case), answered there; with no session of the owner it is a topmost message box.
TEST_F(DocumentEventsTest, SensorMessageGoesToTheOwnersSession) {
  // The job's owner is the machine's user; an upper-cased copy checks that the session name is
  // compared without case.
  const std::u16string owner = vdplatform::Machine().userName;
  std::u16string shouted = owner;
  for (char16_t& c : shouted) c = vdplatform::WideToUpper(c);
  struct Case {
    const char* name;
    vdplatform::TerminalSessionList sessions;
    std::optional<DWORD> session;  // where the message goes; nullopt: a message box
  };
  // With no sessions listed, the console session 1 is expected.
  const Case kCases[] = {
      {"the console session of the owner", {}, 1},
      {"the owner's session among others, name in other case", {{1, u"someone"}, {3, shouted}}, 3},
      {"no session of the owner: a message box", {{1, u"someone"}}, std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WriteHelperSetting(u"VDRXLDCS.INI", u"Sensor", u"Results", u"4");
    vdplatform::SetTerminalSessions(c.sessions);
    vdplatform::ClearMessageBoxes();
    // Cancel is answered in every case, so each must end with the job's pages failing.
    vdplatform::Machine().messageBoxAnswers.assign({IDCANCEL});
    const Job job = Print(Model(0), Default(Model(0)), 1);
    ASSERT_GT(job.jobId, 0);
    EXPECT_FALSE(job.pagesOk) << "the answer given in the session cancels the job";
    const auto boxes = vdplatform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].session, c.session);
    // The box must offer Retry and Cancel with a warning icon, whichever session shows it.
    EXPECT_EQ(boxes[0].type & MB_TYPEMASK, static_cast<UINT>(MB_RETRYCANCEL));
    EXPECT_EQ(boxes[0].type & 0xF0, MB_ICONWARNING);
    EXPECT_FALSE(boxes[0].text.empty());
    EXPECT_FALSE(boxes[0].caption.empty());
  }
  // The session list is reset so later tests see none.
  vdplatform::SetTerminalSessions({});
}

TEST_F(DocumentEventsTest, ContextsAreFreedWhenTheDcFailsAndWithDeleteDc) {
  HANDLE printer = Open(Model(0));
  const std::u16string name = Model(0);
  DOCEVENT_CREATEDCPRE pre{const_cast<PWSTR>(name.c_str()), const_cast<PWSTR>(name.c_str()), nullptr, FALSE};
  // made false passes a null DEVMODE to CREATEDCPOST, standing for a DC that GDI failed to create.
  auto create = [&](HDC dc, bool made) {
    DEVMODEW* chosen = nullptr;
    EXPECT_EQ(event_(printer, nullptr, DOCUMENTEVENT_CREATEDCPRE, sizeof pre, &pre, sizeof chosen, &chosen), 1);
    DEVMODEW* used = made ? chosen : nullptr;
    EXPECT_EQ(event_(printer, dc, DOCUMENTEVENT_CREATEDCPOST, sizeof used, &used, 0, nullptr), 1);
  };
  // A first full create and delete runs before the count, so the data-file cache made on first use
  // is not counted as a leak.
  create(reinterpret_cast<HDC>(0x100), true);  // the data-file cache is made on first use
  event_(printer, reinterpret_cast<HDC>(0x100), DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr);
  const size_t blocks = vdplatform::CurrentMemoryCounts().liveBlocks;
  create(nullptr, false);
  // A CREATEDCPOST for a failed DC must free the context CREATEDCPRE made, leaving the count
  // unchanged.
  EXPECT_EQ(vdplatform::CurrentMemoryCounts().liveBlocks, blocks) << "a failed DC leaves no context";
  create(reinterpret_cast<HDC>(0x200), true);
  // One live DC adds exactly one block, its context.
  EXPECT_EQ(vdplatform::CurrentMemoryCounts().liveBlocks, blocks + 1);
  EXPECT_EQ(event_(printer, reinterpret_cast<HDC>(0x200), DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr), 1);
  EXPECT_EQ(vdplatform::CurrentMemoryCounts().liveBlocks, blocks);
  // 0x300 was never created, so STARTPAGE finds no context and must return DOCUMENTEVENT_FAILURE.
  EXPECT_EQ(event_(printer, reinterpret_cast<HDC>(0x300), DOCUMENTEVENT_STARTPAGE, 0, nullptr, 0, nullptr),
            DOCUMENTEVENT_FAILURE)
      << "an event on a DC without a context fails";
  ClosePrinter(printer);
}

TEST_F(DocumentEventsTest, ManyOpenDcsKeepTheirDevmodesInPlace) {
  HANDLE printer = Open(Model(0));
  const std::u16string name = Model(0);
  DOCEVENT_CREATEDCPRE pre{const_cast<PWSTR>(name.c_str()), const_cast<PWSTR>(name.c_str()), nullptr, FALSE};
  // 600 DCs are kept open at once, so many contexts must exist side by side.
  constexpr int kDcs = 600;
  std::vector<DEVMODEW*> given;
  for (int i = 0; i < kDcs; ++i) {
    DEVMODEW* chosen = nullptr;
    ASSERT_EQ(event_(printer, nullptr, DOCUMENTEVENT_CREATEDCPRE, sizeof pre, &pre, sizeof chosen, &chosen), 1);
    ASSERT_NE(chosen, nullptr);
    // Writes into each returned record as GDI would; the later checks read these values back.
    chosen->dmCopies = static_cast<SHORT>(1 + i % 90);  // GDI's own use of the record it was given
    given.push_back(chosen);
    // Each DC gets a distinct made-up handle, 0x1000 plus its index.
    HDC dc = reinterpret_cast<HDC>(static_cast<uintptr_t>(0x1000 + i));
    ASSERT_EQ(event_(printer, dc, DOCUMENTEVENT_CREATEDCPOST, sizeof chosen, &chosen, 0, nullptr), 1);
  }
  for (int i = 0; i < kDcs; ++i) {
    // Every record handed out must still hold its own size, private size, copies and name after
    // all later DCs were created, so none was moved or reused.
    EXPECT_EQ(given[i]->dmSize, sizeof(DEVMODEW));
    EXPECT_EQ(given[i]->dmDriverExtra, vdcore::kDevmodePrivateSize);
    EXPECT_EQ(given[i]->dmCopies, 1 + i % 90);
    EXPECT_EQ(std::u16string(given[i]->dmDeviceName), name);
  }
  // Deleting every DC frees all 600 contexts before the printer is closed.
  for (int i = 0; i < kDcs; ++i) {
    HDC dc = reinterpret_cast<HDC>(static_cast<uintptr_t>(0x1000 + i));
    EXPECT_EQ(event_(printer, dc, DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr), 1);
  }
  ClosePrinter(printer);
}

}  // namespace
}  // namespace vdui
