// DrvDeviceCapabilities through the loaded library, for every shipped model: the fixed answers,
// the source list under the installed trays, the paper lists with and without the finisher
// (count, codes, sizes and names always agree), user-defined papers, and the media ready by
// the user's country.
#include <algorithm>
#include <type_traits>
#include <set>
#include <vector>

#include "core/devmode.h"
#include "platform/base/machine.h"
#include "platform/kernel/profile.h"
#include "platform/spooler/printer_data.h"
#include "ui/ui_test_support.h"

namespace vdui {
namespace {

// POINT has no ==, so the guard check compares its members.
bool SamePoint(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }

// capabilities_ and models_ come from SettingsLibraryTest; each model name is a printer opened
// through the loaded library.
class CapabilitiesTest : public SettingsLibraryTest {
 protected:
  // Opens and closes the printer around every call and never passes a DEVMODE, so each answer is
  // built from the stored printer data.
  DWORD Ask(const std::u16string& printer, WORD index, void* output = nullptr) {
    HANDLE handle = Open(printer);
    const DWORD answer = capabilities_(handle, const_cast<LPWSTR>(printer.c_str()), index, output, nullptr);
    ClosePrinter(handle);
    return answer;
  }
  // The value is written as REG_DWORD printer data. Each Ask rebuilds its DEVMODE, so the tests
  // rely on the value showing in the following answers.
  void SetOption(const std::u16string& printer, const char16_t* name, DWORD value) {
    HANDLE handle = Open(printer);
    ASSERT_EQ(
        SetPrinterDataW(handle, const_cast<LPWSTR>(name), REG_DWORD, reinterpret_cast<LPBYTE>(&value), sizeof value),
        static_cast<DWORD>(ERROR_SUCCESS));
    ClosePrinter(handle);
  }
  // A list asked with a buffer sized by the count, with a guard entry behind it that must stay.
  template <typename Entry>
  std::vector<Entry> List(const std::u16string& printer, WORD index, size_t entrySize = 1) {
    // Asks twice: once for the count, then with a buffer of count + 1 entries of entrySize
    // elements each, all filled with the guard. For example, 5 names 64 wide give 320 characters
    // plus 64 guard characters, and those 64 must survive.
    const DWORD count = Ask(printer, index);
    EXPECT_NE(count, static_cast<DWORD>(-1));
    std::vector<Entry> buffer((count + 1) * entrySize);
    std::fill(buffer.begin(), buffer.end(), Guard<Entry>());
    // Both calls must build the same list, or the count would not match what was written.
    EXPECT_EQ(Ask(printer, index, buffer.data()), count) << "the count changed between calls";
    for (size_t i = count * entrySize; i < buffer.size(); ++i) {
      if constexpr (std::is_same_v<Entry, POINT>) {
        EXPECT_TRUE(SamePoint(buffer[i], Guard<Entry>())) << "written past the count, index " << index;
      } else {
        EXPECT_EQ(buffer[i], Guard<Entry>()) << "written past the count, index " << index;
      }
    }
    // Drops the guard entry so that callers see exactly count entries.
    buffer.resize(count * entrySize);
    return buffer;
  }
  template <typename Entry>
  static Entry Guard() {
    if constexpr (std::is_same_v<Entry, POINT>) {
      return POINT{0x5A5A, 0x5A5A};
    } else {
      return static_cast<Entry>(0x5A5A);
    }
  }
  std::vector<std::u16string> Names(const std::u16string& printer, WORD index, size_t width) {
    const auto chars = List<WCHAR>(printer, index, width);
    std::vector<std::u16string> names;
    // Each name starts at a width boundary; the string stops at the zero that WriteNames puts in
    // every slot.
    for (size_t i = 0; i + width <= chars.size(); i += width) names.emplace_back(chars.data() + i);
    return names;
  }
};

TEST_F(CapabilitiesTest, FixedAnswers) {
  struct Case {
    WORD index;
    DWORD answer;
  };
  // The -1 rows are the indices answered without building a DEVMODE, and 99 falls to the default
  // answer.
  const Case cases[] = {
      {DC_SIZE, 220},
      {DC_EXTRA, 1504},
      {DC_VERSION, 0x0401},
      {DC_DRIVER, 0x0500},
      {DC_COPIES, 999},
      {DC_ENUMRESOLUTIONS, static_cast<DWORD>(-1)},
      {DC_BINADJUST, static_cast<DWORD>(-1)},
      {DC_EMF_COMPLIANT, 1},
      {DC_DATATYPE_PRODUCED, static_cast<DWORD>(-1)},
      {DC_COLLATE, 1},
      {DC_MANUFACTURER, static_cast<DWORD>(-1)},
      {DC_PRINTRATEUNIT, 1},
      {DC_PRINTERMEM, static_cast<DWORD>(-1)},
      {DC_COLORDEVICE, 1},
      {DC_NUP, 0},
      {DC_TRUETYPE, 15},  // both shipped models have resident fonts
      {DC_FILEDEPENDENCIES, 0},
      {99, static_cast<DWORD>(-1)},
  };
  for (const auto& model : models_) {
    for (const Case& c : cases) EXPECT_EQ(Ask(model, c.index), c.answer) << Narrow(model) << " index " << c.index;
    // Both print rate indices answer with the model's pages per minute, which must be positive.
    EXPECT_GT(Ask(model, DC_PRINTRATE), 0u);
    EXPECT_EQ(Ask(model, DC_PRINTRATE), Ask(model, DC_PRINTRATEPPM));
  }
  // The library is reloaded so that it reads the changed OS version; on major version 4, collation
  // becomes unsupported.
  vdplatform::Machine().osMajor = 4;
  Unload();
  Load();
  EXPECT_EQ(Ask(models_.front(), DC_COLLATE), static_cast<DWORD>(-1));
  // A printer the spooler cannot describe answers 0.
  EXPECT_EQ(capabilities_(nullptr, nullptr, DC_PAPERS, nullptr, nullptr), 0u);
}

TEST_F(CapabilitiesTest, InstalledOptionsDecideDuplexStapleAndTrays) {
  for (const auto& model : models_) {
    SetOption(model, u"DeviceOption", 0);
    SetOption(model, u"SourceOption", 0);
    EXPECT_EQ(Ask(model, DC_DUPLEX), 0u);
    EXPECT_EQ(Ask(model, DC_STAPLE), 0u);
    // With no tray option installed, only 258 may appear among codes 258 to 262.
    for (WORD code : List<WORD>(model, DC_BINS)) EXPECT_TRUE(code < 258 || code > 262 || code == 258) << code;
    // 0x09 sets the finisher bit 0x01 and the duplex bit 0x08 together.
    SetOption(model, u"DeviceOption", 0x09);
    SetOption(model, u"SourceOption", 2);
    EXPECT_EQ(Ask(model, DC_DUPLEX), 1u);
    EXPECT_EQ(Ask(model, DC_STAPLE), 1u);
    const auto bins = List<WORD>(model, DC_BINS);
    const std::set<WORD> offered(bins.begin(), bins.end());
    // Source option 2 must bring in 259 and 260 and keep 258, 261 and 262 out.
    EXPECT_EQ(offered.count(259) + offered.count(260), 2u) << Narrow(model) << ": two trays, both listed";
    EXPECT_EQ(offered.count(261) + offered.count(262) + offered.count(258), 0u) << Narrow(model);
    ASSERT_FALSE(bins.empty());
    EXPECT_EQ(bins.front(), 7) << "automatic selection comes first";
    EXPECT_GE(bins.back(), 512) << "paper types come last";
    const auto names = Names(model, DC_BINNAMES, 24);
    ASSERT_EQ(names.size(), bins.size());
    for (const auto& name : names) EXPECT_FALSE(name.empty());
  }
}

// Turning the finisher on may only drop papers, never add them. The codes, sizes and names must
// keep the same length in both states.
TEST_F(CapabilitiesTest, PaperListsAgreeWithAndWithoutTheFinisher) {
  for (const auto& model : models_) {
    std::set<WORD> withoutFinisher;
    for (DWORD options : {0x00u, 0x01u}) {
      SetOption(model, u"DeviceOption", options);
      const auto codes = List<WORD>(model, DC_PAPERS);
      const auto sizes = List<POINT>(model, DC_PAPERSIZE);
      const auto names = Names(model, DC_PAPERNAMES, 64);
      ASSERT_EQ(codes.size(), sizes.size()) << Narrow(model);
      ASSERT_EQ(codes.size(), names.size()) << Narrow(model);
      ASSERT_FALSE(codes.empty());
      for (size_t i = 0; i < codes.size(); ++i) {
        EXPECT_NE(codes[i], 264) << "the user-defined row is never offered";
        EXPECT_GT(sizes[i].x, 0);
        EXPECT_GT(sizes[i].y, 0);
        EXPECT_FALSE(names[i].empty());
        // A '%' left in a name would mean a pattern went unfilled.
        EXPECT_EQ(names[i].find(u'%'), std::u16string::npos) << Narrow(names[i]);
        if (codes[i] == 9) {
          EXPECT_EQ(names[i], u"A4");
          EXPECT_EQ(sizes[i].x, 2100);
          EXPECT_EQ(sizes[i].y, 2970);
        }
        // Code 256 is checked for the unit that CustomSizePaperName appends.
        if (codes[i] == 256) {
          EXPECT_EQ(names[i].substr(names[i].size() - 2), u"mm") << Narrow(names[i]);
        }
      }
      if (options == 0) {
        withoutFinisher.insert(codes.begin(), codes.end());
      } else {
        for (WORD code : codes) EXPECT_TRUE(withoutFinisher.count(code)) << code << " appeared with the finisher";
      }
    }
  }
}

TEST_F(CapabilitiesTest, UserDefinedPapersFollowTheModelPapers) {
  // Three user papers are written to the profile. Paper277 is wider than long, so it must be
  // dropped for the first model.
  const char16_t* file = u"C:\\WINDOWS\\VDRK.INI";
  WritePrivateProfileStringW(u"UserDefPaper", u"UpdateNo", u"1", file);
  WritePrivateProfileStringW(u"UserDefPaper", u"numDefine", u"3", file);
  WritePrivateProfileStringW(u"UserDefPaper", u"PaperEntry", u"276,277,278,", file);
  WritePrivateProfileStringW(u"UserDefPaper", u"Paper276", u"Cards %d,1000,1500,0,0", file);
  WritePrivateProfileStringW(u"UserDefPaper", u"Paper277", u"Wide,2000,1000,0,0", file);  // wider than long
  WritePrivateProfileStringW(u"UserDefPaper", u"Paper278", u"Folder,2159,2794,0,1", file);
  const auto& model = models_.front();
  const auto codes = List<WORD>(model, DC_PAPERS);
  const auto sizes = List<POINT>(model, DC_PAPERSIZE);
  const auto names = Names(model, DC_PAPERNAMES, 64);
  ASSERT_EQ(codes.size(), names.size());
  ASSERT_GE(codes.size(), 2u);
  const size_t last = codes.size() - 1;
  EXPECT_EQ(codes[last - 1], 276);
  // The '%d' in a user's name stays as written; only the model's custom-size paper has its pattern
  // filled.
  EXPECT_EQ(names[last - 1], u"Cards %d 100.0 x 150.0mm") << "a user's name is text, never a format";
  EXPECT_EQ(sizes[last - 1].x, 1000);
  EXPECT_EQ(codes[last], 278);
  EXPECT_EQ(names[last], u"Folder 8.50 x 11.00in");
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 277), 0) << "a paper the model cannot take is left out";
}

TEST_F(CapabilitiesTest, MediaReadyByCountry) {
  struct Case {
    LCID user;
    const char16_t* paper;
  };
  const Case cases[] = {{0x0409, u"Letter"}, {0x0407, u"A4"}, {0x0411, u"A4"}};
  for (const Case& c : cases) {
    vdplatform::Machine().userDefaultLcid = c.user;
    WCHAR name[64];
    // Filled with 'x' so that the comparison proves the name was zero-terminated.
    std::fill(std::begin(name), std::end(name), u'x');
    EXPECT_EQ(Ask(models_.front(), DC_MEDIAREADY, name), 1u);
    EXPECT_EQ(std::u16string(name), c.paper) << c.user;
    // The count stays 1 with or without a buffer.
    EXPECT_EQ(Ask(models_.front(), DC_MEDIAREADY), 1u);
  }
}

TEST_F(CapabilitiesTest, ReachedThroughTheSpooler) {
  const auto& model = models_.front();
  // Through the spooler the driver's answers come back as they are. An unknown printer gets -1
  // from the spooler call, not the 0 that the driver gives for a printer it cannot read.
  EXPECT_EQ(DeviceCapabilitiesW(model.c_str(), u"FILE:", DC_COPIES, nullptr, nullptr), 999);
  const int count = DeviceCapabilitiesW(model.c_str(), u"FILE:", DC_PAPERS, nullptr, nullptr);
  EXPECT_EQ(static_cast<DWORD>(count), Ask(model, DC_PAPERS));
  EXPECT_EQ(DeviceCapabilitiesW(u"no such printer", u"FILE:", DC_COPIES, nullptr, nullptr), -1);
}

}  // namespace
}  // namespace vdui
