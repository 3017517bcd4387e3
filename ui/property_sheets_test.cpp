// The document and printer sheets through the loaded library: the silent path by mode, the
// stale stored default, the result after OK, Cancel and Apply, the pages, help off, and the
// printer sheet's permission.
#include <cstring>

#include "platform/user/help_and_shell.h"
#include "platform/user/messages.h"
#include "platform/user/property_sheet.h"
#include "ui/setup_page.h"
#include "ui/sheet_test_support.h"

namespace vdui {
namespace {

// DEVMODE paper-size codes for A4 and A5; the printer under test defaults to A4, so an A5 result
// shows that an input or a choice on the sheet was taken.
constexpr SHORT kA4 = 9;
constexpr SHORT kA5 = 11;

// Each case runs the document sheet silently with one mode and an optional input, then checks the
// returned value, the reported output size and, where output is written, its paper and copies.
TEST_F(SheetTest, SilentPathByMode) {
  const std::u16string printer = A4Printer();
  LONG answer = 0;
  // The printer's own default, asked with DM_COPY and no input, is the baseline for the cases; it
  // must be A4 so the A5 cases show a change.
  const vdcore::DRIVER_DEVMODE defaults = Silent(printer, DM_COPY, nullptr, &answer);
  ASSERT_EQ(answer, 1);
  ASSERT_EQ(defaults.dmPublic.dmPaperSize, kA4);

  vdcore::DRIVER_DEVMODE a5 = defaults;
  a5.dmPublic.dmPaperSize = kA5;
  // Width and length in tenths of a millimetre match the A5 code (148 by 210 mm), so the input is
  // a consistent A5 form with three copies.
  a5.dmPublic.dmPaperWidth = 1480;
  a5.dmPublic.dmPaperLength = 2100;
  a5.dmPublic.dmCopies = 3;
  // A copy of only the public part that declares no driver-private bytes; the last case expects
  // the driver to bring it out in its full layout.
  DEVMODEW publicOnly = a5.dmPublic;
  publicOnly.dmDriverExtra = 0;

  struct Case {
    const char* name;
    DWORD mode;
    const DEVMODEW* input;
    LONG answer;
    SHORT paper;  // 0: the output is not written
    SHORT copies;
  };
  // Mode 0 only asks for the size, so the answer is the full size of 1724 and the output is left
  // unwritten.
  const Case cases[] = {
      {"mode 0 asks the size", 0, nullptr, 1724, 0, 0},
      {"copy gives the printer's default", DM_COPY, nullptr, 1, kA4, defaults.dmPublic.dmCopies},
      {"an input is merged over the default", DM_IN_BUFFER | DM_COPY, &a5.dmPublic, 1, kA5, 3},
      {"a public-only input comes out in the full layout", DM_IN_BUFFER | DM_COPY, &publicOnly, 1, kA5, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DWORD cbOut = 0;
    const vdcore::DRIVER_DEVMODE out = Silent(printer, c.mode, c.input, &answer, &cbOut);
    EXPECT_EQ(answer, c.answer);
    // The same 1724-byte full size comes back through cbOut in every mode, including the size
    // question.
    EXPECT_EQ(cbOut, 1724u);
    if (c.paper == 0) {
      EXPECT_EQ(out.dmPublic.dmSize, 0) << "nothing is written for the size question";
      continue;
    }
    EXPECT_EQ(out.dmPublic.dmPaperSize, c.paper);
    EXPECT_EQ(out.dmPublic.dmCopies, c.copies);
    if (c.input != &publicOnly) {
      // For a written output, public size plus private bytes must add up to the full 1724.
      EXPECT_EQ(out.dmPublic.dmSize + out.dmPublic.dmDriverExtra, 1724);
    }
  }
}

// A stored default with another stamp is replaced only by a caller who may administer the
// printer; that caller's input identical to the stale default is dropped.
TEST_F(SheetTest, StaleStoredDefaultReplacedOnlyWithAdministratorRights) {
  const std::u16string printer = A4Printer();
  LONG answer = 0;
  const vdcore::DRIVER_DEVMODE current = Silent(printer, DM_COPY, nullptr, &answer);
  vdcore::DRIVER_DEVMODE stale = current;
  stale.dmPublic.dmPaperSize = kA5;
  // Raising the first version word by 7 gives a stamp that differs from the current one, which is
  // what makes the stored default stale.
  stale.dmPrivate.wDataVersion[0] = static_cast<SHORT>(current.dmPrivate.wDataVersion[0] + 7);

  // An administrator gets the stored default rewritten with the current stamp and the A4 output,
  // because the input identical to the stale default is dropped; a plain user leaves the stale
  // default stored and gets its A5 input.
  const struct {
    const char* name;
    bool administrator;
    SHORT storedStamp;
    SHORT paper;
  } cases[] = {
      {"administrator: replaced, identical input dropped", true, current.dmPrivate.wDataVersion[0], kA4},
      {"user: left in place, input taken", false, stale.dmPrivate.wDataVersion[0], kA5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case stores the stale default again, because the administrator case overwrites it.
    StoreDefault(printer, stale);
    HANDLE handle = Open(printer);
    // The rights are changed only around the call and are set back to administrator afterwards, so
    // closing the handle and the next case start from administrator rights.
    vdplatform::Machine().isAdministrator = c.administrator;
    vdcore::DRIVER_DEVMODE out = {};
    vdcore::DRIVER_DEVMODE input = stale;
    // The header goes straight to the library's document entry with no sheet info, the silent
    // path; the input is a copy of the stale default.
    DOCUMENTPROPERTYHEADER header = {
        sizeof header,         0, handle, const_cast<LPWSTR>(printer.c_str()), &input.dmPublic, &out.dmPublic, 0,
        DM_IN_BUFFER | DM_COPY};
    EXPECT_EQ(documentSheets_(nullptr, reinterpret_cast<LPARAM>(&header)), 1);
    vdplatform::Machine().isAdministrator = true;
    ClosePrinter(handle);
    EXPECT_EQ(StoredDefault(printer).dmPrivate.wDataVersion[0], c.storedStamp);
    EXPECT_EQ(out.dmPublic.dmPaperSize, c.paper);
  }
}

// Each case scripts the sheet, opens it with DM_PROMPT, then checks the paper written to the
// output and the result returned.
TEST_F(SheetTest, ResultAfterOkCancelAndApply) {
  const std::u16string printer = A4Printer();
  const struct {
    const char* name;
    Action act;
    SHORT paper;
    DWORD result;
  } cases[] = {
      {"OK takes the change",
       [](vdplatform::Robot& r) {
         EXPECT_TRUE(r.SelectText(kSetupPaper, u"A5"));
         r.Ok();
       },
       kA5, CPSUI_OK},
      {"Cancel without Apply gives the initial result",
       [](vdplatform::Robot& r) {
         EXPECT_TRUE(r.SelectText(kSetupPaper, u"A5"));
         r.Cancel();
       },
       kA4, CPSUI_CANCEL},
      {"Cancel after an Apply keeps what was applied",
       [](vdplatform::Robot& r) {
         EXPECT_TRUE(r.SelectText(kSetupPaper, u"A5"));
         // Applying without closing commits A5; the later Letter choice is lost on Cancel, and the
         // result is OK because something was applied.
         SendMessageW(r.window(), PSM_APPLY, 0, 0);
         EXPECT_TRUE(r.SelectText(kSetupPaper, u"Letter"));
         r.Cancel();
       },
       kA5, CPSUI_OK},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The action is set before the run, so it drives the sheet that RunDocumentSheet opens.
    Script({c.act});
    const SheetRun run = RunDocumentSheet(printer, DM_PROMPT | DM_COPY);
    EXPECT_EQ(run.out.dmPublic.dmPaperSize, c.paper);
    EXPECT_EQ(run.result, c.result);
  }
}

TEST_F(SheetTest, DocumentSheetHasItsThreePagesAndHeader) {
  size_t pages = 0;
  std::vector<std::u16string> titles;
  Script({[&](vdplatform::Robot& r) {
    pages = vdplatform::SheetPageCount(r.window());
    for (size_t i = 0; i < pages; ++i) titles.push_back(vdplatform::SheetPageTitle(r.window(), i));
    r.Cancel();
  }});
  const SheetRun run = RunDocumentSheet(A4Printer(), DM_PROMPT | DM_COPY);
  EXPECT_EQ(run.shown, CPSUI_CANCEL);
  EXPECT_EQ(pages, 3u) << "no support page is named, so exactly the three pages";
  EXPECT_EQ(titles, (std::vector<std::u16string>{u"Setup", u"Job Options", u"Color"}));
  const vdplatform::SheetHostLog& log = vdplatform::LastSheetHostLog();
  EXPECT_EQ(log.title, A4Printer());
  // The host must get the printer name as its title, these two header flags and the document sheet
  // icon, kDocumentSheetIcon.
  EXPECT_EQ(log.headerFlags, PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE);
  EXPECT_EQ(log.iconId, 13u);
}

// Help on: a Help button and F1 reach the help engine. Help off (later Windows): neither.
TEST_F(SheetTest, HelpOffHidesHelpAndSwallowsF1) {
  // Major version 5 keeps help on and 6 turns it off; the library is reloaded after each change,
  // so it starts again with that version set.
  for (const DWORD major : {5u, 6u}) {
    SCOPED_TRACE(major);
    vdplatform::Machine().osMajor = major;
    Reload();
    vdplatform::ClearHelpAndShellRequests();
    bool helpShown = false;
    Script({[&](vdplatform::Robot& r) {
      helpShown = r.Visible(IDHELP);
      r.AskHelp(kSetupPaper);
      r.Help();
      r.Cancel();
    }});
    RunDocumentSheet(A4Printer(), DM_PROMPT | DM_COPY);
    // With help on, the Help button is visible and help requests reach the help engine; with help
    // off, neither happens.
    const bool helpOn = major < 6;
    EXPECT_EQ(helpShown, helpOn);
    EXPECT_EQ(vdplatform::HelpRequests().empty(), !helpOn);
  }
}

TEST_F(SheetTest, PrinterSheetNeedsTheRightToChangeThePrinter) {
  for (const bool administrator : {true, false}) {
    SCOPED_TRACE(administrator);
    bool enabled = false;
    Script({[&](vdplatform::Robot& r) {
      // Control 401 on the printer sheet is expected to be enabled exactly when the caller is an
      // administrator.
      enabled = r.Enabled(401);
      r.Cancel();
    }});
    const std::u16string printer = A4Printer();
    HANDLE handle = Open(printer);
    vdplatform::Machine().isAdministrator = administrator;
    PrinterPropertiesW(nullptr, handle);
    vdplatform::Machine().isAdministrator = true;
    ClosePrinter(handle);
    EXPECT_EQ(enabled, administrator);
    // The printer sheet uses kDeviceSheetIcon.
    EXPECT_EQ(vdplatform::LastSheetHostLog().iconId, 64082u);
  }
}

}  // namespace
}  // namespace vdui
