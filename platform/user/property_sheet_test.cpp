// The property-sheet host and the robot: a small driver-like sheet function builds two pages
// from the test resource module through the PROPSHEETUI protocol; the robot plays the user.
// Checked: the order of notifications for OK, Cancel and Apply-then-Cancel, refusals, the
// result reported to the caller, and the pages' controls driven as a person would.
#include "platform/user/compstui.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/kernel/modules.h"
#include "platform/kernel/virtual_drive.h"
#include "platform/resources/resources.h"
#include "platform/user/common_controls.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/robot.h"
#include "testing/driver_fixture.h"

namespace vdplatform {
namespace {

namespace fs = std::filesystem;

// Every callback appends to this list through Log; while it is null, Log drops the event, so
// callbacks that run outside a test's lifetime record nothing.
std::vector<std::string>* gEvents = nullptr;
HMODULE gModule = nullptr;
// PageProcedure reaches the host through this pointer to report CPSUI_OK on an accepted PSN_APPLY.
// TestSheets sets it on INIT and clears it on DESTROY.
PROPSHEETUI_INFO* gInfo = nullptr;  // the host's record while the sheet is open
// Answers PageProcedure gives to PSN_KILLACTIVE and PSN_APPLY. Tests change them in the middle of
// a script to make pages refuse. SetUp resets them because these globals outlive each test.
LRESULT gKillActiveAnswer = FALSE;
LRESULT gApplyAnswer = PSNRET_NOERROR;

void Log(const std::string& event) {
  if (gEvents) gEvents->push_back(event);
}

// GWLP_USERDATA holds the page's lParam (1 or 2), stored at WM_INITDIALOG, so the first page logs
// as "p1" and the second as "p2".
std::string PageName(HWND page) { return "p" + std::to_string(GetWindowLongPtrW(page, GWLP_USERDATA)); }

// The robot test expects exactly these contents: combo 112 with three paper names and A4 selected,
// spin 228 at 1, and radio 231 checked in the 231–232 group.
void FillFirstPage(HWND page) {
  for (const char16_t* paper : {u"A4", u"Letter", u"Legal"}) {
    SendDlgItemMessageW(page, 112, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(paper));
  }
  SendDlgItemMessageW(page, 112, CB_SETCURSEL, 0, 0);
  // UDM_SETRANGE32 takes the low bound in wParam and the high bound in lParam, so the range is 1
  // to 999.
  SendDlgItemMessageW(page, 228, UDM_SETRANGE32, 1, 999);
  SendDlgItemMessageW(page, 228, UDM_SETPOS32, 0, 1);
  CheckRadioButton(page, 231, 232, 231);
}

void FillSecondPage(HWND page) {
  for (const char16_t* entry : {u"(none)", u"Confidential", u"Draft"}) {
    SendDlgItemMessageW(page, 911, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
  }
  HWND list = GetDlgItem(page, 1312);
  // The fields in order are mask, format 0, width 120 and the header text; only the text and width
  // are used, as the mask says.
  LVCOLUMNW column = {LVCF_TEXT | LVCF_WIDTH, 0, 120, const_cast<LPWSTR>(u"Overlay"), 0, 0, 0, 0};
  SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  for (const char16_t* row : {u"Letterhead", u"Invoice"}) {
    // Row index 99 lies past the end of the list; the test still double-clicks row 1 and reads
    // selection 1, so the two rows sit at indices 0 and 1.
    LVITEMW item = {LVIF_TEXT, 99, 0, 0, 0, const_cast<LPWSTR>(row), 0, 0, 0, 0};
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  // The range is 0 to 10, with a redraw. A TB_PAGEDOWN in the robot test reaches 10.
  SendDlgItemMessageW(page, 2721, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
}

// Runs the name dialog. WM_INITDIALOG keeps the window handle passed as the dialog parameter in
// DWLP_USER. On OK, the text of edit 1001, at most 31 characters plus the terminator, becomes that
// window's text. In the test that window is the page's button 1019, which is why the button later
// reads "Mine".
INT_PTR CALLBACK NameProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    return TRUE;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
    WCHAR name[32];
    GetDlgItemTextW(dialog, 1001, name, 32);
    SetWindowTextW(reinterpret_cast<HWND>(GetWindowLongPtrW(dialog, DWLP_USER)), name);
    EndDialog(dialog, IDOK);
    return TRUE;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
    EndDialog(dialog, IDCANCEL);
    return TRUE;
  }
  return FALSE;
}

// Both pages share this procedure. They are told apart only by the lParam of the PROPSHEETPAGEW
// that arrives with WM_INITDIALOG.
INT_PTR CALLBACK PageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const auto* sheetPage = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
      SetWindowLongPtrW(page, GWLP_USERDATA, sheetPage->lParam);
      Log(PageName(page) + " INITDIALOG");
      if (sheetPage->lParam == 1) FillFirstPage(page);
      if (sheetPage->lParam == 2) FillSecondPage(page);
      // Until this flag is set, the EN_CHANGE check below ignores edit 227. Any change
      // notification raised while the page fills, such as the spin writing its position into its
      // buddy, therefore does not enable Apply. The Apply test relies on Apply being disabled at
      // the start.
      SetWindowLongPtrW(page, DWLP_USER, 1);  // filled: edits from now on are the user's
      return TRUE;
    }
    case WM_DESTROY:
      Log(PageName(page) + " DESTROY");
      return FALSE;
    case WM_COMMAND:
      // Only edit 227 reports a change. It sends PSM_CHANGED to the sheet, the page's parent, with
      // the page's own handle.
      if (LOWORD(wParam) == 227 && HIWORD(wParam) == EN_CHANGE && GetWindowLongPtrW(page, DWLP_USER))
        SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
      // Button 1019 opens dialog 300 modally, owned by the page, with the button's handle as its
      // parameter. The logged number is the dialog's end code, so IDOK appears as "NAME 1".
      if (LOWORD(wParam) == 1019 && HIWORD(wParam) == BN_CLICKED) {
        Log(PageName(page) + " NAME " +
            std::to_string(DialogBoxParamW(gModule, MAKEINTRESOURCEW(300), page, NameProcedure,
                                           reinterpret_cast<LPARAM>(GetDlgItem(page, 1019)))));
      }
      return TRUE;
    case WM_NOTIFY: {
      const auto* notify = reinterpret_cast<const PSHNOTIFY*>(lParam);
      // Notifications other than KILLACTIVE and APPLY answer 0. For PSN_QUERYCANCEL, 0 lets the
      // cancel go ahead.
      LRESULT answer = 0;
      switch (notify->hdr.code) {
        case PSN_SETACTIVE:
          Log(PageName(page) + " SETACTIVE");
          break;
        case PSN_KILLACTIVE:
          Log(PageName(page) + " KILLACTIVE");
          answer = gKillActiveAnswer;
          break;
        case PSN_APPLY:
          Log(PageName(page) + " APPLY " + std::to_string(notify->lParam));
          answer = gApplyAnswer;
          // Only an accepted apply sets the host result to CPSUI_OK. This is why Apply followed by
          // Cancel ends with "SET_RESULT 1" and result 1, even though the sheet itself returns
          // CPSUI_CANCEL.
          if (answer == PSNRET_NOERROR && gInfo)
            gInfo->pfnComPropSheet(gInfo->hComPropSheet, CPSFUNC_SET_RESULT, 0, CPSUI_OK);
          break;
        case PSN_RESET:
          Log(PageName(page) + " RESET");
          break;
        case PSN_QUERYCANCEL:
          Log(PageName(page) + " QUERYCANCEL");
          break;
        case PSN_HELP:
          Log(PageName(page) + " HELP");
          break;
        // Other notification codes return FALSE without touching DWLP_MSGRESULT.
        default:
          return FALSE;
      }
      // The answer goes back through DWLP_MSGRESULT, because the procedure's own return value only
      // says whether the message was handled.
      SetWindowLongPtrW(page, DWLP_MSGRESULT, answer);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// The message indexes the names array, which matches PSPCB_ADDREF 0, PSPCB_RELEASE 1 and
// PSPCB_CREATE 2. Returning 1 on PSPCB_CREATE lets the page window be created.
UINT CALLBACK PageCallback(HWND, UINT message, PROPSHEETPAGEW* page) {
  const char* names[] = {"ADDREF", "RELEASE", "CREATE"};
  Log("p" + std::to_string(page->lParam) + " " + names[message]);
  return 1;
}

// On INIT this builds two pages: templates 100 and 200, title strings 10 and 11 loaded from
// gModule, and lParam 1 and 2. Each page handle is handed to the host. Only page 1 gets
// PSP_HASHELP, so Help fails once the second page is shown.
LONG CALLBACK TestSheets(PPROPSHEETUI_INFO info, LPARAM lParam) {
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT:
      Log("INIT");
      gInfo = info;
      for (int index = 1; index <= 2; ++index) {
        PROPSHEETPAGEW page = {};
        page.dwSize = sizeof page;
        page.dwFlags = PSP_USETITLE | PSP_USECALLBACK | (index == 1 ? PSP_HASHELP : 0);
        page.hInstance = gModule;
        page.pszTemplate = MAKEINTRESOURCEW(index * 100);
        page.pszTitle = MAKEINTRESOURCEW(9 + index);
        page.pfnDlgProc = PageProcedure;
        page.lParam = index;
        page.pfnCallback = PageCallback;
        HPROPSHEETPAGE handle = CreatePropertySheetPageW(&page);
        if (!handle || !info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE,
                                              reinterpret_cast<LPARAM>(handle), 0)) {
          // Returning -1 from INIT makes CommonPropertySheetUIW fail; the "INIT fails" case
          // expects ERR_CPSUI_GETLASTERROR for this.
          return -1;
        }
      }
      return 1;
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
      Log("HEADER");
      auto* header = reinterpret_cast<PPROPSHEETUI_INFO_HEADER>(lParam);
      header->pTitle = const_cast<LPWSTR>(u"Test printer");
      header->Flags = PSUIHDRF_PROPTITLE;
      return 1;
    }
    // The logged number is the result the page passed through CPSFUNC_SET_RESULT. It is copied
    // into info->Result, which the caller then sees in its result value.
    case PROPSHEETUI_REASON_SET_RESULT: {
      const auto* result = reinterpret_cast<const SETRESULT_INFO*>(lParam);
      Log("SET_RESULT " + std::to_string(result->Result));
      info->Result = static_cast<ULONG_PTR>(result->Result);
      return 1;
    }
    case PROPSHEETUI_REASON_DESTROY:
      // The expected events show lParam 1 here after OK and 0 after Cancel.
      Log("DESTROY " + std::to_string(lParam));
      gInfo = nullptr;
      return 1;
    default:
      return -1;
  }
}

class PropertySheet : public vdtesting::PlatformTest {
 protected:
  // Copies the test resource module into the host directory behind C:\WINDOWS\system32 so
  // LoadLibraryW can load it by its DLL name. It also records the live window count so TearDown
  // can check that each sheet and page window was destroyed.
  void SetUp() override {
    PlatformTest::SetUp();
    const auto system = HostPath(u"C:\\WINDOWS\\system32");
    ASSERT_TRUE(system);
    fs::create_directories(*system);
    fs::copy_file(fs::path(VD_TEST_MODULE_DIR) / "VDUSHEET.so", *system / "VDUSHEET.so");
    gModule = LoadLibraryW(u"VDUSHEET.DLL");
    ASSERT_NE(gModule, nullptr);
    gEvents = &events_;
    gKillActiveAnswer = FALSE;
    gApplyAnswer = PSNRET_NOERROR;
    windowsAtStart_ = LiveWindowCount();
  }
  void TearDown() override {
    EXPECT_EQ(LiveWindowCount(), windowsAtStart_);
    // Every page record must be released once the sheet is gone, whether the page was shown or
    // not.
    EXPECT_EQ(LivePropertySheetPageCount(), 0u);
    gEvents = nullptr;
    FreeLibrary(gModule);
    gModule = nullptr;
    PlatformTest::TearDown();
  }
  // Opens the test sheet with the robot's steps as the user.
  LONG RunSheet(std::function<void(Robot&)> steps, DWORD* result) {
    // The queued action runs with the sheet window once the sheet goes modal, and the robot plays
    // the user there. CommonPropertySheetUIW then returns the sheet's outcome and writes the host
    // result through the pointer.
    Machine().dialogActions.push_back([steps](HWND sheet) {
      Robot robot(sheet);
      steps(robot);
    });
    return CommonPropertySheetUIW(nullptr, TestSheets, 0, result);
  }
  std::vector<std::string> events_;
  size_t windowsAtStart_ = 0;
};

TEST_F(PropertySheet, NotificationOrderForOkCancelAndApply) {
  const std::vector<std::string> opening = {"INIT",      "p1 ADDREF",     "p2 ADDREF",   "HEADER",
                                            "p1 CREATE", "p1 INITDIALOG", "p1 SETACTIVE"};
  const std::vector<std::string> closing = {"p1 DESTROY", "p1 RELEASE", "p2 RELEASE"};
  struct Case {
    const char* name;
    std::function<void(Robot&)> steps;
    std::vector<std::string> middle;  // between opening and closing
    LONG returned;
    std::vector<std::string> end;
    DWORD result;
  };
  // "returned" is how the sheet closed; "result" is what the last SET_RESULT stored, and the two
  // can differ.
  const Case cases[] = {
      {"OK",
       [](Robot& r) { EXPECT_TRUE(r.Ok()); },
       {"p1 KILLACTIVE", "p1 APPLY 1"},
       CPSUI_OK,
       {"SET_RESULT 1", "DESTROY 1"},
       1},
      {"Cancel",
       [](Robot& r) { EXPECT_TRUE(r.Cancel()); },
       {"p1 QUERYCANCEL", "p1 RESET"},
       CPSUI_CANCEL,
       {"SET_RESULT 0", "DESTROY 0"},
       0},
      {"Apply then Cancel keeps the applied result",
       [](Robot& r) {
         EXPECT_FALSE(r.Apply());  // nothing changed yet: Apply is disabled
         EXPECT_TRUE(r.Type(227, u"2"));
         EXPECT_TRUE(r.Apply());
         EXPECT_FALSE(r.Apply());  // disabled again after applying
         EXPECT_TRUE(r.Cancel());
       },
       {"p1 KILLACTIVE", "p1 APPLY 0", "p1 SETACTIVE", "p1 QUERYCANCEL", "p1 RESET"},
       CPSUI_CANCEL,
       {"SET_RESULT 1", "DESTROY 0"},
       1},
      {"Help goes to the current page",
       [](Robot& r) {
         EXPECT_TRUE(r.Help());
         EXPECT_TRUE(r.SwitchPage(1));
         EXPECT_FALSE(r.Help());  // the second page has no help
         EXPECT_TRUE(r.Cancel());
       },
       {"p1 HELP", "p1 KILLACTIVE", "p2 CREATE", "p2 INITDIALOG", "p2 SETACTIVE", "p2 QUERYCANCEL", "p1 RESET",
        "p2 RESET"},
       CPSUI_CANCEL,
       {"SET_RESULT 0", "DESTROY 0"},
       0},
  };
  for (const Case& c : cases) {
    events_.clear();
    // The result starts at 99 so that a value never written by the host would show up as a
    // mismatch.
    DWORD result = 99;
    EXPECT_EQ(RunSheet(c.steps, &result), c.returned) << c.name;
    std::vector<std::string> expected = opening;
    expected.insert(expected.end(), c.middle.begin(), c.middle.end());
    // Only the Help case shows page 2, so both pages get WM_DESTROY before either page record is
    // released.
    if (std::string(c.name).starts_with("Help")) {
      expected.insert(expected.end(), {"p1 DESTROY", "p2 DESTROY", "p1 RELEASE", "p2 RELEASE"});
    } else {
      expected.insert(expected.end(), closing.begin(), closing.end());
    }
    expected.insert(expected.end(), c.end.begin(), c.end.end());
    EXPECT_EQ(events_, expected) << c.name;
    EXPECT_EQ(result, c.result) << c.name;
  }
}

TEST_F(PropertySheet, OkWithBothPagesAppliesEachInOrder) {
  DWORD result = 0;
  RunSheet(
      [](Robot& r) {
        ASSERT_TRUE(r.SwitchPage(1));
        EXPECT_TRUE(r.Ok());
      },
      &result);
  // Only the last nine events are checked. OK sends KILLACTIVE to p2, the current page, but
  // PSN_APPLY to both pages in page order.
  const std::vector<std::string> tail(events_.end() - 9, events_.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"p2 KILLACTIVE", "p1 APPLY 1", "p2 APPLY 1", "p1 DESTROY", "p2 DESTROY",
                                            "p1 RELEASE", "p2 RELEASE", "SET_RESULT 1", "DESTROY 1"}));
}

// Removing the current page destroys and releases it at once and shows the next; OK then
// applies the page that is left.
TEST_F(PropertySheet, RemovingTheCurrentPageShowsTheNext) {
  DWORD result = 0;
  RunSheet(
      [](Robot& r) {
        // With two pages, index 2 is out of range, so removal fails and both pages stay.
        EXPECT_FALSE(SendMessageW(r.window(), PSM_REMOVEPAGE, 2, 0));
        EXPECT_TRUE(SendMessageW(r.window(), PSM_REMOVEPAGE, 0, 0));
        EXPECT_EQ(SheetPageCount(r.window()), 1u);
        EXPECT_EQ(SheetCurrentPage(r.window()), 0);
        EXPECT_EQ(SheetPageTitle(r.window(), 0), u"Options");
        EXPECT_TRUE(r.Ok());
      },
      &result);
  // The check starts at p1's destruction, which happens during the removal and before p2 is ever
  // created.
  const auto at = std::find(events_.begin(), events_.end(), "p1 DESTROY");
  ASSERT_NE(at, events_.end());
  EXPECT_EQ(std::vector<std::string>(at, events_.end()),
            (std::vector<std::string>{"p1 DESTROY", "p1 RELEASE", "p2 CREATE", "p2 INITDIALOG", "p2 SETACTIVE",
                                      "p2 KILLACTIVE", "p2 APPLY 1", "p2 DESTROY", "p2 RELEASE", "SET_RESULT 1",
                                      "DESTROY 1"}));
}

TEST_F(PropertySheet, PagesThatRefuseKeepTheSheetOpen) {
  DWORD result = 0;
  const LONG returned = RunSheet(
      [](Robot& r) {
        gKillActiveAnswer = TRUE;  // the page's fields are invalid
        // p1 refuses to lose focus, so the switch fails. The OK click that follows also stops at
        // KILLACTIVE, with no APPLY.
        EXPECT_FALSE(r.SwitchPage(1));
        EXPECT_TRUE(r.Ok());  // the click happens, the sheet stays
        gKillActiveAnswer = FALSE;
        gApplyAnswer = PSNRET_INVALID_NOCHANGEPAGE;
        EXPECT_TRUE(r.Ok());
        EXPECT_TRUE(IsWindowVisible(r.window()));
        gApplyAnswer = PSNRET_NOERROR;
        EXPECT_TRUE(r.PressKey(VK_RETURN));  // Enter is the default button, OK
      },
      &result);
  EXPECT_EQ(returned, CPSUI_OK);
  // Two applies: one refused with PSNRET_INVALID_NOCHANGEPAGE, one accepted from Enter. p2 is
  // never created because no page switch succeeded.
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "p1 APPLY 1"), 2);
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "p2 INITDIALOG"), 0);
}

TEST_F(PropertySheet, RobotDrivesThePagesLikeAPerson) {
  DWORD result = 0;
  RunSheet(
      [](Robot& r) {
        EXPECT_EQ(r.Items(IDC_SHEET_TAB), (std::vector<std::u16string>{u"Paper", u"Options"}));
        EXPECT_EQ(r.Items(112), (std::vector<std::u16string>{u"A4", u"Letter", u"Legal"}));
        EXPECT_TRUE(r.SelectText(112, u"Legal"));
        EXPECT_EQ(r.Text(112), u"Legal");
        EXPECT_TRUE(r.Type(227, u"5x"));  // the letter is refused by the number-only edit
        EXPECT_EQ(r.Text(227), u"5");
        SendMessageW(r.Find(228), UDM_SETPOS32, 0, 5);
        EXPECT_TRUE(r.Scroll(228, SB_LINEUP));
        EXPECT_EQ(r.Text(227), u"6");  // the spin writes into its buddy
        EXPECT_TRUE(r.Check(232, true));
        EXPECT_FALSE(r.Checked(231));
        EXPECT_TRUE(r.Click(254));
        EXPECT_TRUE(r.Checked(254));
        EXPECT_TRUE(r.Enabled(IDC_SHEET_APPLY));  // the copies edit reported a change

        ASSERT_TRUE(r.SwitchPage(1));
        // Button 254 belongs to page 1, which is hidden after the switch.
        EXPECT_FALSE(r.Click(254));  // on the hidden page now
        EXPECT_TRUE(r.Select(911, 2));
        EXPECT_EQ(r.Selection(911), 2);
        EXPECT_TRUE(r.DoubleClick(1312, 1));
        EXPECT_EQ(r.Selection(1312), 1);
        EXPECT_TRUE(r.Scroll(2721, TB_PAGEDOWN));
        EXPECT_EQ(r.Selection(2721), 10);  // the default page size is larger than the range
        // List 911 holds three entries, so index 7 fails; no control has ID 4242.
        EXPECT_FALSE(r.Select(911, 7));
        EXPECT_FALSE(r.Click(4242));
        // A modal dialog opened from the page gets the next scripted action.
        Machine().dialogActions.push_back([](HWND dialog) {
          Robot name(dialog);
          EXPECT_TRUE(name.Type(1001, u"Mine"));
          EXPECT_TRUE(name.Ok());
        });
        EXPECT_TRUE(r.Click(1019));
        EXPECT_EQ(r.Text(1019), u"Mine");
        EXPECT_TRUE(r.Ok());
      },
      &result);
  // p2 logs the name dialog's IDOK, which shows that button 1019 sits on the second page.
  EXPECT_NE(std::find(events_.begin(), events_.end(), "p2 NAME 1"), events_.end());
}

TEST_F(PropertySheet, SheetsWithoutPagesOrFailingInitReportErrors) {
  struct Case {
    const char* name;
    PFNPROPSHEETUI function;
    LONG returned;
  };
  const Case cases[] = {
      {"INIT fails",
       [](PPROPSHEETUI_INFO info, LPARAM) -> LONG { return info->Reason == PROPSHEETUI_REASON_INIT ? -1 : 1; },
       ERR_CPSUI_GETLASTERROR},
      {"no pages", [](PPROPSHEETUI_INFO, LPARAM) -> LONG { return 1; }, ERR_CPSUI_NO_PROPSHEETPAGE},
      {"no function", nullptr, ERR_CPSUI_GETLASTERROR},
  };
  for (const Case& c : cases) {
    DWORD result = 7;
    EXPECT_EQ(CommonPropertySheetUIW(nullptr, c.function, 0, &result), c.returned) << c.name;
    // On each failure the host clears the caller's result from 7 to 0.
    EXPECT_EQ(result, 0u) << c.name;
  }
  PROPSHEETPAGEW missing = {};
  missing.dwSize = sizeof missing;
  missing.hInstance = gModule;
  missing.pszTemplate = MAKEINTRESOURCEW(777);  // not in the module
  EXPECT_EQ(CreatePropertySheetPageW(&missing), nullptr);
  // A size of 8 is smaller than PROPSHEETPAGEW_V1_SIZE, so the record is refused before its
  // template is looked at.
  missing.dwSize = 8;
  EXPECT_EQ(CreatePropertySheetPageW(&missing), nullptr);
}

}  // namespace
}  // namespace vdplatform
