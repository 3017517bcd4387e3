// Saved driver settings through the Setup page's Save and Delete buttons: the index in the
// settings file, the setting file and its blocks, the lowest free entry number, the names the
// name dialog refuses and the full index.
#include "ui/driver_settings.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/base/machine.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/virtual_drive.h"
#include "platform/user/message_box.h"
#include "platform/user/messages.h"
#include "ui/setup_page.h"
#include "ui/sheet_test_support.h"

namespace vdui {
namespace {

constexpr const char16_t* kSettingsFile = u"C:\\WINDOWS\\VDRK.INI";

class DriverSettingsTest : public SheetTest {
 protected:
  // Opens and cancels the sheet once, so that the index exists; returns its section.
  std::u16string IndexSection() {
    Script({[](vdplatform::Robot& r) { r.Cancel(); }});
    RunDocumentSheet(A4Printer(), DM_PROMPT | DM_COPY);
    WCHAR names[4096] = {};
    GetPrivateProfileSectionNamesW(names, 4096, kSettingsFile);
    for (const WCHAR* name = names; *name; name += std::u16string_view(name).size() + 1) {
      const std::u16string_view section(name);
      if (section.ends_with(u", Driver Setting File")) return std::u16string(section);
    }
    return {};
  }
  static std::u16string Key(const std::u16string& section, const char16_t* key) {
    WCHAR value[256] = {};
    GetPrivateProfileStringW(section.c_str(), key, u"", value, 256, kSettingsFile);
    return value;
  }
  static void SetKey(const std::u16string& section, const char16_t* key, const char16_t* value) {
    WritePrivateProfileStringW(section.c_str(), key, value, kSettingsFile);
  }
  // The setting files of entry `number` anywhere on the machine's drive.
  static std::vector<std::filesystem::path> SettingFiles(int number) {
    std::vector<std::filesystem::path> found;
    const auto root = vdplatform::HostPath(u"C:\\");
    if (!root) return found;
    const std::string suffix = ".B" + std::to_string(number);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(*root)) {
      const std::string name = entry.path().filename().string();
      if (name.size() > suffix.size() && name.ends_with(suffix)) found.push_back(entry.path());
    }
    return found;
  }
  // Saves the settings under `name` with the name dialog, then presses OK on the sheet.
  SheetRun Save(const char16_t* name, std::vector<std::u16string>* items = nullptr) {
    Script({[items](vdplatform::Robot& r) {
              EXPECT_TRUE(r.Click(kSetupSaveSetting));
              if (items) *items = r.Items(kSetupDriverSetting);
              r.Ok();
            },
            [name](vdplatform::Robot& r) {
              EXPECT_TRUE(r.Type(kSettingName, name));
              r.Ok();
            }});
    return RunDocumentSheet(A4Printer(), DM_PROMPT | DM_COPY);
  }
};

// First use writes the two built-in entries; Save adds entry 3 with its file (the model
// description, then the default-settings record, both naming the model); Delete, confirmed,
// takes the name out of the index and leaves key and file.
TEST_F(DriverSettingsTest, SaveAndDeleteKeepTheIndexAndFile) {
  const std::u16string section = IndexSection();
  ASSERT_FALSE(section.empty());
  EXPECT_EQ(Key(section, u"Entry"), u"1,2,");
  EXPECT_EQ(Key(section, u"numDefine"), u"2");

  std::vector<std::u16string> items;
  const SheetRun saved = Save(u"Office", &items);
  EXPECT_EQ(items, (std::vector<std::u16string>{u"Default settings", u"Modified settings", u"Office"}));
  EXPECT_EQ(Key(section, u"FILE3"), u"Office");
  EXPECT_EQ(Key(section, u"Entry"), u"1,2,3,");
  EXPECT_EQ(Key(section, u"numDefine"), u"3");
  EXPECT_EQ(saved.out.dmPrivate.wDriverSettingIndex, 2);
  EXPECT_EQ(std::u16string(saved.out.dmPrivate.szDriverSettingLabel), u"Office");
  const auto files = SettingFiles(3);
  ASSERT_EQ(files.size(), 1u);
  std::ifstream in(files[0], std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 4114u);
  auto u16 = [&](size_t at) {
    return static_cast<unsigned>(static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8));
  };
  EXPECT_EQ(u16(0), 2u);
  EXPECT_EQ(u16(2), 1u);
  EXPECT_EQ(u16(4), 1712u);
  EXPECT_EQ(u16(1718), 2u);
  EXPECT_EQ(u16(1720), 2392u);
  const std::u16string model(saved.out.dmPrivate.szModelName);
  for (size_t at : {size_t{6 + 2}, size_t{1722}}) {
    std::u16string name;
    for (size_t i = at; u16(i) != 0 && name.size() < 64; i += 2) name.push_back(static_cast<char16_t>(u16(i)));
    EXPECT_EQ(name, model) << "the model name at " << at;
  }

  bool deleteEnabled = false;
  std::vector<std::u16string> after;
  int selection = -1;
  vdplatform::Machine().messageBoxAnswers.push_back(IDYES);
  Script({[&](vdplatform::Robot& r) {
    EXPECT_TRUE(r.Select(kSetupDriverSetting, 2));
    deleteEnabled = r.Enabled(kSetupDeleteSetting);
    EXPECT_TRUE(r.Click(kSetupDeleteSetting));
    after = r.Items(kSetupDriverSetting);
    selection = r.Selection(kSetupDriverSetting);
    r.Ok();
  }});
  RunDocumentSheet(A4Printer(), DM_PROMPT | DM_COPY);
  EXPECT_TRUE(deleteEnabled);
  EXPECT_EQ(after.size(), 2u);
  EXPECT_EQ(selection, 1);
  EXPECT_EQ(Key(section, u"Entry"), u"1,2,");
  EXPECT_EQ(Key(section, u"numDefine"), u"2");
  EXPECT_EQ(Key(section, u"FILE3"), u"Office") << "the key stays";
  EXPECT_EQ(SettingFiles(3).size(), 1u) << "the file stays";
}

TEST_F(DriverSettingsTest, NextEntryIsTheLowestFreeNumber) {
  const std::u16string section = IndexSection();
  SetKey(section, u"FILE3", u"Three");
  SetKey(section, u"FILE5", u"Five");
  SetKey(section, u"Entry", u"1,2,3,5,");
  SetKey(section, u"numDefine", u"4");
  std::vector<std::u16string> items;
  Save(u"Four", &items);
  EXPECT_EQ(items,
            (std::vector<std::u16string>{u"Default settings", u"Modified settings", u"Three", u"Five", u"Four"}));
  EXPECT_EQ(Key(section, u"FILE4"), u"Four");
  EXPECT_EQ(Key(section, u"Entry"), u"1,2,3,5,4,");
  EXPECT_EQ(Key(section, u"numDefine"), u"5");
  EXPECT_EQ(SettingFiles(4).size(), 1u);
}

// Names the dialog refuses (it says why and stays open, so nothing is saved) and a full index,
// refused before the dialog opens.
TEST_F(DriverSettingsTest, RefusedNamesAndFullIndex) {
  const std::u16string section = IndexSection();
  const struct {
    const char* name;
    std::u16string typed;
    const char16_t* message;
  } cases[] = {
      {"empty", u"", u"Enter a name."},
      {"a built-in name", u"Default settings", u"A driver setting of this name exists already."},
      {"32 characters", std::u16string(32, u'x'), u"The name is too long: use at most 31 characters."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vdplatform::ClearMessageBoxes();
    Script({[](vdplatform::Robot& r) {
              EXPECT_TRUE(r.Click(kSetupSaveSetting));
              r.Ok();
            },
            [&](vdplatform::Robot& r) {
              EXPECT_TRUE(r.Type(kSettingName, c.typed));
              r.Ok();  // refused: the dialog stays open for Cancel
              r.Cancel();
            }});
    RunDocumentSheet(A4Printer(), DM_PROMPT | DM_COPY);
    const auto boxes = vdplatform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << "one refusal, nothing saved after it";
    EXPECT_EQ(boxes[0].text, c.message);
    EXPECT_EQ(Key(section, u"Entry"), u"1,2,");
  }

  SetKey(section, u"numDefine", u"16");
  vdplatform::ClearMessageBoxes();
  bool dialogOpened = false;
  Script({[](vdplatform::Robot& r) {
            EXPECT_TRUE(r.Click(kSetupSaveSetting));
            r.Ok();
          },
          [&](vdplatform::Robot& r) {
            dialogOpened = true;
            r.Cancel();
          }});
  RunDocumentSheet(A4Printer(), DM_PROMPT | DM_COPY);
  vdplatform::Machine().dialogActions.clear();
  const auto boxes = vdplatform::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"No more driver settings can be saved. Delete one first.");
  EXPECT_FALSE(dialogOpened);
}

}  // namespace
}  // namespace vdui
