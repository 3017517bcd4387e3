// Dialogs from templates: the window tree built from a compiled template, WM_INITDIALOG, and
// modal runs driven by the scripted answers of the machine profile.
#include "platform/user/dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/resources/script_compiler.h"
#include "platform/user/controls.h"
#include "testing/driver_fixture.h"

namespace vdplatform {
namespace {

// Compiles one dialog and returns its template bytes.
std::vector<BYTE> CompileDialog(const std::string& body) {
  // The body is wrapped as dialog 7, and the compiled template is looked up under type 5, name 7
  // and language 0x0409.
  const auto result = CompileResourceScript("dialog 7 {" + body + "}", ".");
  EXPECT_TRUE(result.container) << result.error;
  const auto container = ResourceContainer::Parse(*result.container);
  const ResourceEntry* entry = container->Find(ResourceKey::Number(5), ResourceKey::Number(7), 0x0409);
  return std::vector<BYTE>(entry->data.begin(), entry->data.end());
}

// The third control names its class as a string, so its class name passes through unchanged
// instead of coming from an ordinal.
const char kSettings[] =
    "caption \"Paper\" rect 5 6 200 100 font 8 \"Shell Dlg\""
    " control 1 BUTTON \"OK\" 10 70 50 14 1"
    " control 2 BUTTON \"Cancel\" 70 70 50 14"
    " control 1001 \"VdPreview\" \"Preview\" 10 10 180 50";

// What the procedure saw, and how it answers.
struct ProcedureLog {
  // Every message the procedure received, in order.
  std::vector<UINT> messages;
  LPARAM initParameter = 0;
  // The wParam of WM_INITDIALOG, the control the dialog offers for focus.
  HWND initFocus = nullptr;
  std::vector<int> commands;
  // When set, each WM_COMMAND ends the dialog with 100 plus the command ID.
  bool endOnCommand = true;
  bool endInInit = false;
};
// The procedure has no pointer of its own to reach the fixture, so SetUp points this at the
// fixture's log and TearDown clears it.
ProcedureLog* gLog = nullptr;

INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  gLog->messages.push_back(message);
  if (message == WM_INITDIALOG) {
    gLog->initParameter = lParam;
    gLog->initFocus = reinterpret_cast<HWND>(wParam);
    // Ending the dialog inside WM_INITDIALOG must make a modal run return 77 with no command
    // delivered.
    if (gLog->endInInit) EndDialog(dialog, 77);
    return TRUE;
  }
  if (message == WM_COMMAND) {
    gLog->commands.push_back(LOWORD(wParam));
    // IDOK (1) ends with 101 and IDCANCEL (2) with 102.
    if (gLog->endOnCommand) EndDialog(dialog, 100 + LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

class DialogTest : public vdtesting::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    gLog = &log_;
    // TearDown compares against this count, so every test must destroy each dialog and its
    // children.
    windowsAtStart_ = LiveWindowCount();
  }
  void TearDown() override {
    EXPECT_EQ(LiveWindowCount(), windowsAtStart_);
    gLog = nullptr;
    PlatformTest::TearDown();
  }
  ProcedureLog log_;
  size_t windowsAtStart_ = 0;
};

TEST_F(DialogTest, ModelessDialogHasTheTemplatesControlsAndGetsInitDialog) {
  const auto bytes = CompileDialog(kSettings);
  // The last argument, 4242, must come back as the lParam of WM_INITDIALOG.
  HWND dialog =
      CreateDialogIndirectParamA(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), nullptr, Procedure, 4242);
  ASSERT_NE(dialog, nullptr);
  // The template's font reaches the dialog before WM_INITDIALOG.
  EXPECT_EQ(log_.messages, (std::vector<UINT>{WM_SETFONT, WM_INITDIALOG}));
  char text[64];
  // The returned length, 5, does not count the terminator.
  EXPECT_EQ(GetWindowTextA(dialog, text, sizeof text), 5);
  EXPECT_STREQ(text, "Paper");
  EXPECT_EQ(ChildWindows(dialog).size(), 3u);
  HWND preview = GetDlgItem(dialog, 1001);
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(WindowClassName(preview), u"VdPreview");
  EXPECT_EQ(GetDlgCtrlID(preview), 1001);
  EXPECT_EQ(GetParent(preview), dialog);
  EXPECT_EQ(WindowClassName(GetDlgItem(dialog, 2)), u"Button");
  // A four-character buffer holds three characters and the terminator.
  EXPECT_EQ(GetDlgItemTextA(dialog, 2, text, 4), 3u);  // cut to the buffer
  EXPECT_STREQ(text, "Can");
  EXPECT_EQ(GetDlgItem(dialog, 55), nullptr);

  EXPECT_EQ(log_.initParameter, 4242);
  EXPECT_EQ(log_.initFocus, GetDlgItem(dialog, 1));  // the first control

  EXPECT_TRUE(DestroyWindow(dialog));
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_FALSE(IsWindow(preview));
  // Destroying the dialog must still send WM_DESTROY to the procedure.
  EXPECT_NE(std::find(log_.messages.begin(), log_.messages.end(), static_cast<UINT>(WM_DESTROY)), log_.messages.end());
}

TEST_F(DialogTest, ModalRunReturnsWhatTheProcedureEndsWith) {
  const auto bytes = CompileDialog(kSettings);
  const auto* dialogTemplate = reinterpret_cast<const DLGTEMPLATE*>(bytes.data());
  struct Case {
    const char* name;
    std::deque<INT_PTR> answers;
    bool endOnCommand;
    bool endInInit;
    INT_PTR expected;
    std::vector<int> commands;
  };
  // An empty script answers IDCANCEL. When the procedure does not end the dialog, the run returns
  // the scripted answer itself, here 1001.
  const Case cases[] = {
      {"user clicks OK", {IDOK}, true, false, 101, {IDOK}},
      {"no script means Cancel", {}, true, false, 102, {IDCANCEL}},
      {"ended during WM_INITDIALOG", {IDOK}, true, true, 77, {}},
      {"procedure ignores the click", {1001}, false, false, 1001, {1001}},
  };
  for (const Case& c : cases) {
    // gLog still points at log_, so resetting it in place keeps the procedure recording.
    log_ = ProcedureLog{};
    log_.endOnCommand = c.endOnCommand;
    log_.endInInit = c.endInInit;
    // Each modal run consumes answers from the front of this queue.
    Machine().dialogAnswers = c.answers;
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, dialogTemplate, nullptr, Procedure, 0), c.expected) << c.name;
    EXPECT_EQ(log_.commands, c.commands) << c.name;
    EXPECT_EQ(LiveWindowCount(), windowsAtStart_) << c.name;
  }
  log_ = ProcedureLog{};
  // Of two answers only the first is used, leaving one for a later run.
  Machine().dialogAnswers = {IDOK, IDCANCEL};
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, dialogTemplate, nullptr, Procedure, 0), 101);
  EXPECT_EQ(Machine().dialogAnswers.size(), 1u);  // one answer per run
}

TEST_F(DialogTest, BadTemplatesAreRefused) {
  // Null templates are refused before the procedure sees any message.
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, nullptr, nullptr, Procedure, 0), -1);
  EXPECT_EQ(CreateDialogIndirectParamW(nullptr, nullptr, nullptr, Procedure, 0), nullptr);
  EXPECT_TRUE(log_.messages.empty());

  const auto bytes = CompileDialog(kSettings);
  ASSERT_TRUE(ParseDialogTemplate(bytes));
  // Every prefix shorter than the template, down to zero bytes, must be refused because each field
  // is checked against the end.
  for (size_t length = 0; length < bytes.size(); ++length) {
    EXPECT_FALSE(ParseDialogTemplate(std::span<const BYTE>(bytes.data(), length))) << length;
  }
  auto extended = bytes;
  // These bytes make the first DWORD read as 0xFFFF0001, the extended-template signature.
  const BYTE signature[4] = {1, 0, 0xFF, 0xFF};
  std::copy(signature, signature + 4, extended.begin());
  EXPECT_FALSE(ParseDialogTemplate(extended));
  EXPECT_FALSE(EndDialog(nullptr, 1));
}

// Dialog item helpers over a template with the usual items.
const char kItems[] =
    "caption \"Copies\" rect 0 0 100 60 font 8 \"Shell Dlg\""
    " control 1 BUTTON \"OK\" 10 40 30 12 1"
    " control 2 BUTTON \"Cancel\" 50 40 30 12"
    " control 227 EDIT \"\" 10 10 30 12 0x10000"
    " control 231 BUTTON \"Portrait\" 50 10 40 10 0x20009"
    " control 232 BUTTON \"Landscape\" 50 22 40 10 9";

// OK ends the dialog with the edit's unsigned number and Cancel ends it with -5. WM_USER + 9 is
// answered through DWLP_MSGRESULT, and otherwise the procedure returns TRUE only for
// WM_INITDIALOG.
INT_PTR CALLBACK ItemProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(dialog, LOWORD(wParam) == IDOK ? static_cast<INT_PTR>(GetDlgItemInt(dialog, 227, nullptr, FALSE)) : -5);
    return TRUE;
  }
  if (message == WM_USER + 9) {
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 1234);
    return TRUE;
  }
  return message == WM_INITDIALOG;
}

TEST_F(DialogTest, ItemNumbersTextAndButtons) {
  const auto bytes = CompileDialog(kItems);
  HWND dialog = CreateDialogIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), nullptr,
                                           ItemProcedure, 0);
  ASSERT_NE(dialog, nullptr);
  struct Case {
    const char16_t* text;
    BOOL isSigned;
    UINT value;
    BOOL translated;
  };
  // Leading spaces are accepted. A minus needs the signed form, 4294967296 overflows the unsigned
  // range, and 2147483648 overflows the signed range.
  const Case numbers[] = {
      {u"42", FALSE, 42, TRUE},
      {u"  7", FALSE, 7, TRUE},
      {u"-180", TRUE, static_cast<UINT>(-180), TRUE},
      {u"-180", FALSE, 0, FALSE},
      {u"12a", FALSE, 0, FALSE},
      {u"", FALSE, 0, FALSE},
      {u"4294967295", FALSE, 4294967295u, TRUE},
      {u"4294967296", FALSE, 0, FALSE},
      {u"2147483648", TRUE, 0, FALSE},
      {u"-", TRUE, 0, FALSE},
  };
  for (const Case& c : numbers) {
    SetDlgItemTextW(dialog, 227, c.text);
    // Starting at 2 shows that the call always writes TRUE or FALSE.
    BOOL translated = 2;
    EXPECT_EQ(GetDlgItemInt(dialog, 227, &translated, c.isSigned), c.value) << std::string(c.text, c.text + 0);
    EXPECT_EQ(translated, c.translated);
  }
  // Passed as signed, the value is written as "-45".
  SetDlgItemInt(dialog, 227, static_cast<UINT>(-45), TRUE);
  char text[16];
  GetDlgItemTextA(dialog, 227, text, sizeof text);
  EXPECT_STREQ(text, "-45");

  // Checking 232 clears 231 within the range 231 to 232.
  CheckRadioButton(dialog, 231, 232, 232);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 231), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 232), BST_CHECKED);
  EXPECT_TRUE(CheckDlgButton(dialog, 231, BST_CHECKED));
  // An ID with no control fails.
  EXPECT_FALSE(CheckDlgButton(dialog, 999, BST_CHECKED));

  EXPECT_EQ(SendMessageW(dialog, WM_USER + 9, 0, 0), 1234);  // answered through DWLP_MSGRESULT
  // The default button's ID is in the low word and DC_HASDEFID in the high word.
  EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
  RECT rect = {0, 0, 4, 8};
  ASSERT_TRUE(MapDialogRect(dialog, &rect));
  EXPECT_EQ(rect.right, 6);  // an 8-point font: 6 x 13 pixels per 4 x 8 units
  EXPECT_EQ(rect.bottom, 13);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 227));  // the first tab stop
  DestroyWindow(dialog);
}

TEST_F(DialogTest, ModalRunsPlayedByActionsCloseAndEnter) {
  const auto bytes = CompileDialog(kItems);
  const auto* dialogTemplate = reinterpret_cast<const DLGTEMPLATE*>(bytes.data());
  // An action types a number and presses Enter (the default button).
  Machine().dialogActions.push_back([](HWND dialog) {
    SetDlgItemTextW(dialog, 227, u"3");
    MSG enter = {GetDlgItem(dialog, 227), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    IsDialogMessageW(dialog, &enter);
  });
  // Enter goes to the default button, so the procedure sees IDOK and ends with the number typed,
  // 3.
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, dialogTemplate, nullptr, ItemProcedure, 0), 3);
  // Closing the window is Cancel.
  Machine().dialogActions.push_back([](HWND dialog) { SendMessageW(dialog, WM_CLOSE, 0, 0); });
  // WM_CLOSE reaches the procedure as IDCANCEL, which ends with -5.
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, dialogTemplate, nullptr, ItemProcedure, 0), -5);
  // An action that does not end the dialog leaves the run to the next step.
  Machine().dialogActions.push_back([](HWND) {});
  Machine().dialogAnswers = {IDOK};
  // The scripted IDOK ends the run; the edit still has its empty template text, so GetDlgItemInt
  // gives 0.
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, dialogTemplate, nullptr, ItemProcedure, 0), 0);
  EXPECT_TRUE(Machine().dialogAnswers.empty());
}

}  // namespace
}  // namespace vdplatform
