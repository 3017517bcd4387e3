// Saved driver settings through the Setup page's Save and Delete buttons: the index in the
// settings file, the setting file and its blocks, the lowest free entry number, the names the
// name dialog refuses and the full index; choosing an entry (the fields it restores, the feed
// options only when asked for, files that are not applied), the switch to the modified entry
// after an edit, and the whole driver default of the layout options dialog.
#include "ui/driver_settings.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "platform/base/machine.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/virtual_drive.h"
#include "platform/user/message_box.h"
#include "platform/user/messages.h"
#include "ui/feed_options_dialog.h"
#include "ui/layout_options_dialog.h"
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
  // `keepsFeed` sets the name dialog's box that has the feed options restored too.
  SheetRun Save(const char16_t* name, std::vector<std::u16string>* items = nullptr, int keepsFeed = -1) {
    Script({[items](vdplatform::Robot& r) {
              EXPECT_TRUE(r.Click(kSetupSaveSetting));
              if (items) *items = r.Items(kSetupDriverSetting);
              r.Ok();
            },
            [name, keepsFeed](vdplatform::Robot& r) {
              EXPECT_TRUE(r.Type(kSettingName, name));
              if (keepsFeed >= 0) EXPECT_TRUE(r.Check(kSettingKeepsFeed, keepsFeed != 0));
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

// The setting file is read whole and every check passes before anything is taken: a file that
// fails any of them leaves both records as they were (a foreign defaults block after a right
// description block included).
TEST_F(DriverSettingsTest, SettingFileIsCheckedWholeBeforeAnythingIsTaken) {
  Script({[](vdplatform::Robot& r) {
            EXPECT_TRUE(r.SelectText(kSetupPaper, u"A3"));
            EXPECT_TRUE(r.Click(kSetupSaveSetting));
            r.Ok();
          },
          [](vdplatform::Robot& r) {
            EXPECT_TRUE(r.Type(kSettingName, u"Office"));
            r.Ok();
          }});
  const SheetRun saved = RunDocumentSheet(A4Printer(), DM_PROMPT | DM_COPY);
  const auto files = SettingFiles(3);
  ASSERT_EQ(files.size(), 1u);
  std::ifstream in(files[0], std::ios::binary);
  const std::vector<char> good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(good.size(), 4114u);
  const std::u16string model(saved.out.dmPrivate.szModelName);

  using Bytes = std::vector<char>;
  auto put16 = [](Bytes& bytes, size_t at, unsigned value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
  };
  auto rename = [&](Bytes& bytes, size_t at) {
    const std::u16string other = u"Another Model";
    for (size_t i = 0; i <= other.size(); ++i) put16(bytes, at + 2 * i, i < other.size() ? other[i] : 0);
  };
  const struct {
    const char* name;
    std::function<void(Bytes&)> spoil;
    bool loads;
  } cases[] = {
      {"the file as saved", [](Bytes&) {}, true},
      {"one byte short", [](Bytes& b) { b.pop_back(); }, false},
      {"one byte more", [](Bytes& b) { b.push_back(0); }, false},
      {"three blocks", [&](Bytes& b) { put16(b, 0, 3); }, false},
      {"first block of type 2", [&](Bytes& b) { put16(b, 2, 2); }, false},
      {"first block size", [&](Bytes& b) { put16(b, 4, 1700); }, false},
      {"second block of type 1", [&](Bytes& b) { put16(b, 1718, 1); }, false},
      {"second block size", [&](Bytes& b) { put16(b, 1720, 2390); }, false},
      {"description of another model", [&](Bytes& b) { rename(b, 6 + 2); }, false},
      {"defaults of another model", [&](Bytes& b) { rename(b, 1722); }, false},
      {"model name without its end",
       [&](Bytes& b) {
         for (size_t at = 6 + 2; at < 6 + 2 + 65 * 2; at += 2) put16(b, at, u'x');
       },
       false},
  };
  const auto root = vdplatform::HostPath(u"C:\\");
  ASSERT_TRUE(root);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = good;
    c.spoil(bytes);
    std::ofstream(*root / "setting.B9", std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
    auto description = std::make_unique<vdcore::MODEL_DESCRIPTION>();
    auto defaults = std::make_unique<vdcore::MODEL_DEFAULTS>();
    std::memset(description.get(), 0x5A, sizeof *description);
    std::memset(defaults.get(), 0x5A, sizeof *defaults);
    const bool loaded = ReadDriverSettingFile(u"C:\\setting.B9", model.c_str(), description.get(), defaults.get());
    EXPECT_EQ(loaded, c.loads);
    if (c.loads) {
      EXPECT_EQ(std::memcmp(description.get(), good.data() + 6, sizeof *description), 0);
      EXPECT_EQ(std::memcmp(defaults.get(), good.data() + 1722, sizeof *defaults), 0);
      continue;
    }
    const std::vector<unsigned char> untouchedA(sizeof *description, 0x5A), untouchedB(sizeof *defaults, 0x5A);
    EXPECT_EQ(std::memcmp(description.get(), untouchedA.data(), untouchedA.size()), 0) << "nothing taken";
    EXPECT_EQ(std::memcmp(defaults.get(), untouchedB.data(), untouchedB.size()), 0) << "nothing taken";
  }
  EXPECT_FALSE(ReadDriverSettingFile(u"C:\\missing.B9", model.c_str(), nullptr, nullptr));
}

// What the Setup page shows of a saved setting: the printer's A4, A3 saved as "Office", the
// driver's defaults chosen (A4 again), "Office" chosen (A3 again). The combo holds exactly the
// two built-in entries before the first save, and a page switch after each choice finds the
// DEVMODE still matching the entry.
TEST_F(DriverSettingsTest, ChoosingTheDefaultAndTheSavedSettingRestoresTheirFields) {
  std::vector<std::u16string> firstItems;
  struct Seen {
    std::u16string paper;
    int selection;
  };
  std::vector<Seen> seen;
  auto look = [&seen](vdplatform::Robot& r) {
    seen.push_back({r.Text(kSetupPaper), r.Selection(kSetupDriverSetting)});
  };
  Script({[&](vdplatform::Robot& r) {
            firstItems = r.Items(kSetupDriverSetting);
            EXPECT_TRUE(r.SelectText(kSetupPaper, u"A3"));
            EXPECT_TRUE(r.Click(kSetupSaveSetting));
            look(r);
            EXPECT_TRUE(r.Select(kSetupDriverSetting, 0));
            look(r);
            EXPECT_TRUE(r.SwitchPage(1));
            EXPECT_TRUE(r.SwitchPage(0));
            look(r);
            EXPECT_TRUE(r.Select(kSetupDriverSetting, 2));
            look(r);
            EXPECT_TRUE(r.SwitchPage(1));
            EXPECT_TRUE(r.SwitchPage(0));
            look(r);
            r.Ok();
          },
          [](vdplatform::Robot& r) {
            EXPECT_TRUE(r.Type(kSettingName, u"Office"));
            r.Ok();
          }});
  const SheetRun run = RunDocumentSheet(A4Printer(), DM_PROMPT | DM_COPY);
  EXPECT_EQ(firstItems, (std::vector<std::u16string>{u"Default settings", u"Modified settings"}));
  ASSERT_EQ(seen.size(), 5u);
  const Seen expected[] = {{u"A3", 2}, {u"A4", 0}, {u"A4", 0}, {u"A3", 2}, {u"A3", 2}};
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].paper, expected[i].paper);
    EXPECT_EQ(seen[i].selection, expected[i].selection);
  }
  EXPECT_EQ(run.out.dmPublic.dmPaperSize, 8);
  EXPECT_EQ(run.out.dmPrivate.wDriverSettingIndex, 2);
  EXPECT_EQ(std::u16string(run.out.dmPrivate.szDriverSettingLabel), u"Office");
}

// The feed options come back with a saved setting only when it was saved asking for them: the
// size check is turned on, the setting saved, the driver's defaults chosen (size check off
// again), the saved setting chosen.
TEST_F(DriverSettingsTest, FeedOptionsComeBackOnlyWhenTheSettingKeepsThem) {
  const SheetRun before = [&] {
    Script({[](vdplatform::Robot& r) { r.Ok(); }});
    return RunDocumentSheet(A4Printer(), DM_PROMPT | DM_COPY);
  }();
  const bool defaultCheck = (before.out.dmPrivate.wPaperFlags & 0x1) != 0;
  for (const bool keepsFeed : {false, true}) {
    SCOPED_TRACE(keepsFeed ? "kept" : "not kept");
    const std::u16string name = keepsFeed ? u"Feed kept" : u"Feed left";
    Script({[](vdplatform::Robot& r) {
              EXPECT_TRUE(r.Click(kSetupFeedOptions));
              EXPECT_TRUE(r.Click(kSetupSaveSetting));
              EXPECT_TRUE(r.Select(kSetupDriverSetting, 0));
              EXPECT_TRUE(r.Select(kSetupDriverSetting, 2));
              r.Ok();
            },
            [defaultCheck](vdplatform::Robot& r) {
              EXPECT_TRUE(r.Check(kFeedSizeCheck, !defaultCheck));
              r.Ok();
            },
            [&](vdplatform::Robot& r) {
              EXPECT_TRUE(r.Type(kSettingName, name));
              EXPECT_TRUE(r.Check(kSettingKeepsFeed, keepsFeed));
              r.Ok();
            }});
    const SheetRun run = RunDocumentSheet(A4Printer(), DM_PROMPT | DM_COPY);
    EXPECT_EQ((run.out.dmPrivate.wPaperFlags & 0x1) != 0, keepsFeed ? !defaultCheck : defaultCheck);
    EXPECT_EQ(run.out.dmPrivate.wDriverSettingIndex, 2);
    EXPECT_EQ(run.out.dmPrivate.wDriverSetting_Pinfof, keepsFeed ? 1 : 0);
    // The next save of the loop lists its own name third again.
    Script({[](vdplatform::Robot& r) {
      EXPECT_TRUE(r.Select(kSetupDriverSetting, 2));
      EXPECT_TRUE(r.Click(kSetupDeleteSetting));
      r.Ok();
    }});
    vdplatform::Machine().messageBoxAnswers.push_back(IDYES);
    RunDocumentSheet(A4Printer(), DM_PROMPT | DM_COPY);
  }
}

// A setting file that is not for this model is not applied: the pages keep their fields and
// the combo keeps the entry. Once the file of another model listed under this model's index,
// once this model's file with a defaults block of another model.
TEST_F(DriverSettingsTest, SettingOfAnotherModelIsNotApplied) {
  const std::u16string other = PrinterOf(u"C3500");
  ASSERT_FALSE(other.empty());
  Save(u"Office");  // A4 on the A4 printer: saved with its defaults...
  Script({[](vdplatform::Robot& r) {
            EXPECT_TRUE(r.SelectText(kSetupPaper, u"A3"));
            EXPECT_TRUE(r.Click(kSetupSaveSetting));
            r.Ok();
          },
          [](vdplatform::Robot& r) {
            EXPECT_TRUE(r.Type(kSettingName, u"Large"));
            r.Ok();
          }});
  RunDocumentSheet(other, DM_PROMPT | DM_COPY);  // ...and A3 on the other model as "Large"

  // Both files are entry 3 of their model's index; the one naming the A4 printer's model is
  // this model's.
  auto fileBytes = [](const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  auto namesModel = [](const std::vector<char>& bytes, const std::u16string& model) {
    if (bytes.size() < 8 + 2 * (model.size() + 1)) return false;
    for (size_t i = 0; i <= model.size(); ++i) {
      const char16_t c =
          static_cast<char16_t>(static_cast<uint8_t>(bytes[8 + 2 * i]) | (static_cast<uint8_t>(bytes[9 + 2 * i]) << 8));
      if (c != (i < model.size() ? model[i] : u'\0')) return false;
    }
    return true;
  };
  const auto files = SettingFiles(3);
  ASSERT_EQ(files.size(), 2u);
  const bool firstIsOwn = namesModel(fileBytes(files[0]), A4Printer());
  const std::filesystem::path ownFile = files[firstIsOwn ? 0 : 1];
  const std::filesystem::path otherFile = files[firstIsOwn ? 1 : 0];
  ASSERT_TRUE(namesModel(fileBytes(ownFile), A4Printer()));
  ASSERT_TRUE(namesModel(fileBytes(otherFile), other));
  std::vector<char> mixed;
  {
    mixed = fileBytes(ownFile);
    const std::vector<char> theirs = fileBytes(otherFile);
    ASSERT_EQ(mixed.size(), 4114u);
    ASSERT_EQ(theirs.size(), 4114u);
    std::copy(theirs.begin() + 1718, theirs.end(), mixed.begin() + 1718);  // their defaults block: A3
  }
  const struct {
    const char* name;
    std::function<void()> prepare;
  } cases[] = {
      {"the other model's file",
       [&] { std::filesystem::copy_file(otherFile, ownFile, std::filesystem::copy_options::overwrite_existing); }},
      {"this model's description, the other's defaults",
       [&] { std::ofstream(ownFile, std::ios::binary | std::ios::trunc).write(mixed.data(), mixed.size()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    std::u16string paper;
    int selection = -1;
    Script({[&](vdplatform::Robot& r) {
      EXPECT_TRUE(r.SelectText(kSetupPaper, u"A5"));
      EXPECT_TRUE(r.Select(kSetupDriverSetting, 2));
      paper = r.Text(kSetupPaper);
      selection = r.Selection(kSetupDriverSetting);
      r.Ok();
    }});
    const SheetRun run = RunDocumentSheet(A4Printer(), DM_PROMPT | DM_COPY);
    EXPECT_EQ(paper, u"A5") << "the fields stay";
    EXPECT_EQ(selection, 2) << "the entry stays";
    EXPECT_EQ(run.out.dmPublic.dmPaperSize, 11);
  }
}

// After a saved setting is chosen, an edit on the Setup page switches the combo to the modified
// entry; a feed-options edit does so only for a setting that restores the feed options.
TEST_F(DriverSettingsTest, AnEditAfterChoosingASavedSettingSwitchesToModified) {
  Save(u"Feed left", nullptr, 0);  // item 2
  Save(u"Feed kept", nullptr, 1);  // item 3
  const Action toggleAutoTray = [](vdplatform::Robot& r) {
    EXPECT_TRUE(r.Check(kFeedAutoTray, !r.Checked(kFeedAutoTray)));
    r.Ok();
  };
  const Action openFeedOptions = [](vdplatform::Robot& r) { EXPECT_TRUE(r.Click(kSetupFeedOptions)); };
  const struct {
    const char* name;
    int item;
    Action edit;
    std::vector<Action> dialogs;
    int selection;
  } cases[] = {
      {"paper", 2, [](vdplatform::Robot& r) { EXPECT_TRUE(r.SelectText(kSetupPaper, u"A5")); }, {}, 1},
      {"layout", 2, [](vdplatform::Robot& r) { EXPECT_TRUE(r.Select(kSetupLayout, 4)); }, {}, 1},
      {"layout options",
       2,
       [](vdplatform::Robot& r) { EXPECT_TRUE(r.Click(kSetupLayoutOptions)); },
       {[](vdplatform::Robot& r) {
         EXPECT_TRUE(r.Select(kLayoutBorder, 2));
         r.Ok();
       }},
       1},
      {"fit to paper",
       2,
       openFeedOptions,
       {[](vdplatform::Robot& r) {
         EXPECT_TRUE(r.Check(kFeedFitToPage, !r.Checked(kFeedFitToPage)));
         r.Ok();
       }},
       1},
      {"feed option of a setting that leaves them", 2, openFeedOptions, {toggleAutoTray}, 2},
      {"feed option of a setting that keeps them", 3, openFeedOptions, {toggleAutoTray}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int chosen = -1, after = -1;
    std::vector<Action> script = {[&](vdplatform::Robot& r) {
      EXPECT_TRUE(r.Select(kSetupDriverSetting, c.item));
      chosen = r.Selection(kSetupDriverSetting);
      c.edit(r);
      after = r.Selection(kSetupDriverSetting);
      r.Ok();
    }};
    script.insert(script.end(), c.dialogs.begin(), c.dialogs.end());
    Script(script);
    const SheetRun run = RunDocumentSheet(A4Printer(), DM_PROMPT | DM_COPY);
    vdplatform::Machine().dialogActions.clear();
    EXPECT_EQ(chosen, c.item);
    EXPECT_EQ(after, c.selection);
    EXPECT_EQ(run.out.dmPrivate.wDriverSettingIndex, c.selection);
  }
}

// The layout options dialog's whole driver default: the paper chosen on the page (A3, the
// modified entry) goes back to the driver's A4 with the rest, and the combo shows the default.
TEST_F(DriverSettingsTest, WholeDriverDefaultOfTheLayoutOptionsDialog) {
  std::u16string paper;
  int selection = -1;
  Script({[&](vdplatform::Robot& r) {
            EXPECT_TRUE(r.SelectText(kSetupPaper, u"A3"));
            EXPECT_TRUE(r.Click(kSetupLayoutOptions));
            paper = r.Text(kSetupPaper);
            selection = r.Selection(kSetupDriverSetting);
            r.Ok();
          },
          [](vdplatform::Robot& r) {
            EXPECT_TRUE(r.Click(kWholeDriverDefaultButton));
            r.Ok();
          }});
  const SheetRun run = RunDocumentSheet(A4Printer(), DM_PROMPT | DM_COPY);
  EXPECT_EQ(paper, u"A4");
  EXPECT_EQ(selection, 0);
  EXPECT_EQ(run.out.dmPublic.dmPaperSize, 9);
  EXPECT_EQ(run.out.dmPrivate.wDriverSettingIndex, 0);
}

// The Setup page's Defaults button restores the saved setting the DEVMODE came from, even after
// an edit turned the combo to the modified entry; without one, the printer's defaults.
TEST_F(DriverSettingsTest, DefaultsRestoreTheChosenSavedSetting) {
  Script({[](vdplatform::Robot& r) {
            EXPECT_TRUE(r.SelectText(kSetupPaper, u"A3"));
            EXPECT_TRUE(r.Click(kSetupSaveSetting));
            r.Ok();
          },
          [](vdplatform::Robot& r) {
            EXPECT_TRUE(r.Type(kSettingName, u"Big paper"));
            r.Ok();
          }});
  RunDocumentSheet(A4Printer(), DM_PROMPT | DM_COPY);
  const struct {
    const char* name;
    int item;
    const char16_t* paper;
  } cases[] = {{"the saved setting", 2, u"A3"}, {"the driver's defaults", 0, u"A4"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::u16string paper;
    int modified = -1;
    Script({[&](vdplatform::Robot& r) {
      EXPECT_TRUE(r.Select(kSetupDriverSetting, c.item));
      EXPECT_TRUE(r.SelectText(kSetupPaper, u"A5"));
      modified = r.Selection(kSetupDriverSetting);
      EXPECT_TRUE(r.Click(kSetupDefaults));
      paper = r.Text(kSetupPaper);
      r.Ok();
    }});
    RunDocumentSheet(A4Printer(), DM_PROMPT | DM_COPY);
    EXPECT_EQ(modified, 1);
    EXPECT_EQ(paper, c.paper);
  }
}

}  // namespace
}  // namespace vdui
