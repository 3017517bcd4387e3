// Dialogs from templates: the window tree built from a compiled template, WM_INITDIALOG, and
// modal runs driven by the scripted answers of the machine profile.
#include "platform/user/dialog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/resources/script_compiler.h"
#include "testing/driver_fixture.h"

namespace vdplatform {
namespace {

// Compiles one dialog and returns its template bytes.
std::vector<BYTE> CompileDialog(const std::string& body) {
  const auto result = CompileResourceScript("dialog 7 {" + body + "}", ".");
  EXPECT_TRUE(result.container) << result.error;
  const auto container = ResourceContainer::Parse(*result.container);
  const ResourceEntry* entry = container->Find(ResourceKey::Number(5), ResourceKey::Number(7), 0x0409);
  return std::vector<BYTE>(entry->data.begin(), entry->data.end());
}

const char kSettings[] =
    "caption \"Paper\" rect 5 6 200 100 font 8 \"Shell Dlg\""
    " control 1 BUTTON \"OK\" 10 70 50 14 1"
    " control 2 BUTTON \"Cancel\" 70 70 50 14"
    " control 1001 \"VdPreview\" \"Preview\" 10 10 180 50";

// What the procedure saw, and how it answers.
struct ProcedureLog {
  std::vector<UINT> messages;
  LPARAM initParameter = 0;
  HWND initFocus = nullptr;
  std::vector<int> commands;
  bool endOnCommand = true;
  bool endInInit = false;
};
ProcedureLog* gLog = nullptr;

INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  gLog->messages.push_back(message);
  if (message == WM_INITDIALOG) {
    gLog->initParameter = lParam;
    gLog->initFocus = reinterpret_cast<HWND>(wParam);
    if (gLog->endInInit) EndDialog(dialog, 77);
    return TRUE;
  }
  if (message == WM_COMMAND) {
    gLog->commands.push_back(LOWORD(wParam));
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
  HWND dialog = CreateDialogIndirectParamA(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), nullptr,
                                           Procedure, 4242);
  ASSERT_NE(dialog, nullptr);
  char text[64];
  EXPECT_EQ(GetWindowTextA(dialog, text, sizeof text), 5);
  EXPECT_STREQ(text, "Paper");
  EXPECT_EQ(ChildWindows(dialog).size(), 3u);
  HWND preview = GetDlgItem(dialog, 1001);
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(WindowRecordOf(preview).className, u"VdPreview");
  EXPECT_EQ(GetDlgCtrlID(preview), 1001);
  EXPECT_EQ(GetParent(preview), dialog);
  EXPECT_EQ(WindowRecordOf(GetDlgItem(dialog, 2)).className, u"Button");
  EXPECT_EQ(GetDlgItemTextA(dialog, 2, text, 4), 3u);  // cut to the buffer
  EXPECT_STREQ(text, "Can");
  EXPECT_EQ(GetDlgItem(dialog, 55), nullptr);

  ASSERT_EQ(log_.messages, std::vector<UINT>{WM_INITDIALOG});
  EXPECT_EQ(log_.initParameter, 4242);
  EXPECT_EQ(log_.initFocus, GetDlgItem(dialog, 1));  // the first control

  EXPECT_TRUE(DestroyWindow(dialog));
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_FALSE(IsWindow(preview));
  EXPECT_EQ(log_.messages.back(), static_cast<UINT>(WM_DESTROY));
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
  const Case cases[] = {
      {"user clicks OK", {IDOK}, true, false, 101, {IDOK}},
      {"no script means Cancel", {}, true, false, 102, {IDCANCEL}},
      {"ended during WM_INITDIALOG", {IDOK}, true, true, 77, {}},
      {"procedure ignores the click", {1001}, false, false, 1001, {1001}},
  };
  for (const Case& c : cases) {
    log_ = ProcedureLog{};
    log_.endOnCommand = c.endOnCommand;
    log_.endInInit = c.endInInit;
    Machine().dialogAnswers = c.answers;
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, dialogTemplate, nullptr, Procedure, 0), c.expected) << c.name;
    EXPECT_EQ(log_.commands, c.commands) << c.name;
    EXPECT_EQ(LiveWindowCount(), windowsAtStart_) << c.name;
  }
  log_ = ProcedureLog{};
  Machine().dialogAnswers = {IDOK, IDCANCEL};
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, dialogTemplate, nullptr, Procedure, 0), 101);
  EXPECT_EQ(Machine().dialogAnswers.size(), 1u);  // one answer per run
}

TEST_F(DialogTest, BadTemplatesAreRefused) {
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, nullptr, nullptr, Procedure, 0), -1);
  EXPECT_EQ(CreateDialogIndirectParamW(nullptr, nullptr, nullptr, Procedure, 0), nullptr);
  EXPECT_TRUE(log_.messages.empty());

  const auto bytes = CompileDialog(kSettings);
  ASSERT_TRUE(ParseDialogTemplate(bytes));
  for (size_t length = 0; length < bytes.size(); ++length) {
    EXPECT_FALSE(ParseDialogTemplate(std::span<const BYTE>(bytes.data(), length))) << length;
  }
  auto extended = bytes;
  const BYTE signature[4] = {1, 0, 0xFF, 0xFF};
  std::copy(signature, signature + 4, extended.begin());
  EXPECT_FALSE(ParseDialogTemplate(extended));
  EXPECT_FALSE(EndDialog(nullptr, 1));
}

}  // namespace
}  // namespace vdplatform
