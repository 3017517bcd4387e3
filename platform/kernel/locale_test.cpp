// Locale answers for the driver's languages, the per-thread locale and its reset, and the
// code pages.
#include "platform/kernel/locale.h"

#include <string>
#include <thread>

#include "platform/base/last_error.h"
#include "platform/base/machine.h"
#include "testing/driver_fixture.h"

namespace {

using LocaleTest = vdtesting::PlatformTest;

// Checks the locale layer against fixed expectations: per-locale strings and numbers, an
// abbreviation for every listed language, the size, error and number-return rules of
// GetLocaleInfoW, the user and system defaults, the per-thread locale and its reset, and the code
// pages. The machine profile from vdplatform::Machine() drives the defaults, the thread locale and
// the code pages, so each test sets it before the call it checks. Info turns a failed lookup into
// "<failed>", so a failure shows up as a mismatch for that locale rather than as an empty string.
std::u16string Info(LCID locale, LCTYPE type) {
  WCHAR buffer[64] = {};
  const int count = GetLocaleInfoW(locale, type, buffer, 64);
  return count > 0 ? std::u16string(buffer) : u"<failed>";
}

TEST_F(LocaleTest, AnswersForTheDriverLanguages) {
  struct Case {
    LCID locale;
    const char16_t* abbreviation;
    const char16_t* english;
    const char16_t* country;
    const char16_t* measure;
    const char16_t* codePage;
  };
  // Each row is read through five LCTYPEs; 0x10407 differs from 1031 (0x0407) only above the low
  // 16 bits, and its row expects the same answers.
  const Case cases[] = {
      {1033, u"ENU", u"English", u"1", u"1", u"1252"},   {1041, u"JPN", u"Japanese", u"81", u"0", u"932"},
      {1031, u"DEU", u"German", u"49", u"0", u"1252"},   {2057, u"ENG", u"English", u"44", u"0", u"1252"},
      {1032, u"ELL", u"Greek", u"30", u"0", u"1253"},    {1045, u"PLK", u"Polish", u"48", u"0", u"1250"},
      {1049, u"RUS", u"Russian", u"7", u"0", u"1251"},   {1055, u"TRK", u"Turkish", u"90", u"0", u"1254"},
      {2052, u"CHS", u"Chinese", u"86", u"0", u"936"},   {1028, u"CHT", u"Chinese", u"886", u"0", u"950"},
      {1042, u"KOR", u"Korean", u"82", u"0", u"949"},    {2070, u"PTG", u"Portuguese", u"351", u"0", u"1252"},
      {0x1009, u"ENC", u"English", u"2", u"0", u"1252"}, {0x10407, u"DEU", u"German", u"49", u"0", u"1252"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(Info(c.locale, LOCALE_SABBREVLANGNAME), c.abbreviation);
    EXPECT_EQ(Info(c.locale, LOCALE_SENGLANGUAGE), c.english);
    EXPECT_EQ(Info(c.locale, LOCALE_ICOUNTRY), c.country);
    EXPECT_EQ(Info(c.locale, LOCALE_IMEASURE), c.measure);
    EXPECT_EQ(Info(c.locale, LOCALE_IDEFAULTANSICODEPAGE), c.codePage);
  }
}

TEST_F(LocaleTest, EveryLanguageOfTheResourceOffsetTableIsKnown) {
  const LANGID languages[] = {1033, 1041, 1030, 1043, 2057, 1035, 1036, 1031, 1032, 1037, 1040, 1044, 2070,
                              1034, 1053, 1055, 1026, 1029, 1038, 1045, 1049, 1058, 2052, 1028, 1042};
  for (LANGID language : languages) {
    char abbreviation[8] = {};
    // A return of 4 is the three-letter abbreviation plus its terminator, counted in chars for the
    // A form.
    EXPECT_EQ(GetLocaleInfoA(language, LOCALE_SABBREVLANGNAME, abbreviation, 8), 4) << language;
  }
}

TEST_F(LocaleTest, SizesDefaultsAndFailures) {
  // A null buffer with size 0 asks for the needed length: the eight characters of "Japanese" plus
  // the terminator give 9.
  EXPECT_EQ(GetLocaleInfoW(1041, LOCALE_SENGLANGUAGE, nullptr, 0), 9);
  WCHAR small[4];
  SetLastError(0);
  EXPECT_EQ(GetLocaleInfoW(1041, LOCALE_SENGLANGUAGE, small, 4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(GetLocaleInfoW(0x0427, LOCALE_SABBREVLANGNAME, small, 4), 0);  // not in the table
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(GetLocaleInfoW(1033, 0x7777, small, 4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));

  // 0x0407 is 1031, the DEU row, so the user default follows the profile while the system default
  // stays at ENU.
  vdplatform::Machine().userDefaultLcid = 0x0407;
  EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SABBREVLANGNAME), u"DEU");
  EXPECT_EQ(Info(LOCALE_SYSTEM_DEFAULT, LOCALE_SABBREVLANGNAME), u"ENU");

  DWORD number = 0;
  // With LOCALE_RETURN_NUMBER the value is written as a DWORD; the size and the return are both
  // counted in WCHARs, so 2 covers its 4 bytes.
  EXPECT_EQ(
      GetLocaleInfoW(1041, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&number), 2),
      2);
  EXPECT_EQ(number, 932u);
}

TEST_F(LocaleTest, ThreadLocaleIsPerThreadAndResetBringsItBack) {
  vdplatform::Machine().threadLcid = 0x0411;
  EXPECT_EQ(GetThreadLocale(), 0x0411u);
  // SetThreadLocale changes only the calling thread: a new thread still starts from the profile's
  // 0x0411, and a refused 0x0427 leaves 0x0407 in place.
  ASSERT_TRUE(SetThreadLocale(0x0407));
  EXPECT_EQ(GetThreadLocale(), 0x0407u);
  LCID other = 0;
  std::thread([&] { other = GetThreadLocale(); }).join();
  EXPECT_EQ(other, 0x0411u);
  EXPECT_FALSE(SetThreadLocale(0x0427));
  EXPECT_EQ(GetThreadLocale(), 0x0407u);

  // After ResetMachine the thread locale follows the reset profile, whose value the next check
  // pins to 0x0409.
  vdplatform::ResetMachine();
  EXPECT_EQ(GetThreadLocale(), vdplatform::Machine().threadLcid);
  EXPECT_EQ(GetThreadLocale(), 0x0409u);
}

TEST_F(LocaleTest, CodePagesFollowTheProfile) {
  vdplatform::Machine().ansiCodePage = 932;
  EXPECT_EQ(GetACP(), 932u);
  // The OEM code page is derived from the ANSI one in the profile: 932 gives 932, and 1251 gives
  // 866.
  EXPECT_EQ(GetOEMCP(), 932u);
  vdplatform::Machine().ansiCodePage = 1251;
  EXPECT_EQ(GetOEMCP(), 866u);
}

}  // namespace
