// What the machine profile's script answers for message boxes and the colour and font
// pickers, and what the help and shell calls record.
#include <gtest/gtest.h>

#include "platform/user/common_dialogs.h"
#include "platform/user/help_and_shell.h"
#include "platform/user/message_box.h"
#include "platform/user/messages.h"
#include "testing/driver_fixture.h"

namespace vdplatform {
namespace {

// Each test starts with empty records of message boxes, pickers, and help and shell requests, so
// the counts below see only that test's calls.
class ScriptedAnswers : public vdtesting::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ClearMessageBoxes();
    ClearPickers();
    ClearHelpAndShellRequests();
  }
};

TEST_F(ScriptedAnswers, MessageBoxesTakeTheScriptOrTheirDefaultButton) {
  struct Case {
    const char* name;
    UINT type;
    std::deque<int> script;
    int answer;
  };
  // The default-button flags choose the answer when the script is empty. MB_DEFBUTTON2 on a Yes/No
  // box gives No, and MB_DEFBUTTON3 on a two-button box stays on the last button, Cancel.
  const Case cases[] = {
      {"empty script, OK box", MB_OK | MB_ICONWARNING, {}, IDOK},
      {"empty script, Yes/No box", MB_YESNO, {}, IDYES},
      {"empty script, second button is the default", MB_YESNO | MB_DEFBUTTON2, {}, IDNO},
      {"default past the last button stays on the last", MB_OKCANCEL | MB_DEFBUTTON3, {}, IDCANCEL},
      {"scripted No", MB_YESNO, {IDNO}, IDNO},
  };
  for (const Case& c : cases) {
    // The script is replaced for each case. The check below shows that each call consumes its
    // single scripted answer.
    Machine().messageBoxAnswers = c.script;
    EXPECT_EQ(MessageBoxW(nullptr, u"Delete the setting?", u"Settings", c.type), c.answer) << c.name;
    EXPECT_TRUE(Machine().messageBoxAnswers.empty()) << c.name;
  }
  const auto shown = ShownMessageBoxes();
  // Every message box call is recorded with its text, caption and answer, one record per case.
  ASSERT_EQ(shown.size(), std::size(cases));
  EXPECT_EQ(shown[0].text, u"Delete the setting?");
  EXPECT_EQ(shown[0].caption, u"Settings");
  EXPECT_EQ(shown[4].answer, IDNO);
}

TEST_F(ScriptedAnswers, ColourAndFontPickersReturnTheScriptedChoice) {
  COLORREF custom[16] = {};
  CHOOSECOLORW color = {sizeof color, nullptr, nullptr, 0x123456, custom, CC_RGBINIT | CC_FULLOPEN, 0,
                        nullptr,      nullptr};
  // Two answers are queued: a colour, then -1, which the second call takes as Cancel.
  Machine().colorAnswers = {0x0000FF, -1};
  EXPECT_TRUE(ChooseColorW(&color));
  EXPECT_EQ(color.rgbResult, 0x0000FFu);
  EXPECT_FALSE(ChooseColorW(&color));  // scripted Cancel
  EXPECT_FALSE(ChooseColorW(&color));  // empty script: Cancel
  // Cancelling because the script is empty is not an error, so the extended error stays 0.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  // The cancelled calls leave rgbResult as the first call set it.
  EXPECT_EQ(color.rgbResult, 0x0000FFu);
  // A structure size that is too small makes the call fail with a nonzero extended error, and the
  // call is not recorded.
  color.lStructSize = 8;
  EXPECT_FALSE(ChooseColorW(&color));
  EXPECT_NE(CommDlgExtendedError(), 0u);

  LOGFONTW font = {};
  std::copy_n(u"Arial", 6, font.lfFaceName);
  CHOOSEFONTW choose = {};
  choose.lStructSize = sizeof choose;
  choose.lpLogFont = &font;
  choose.Flags = CF_SCREENFONTS | CF_PRINTERFONTS | CF_INITTOLOGFONTSTRUCT | CF_TTONLY;
  Machine().fontAnswers.push_back({u"DejaVu Sans", 700, true, 240});
  ASSERT_TRUE(ChooseFontW(&choose));
  EXPECT_EQ(std::u16string(font.lfFaceName), u"DejaVu Sans");
  EXPECT_EQ(font.lfWeight, 700);
  EXPECT_EQ(font.lfItalic, 1);
  // 240 tenths of a point is 24 points, and 24 * 96 / 72 = 32 pixels. The height is negative
  // because it gives the character height.
  EXPECT_EQ(font.lfHeight, -32);  // 24 points at 96 pixels per inch
  EXPECT_EQ(choose.iPointSize, 240);
  EXPECT_FALSE(ChooseFontW(&choose));

  const auto shown = ShownPickers();
  // The three well-formed colour calls and the two font calls make five records. Index 3 is
  // therefore the first font call.
  ASSERT_EQ(shown.size(), 5u);  // the malformed call shows nothing
  EXPECT_EQ(shown[0].initialColor, 0x123456u);
  EXPECT_EQ(shown[3].initialFace, u"Arial");
  EXPECT_EQ(shown[3].flags, choose.Flags);
}

TEST_F(ScriptedAnswers, HelpAndShellCallsAreRecorded) {
  // The table holds pairs of control id and help context, ending with a zero pair. The recorded
  // data keeps the pairs without that terminator.
  const DWORD table[] = {112, 5031, 114, 5032, 0, 0};
  EXPECT_TRUE(WinHelpW(nullptr, u"C:\\help.hlp", HELP_CONTEXT, 5029));
  EXPECT_TRUE(WinHelpW(nullptr, u"C:\\help.hlp", HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(table)));
  // As on Windows, ShellExecuteW reports success with a value above 32.
  EXPECT_GT(reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, u"open", u"http://support.example", nullptr, nullptr, 1)),
            32);
  const auto help = HelpRequests();
  ASSERT_EQ(help.size(), 2u);
  EXPECT_EQ(help[0].data, std::vector<DWORD>{5029});
  EXPECT_EQ(help[1].data, (std::vector<DWORD>{112, 5031, 114, 5032}));
  ASSERT_EQ(ShellRequests().size(), 1u);
  EXPECT_EQ(ShellRequests()[0].file, u"http://support.example");
}

}  // namespace
}  // namespace vdplatform
