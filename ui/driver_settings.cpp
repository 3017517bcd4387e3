// Saved driver settings: the index in the settings file, the setting files, choosing an entry,
// change detection and the name dialog.
#include "ui/driver_settings.h"

#include <algorithm>
#include <cstring>

#include <memory>
#include <string_view>

#include "core/data_cache.h"
#include "core/data_cache_files.h"
#include "core/datafile_index.h"
#include "core/devmode_defaults.h"
#include "core/devmode_merge.h"
#include "core/devmode_printer.h"
#include "core/model_record.h"
#include "platform/kernel/files.h"
#include "platform/kernel/folders.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/system_info.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/message_box.h"
#include "platform/user/messages.h"
#include "ui/language_resources.h"
#include "ui/installed_options.h"
#include "ui/page_conventions.h"
#include "ui/printer_devmode.h"
#include "ui/process_state.h"

namespace vdui {
namespace {

// String ids passed to LanguageString: the two names that first use writes as FILE1 and FILE2,
// then the name dialog's title.
constexpr UINT kDefaultSettingString = 4400;
constexpr UINT kChangedSettingString = 4401;
constexpr UINT kNameDialogTitle = 10304;
// Control and string-id pairs handed to InitialiseDialog for the name dialog; the list ends with
// the {-1, 0} pair.
constexpr ControlText kNameTexts[] = {{kSettingKeepsFeed, 10305}, {2110, 10306}, {-1, 0}};

// Setting file layout: block count, then (type, size, bytes) for the description and defaults.
constexpr size_t kSettingFileBytes = 2 + 4 + sizeof(vdcore::MODEL_DESCRIPTION) + 4 + sizeof(vdcore::MODEL_DEFAULTS);
// Pins the layout to 2 + 4 + 1712 + 4 + 2392 = 4114 bytes. ReadDriverSettingFile accepts only this
// exact size, so a change to either record would make every file saved before it unreadable; the
// build stops here instead.
static_assert(kSettingFileBytes == 4114);
// The description bytes follow the block count (2), its type (2) and its size (2).
constexpr size_t kDescriptionBlockAt = 6;
// 6 + 1712 = 1718: the defaults block's type and size fields.
constexpr size_t kDefaultsHeaderAt = kDescriptionBlockAt + sizeof(vdcore::MODEL_DESCRIPTION);
// 1718 + 4 = 1722: the first byte of the stored MODEL_DEFAULTS.
constexpr size_t kDefaultsBlockAt = kDefaultsHeaderAt + 4;

// The paper-feed options of the Setup page: a saved setting restores them only when it was
// saved asking for that.
constexpr WORD kFeedPaperFlags = 0x7;  // size check, long-edge feed, the size set at the tray
// The installed-options bit of the duplex unit.
constexpr WORD kDuplexUnitOption = 0x8;

// Widens the ASCII digits of std::to_string one by one, so 12 gives u"12" and -1 gives u"-1".
std::u16string Text(int value) {
  std::u16string text;
  const std::string digits = std::to_string(value);
  text.assign(digits.begin(), digits.end());
  return text;
}

// Reads at most 255 characters. A missing key or section gives an empty string, because the
// default passed is empty.
std::u16string ReadKey(const std::u16string& section, const std::u16string& key) {
  WCHAR value[256] = {};
  GetPrivateProfileStringW(section.c_str(), key.c_str(), u"", value, 256, SettingsFilePath().c_str());
  return value;
}
// A null `value` deletes the key, as WritePrivateProfileStringW does.
void WriteKey(const std::u16string& section, const std::u16string& key, const WCHAR* value) {
  WritePrivateProfileStringW(section.c_str(), key.c_str(), value, SettingsFilePath().c_str());
}

// "1,2,5," as numbers; at most kMostDriverSettings are read.
std::vector<int> EntryNumbers(const std::u16string& text) {
  std::vector<int> numbers;
  // -1 means no digit has been seen since the last comma. A number is kept only when a comma
  // closes it: "3,,4" gives {3}, because the empty field and the unclosed 4 are both dropped.
  int value = -1;
  for (char16_t c : text) {
    if (c >= u'0' && c <= u'9') {
      // Clamped at 100000 so that a long run of digits cannot overflow int. Characters other than
      // digits and commas are skipped, so "1 2," reads as 12.
      value = std::min((value < 0 ? 0 : value) * 10 + (c - u'0'), 100000);
    } else if (c == u',') {
      if (value >= 0 && numbers.size() < kMostDriverSettings) numbers.push_back(value);
      value = -1;
    }
  }
  return numbers;
}

// Each number is followed by a comma, matching what EntryNumbers reads back: {1, 2, 3} gives
// "1,2,3,".
std::u16string EntryText(const std::vector<int>& numbers) {
  std::u16string text;
  for (int number : numbers) text += Text(number) + u",";
  return text;
}

// The model's default-settings file name without folder and extension.
std::u16string BaseName(const WCHAR* modelName) {
  // A failed lookup leaves `file` empty, and the base name is then empty too.
  WCHAR file[MAX_PATH] = {};
  vdcore::FindDataFile(modelName, u"DefaultFile", file, MAX_PATH, FALSE);
  std::u16string name = file;
  const size_t slash = name.find_last_of(u"\\/");
  if (slash != std::u16string::npos) name.erase(0, slash + 1);
  // Cut at the first dot, not the last, so "a.b.c" gives "a".
  const size_t dot = name.find(u'.');
  if (dot != std::u16string::npos) name.erase(dot);
  return name;
}

const WCHAR* ModelNameOf(SheetContext* context) { return context->workingPrivate->szModelName; }

// Little-endian; only the low 16 bits of `value` are kept.
void PutU16(BYTE* at, uint32_t value) {
  at[0] = static_cast<BYTE>(value);
  at[1] = static_cast<BYTE>(value >> 8);
}
uint32_t U16At(const BYTE* at) { return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8); }

// The file stores the context record's active pair, so SaveDevmodeToActivePair must have filled it
// first.
bool WriteSettingFile(const std::u16string& path, const vdcore::MODEL_RECORD& record) {
  if (path.empty()) return false;
  std::vector<BYTE> bytes(kSettingFileBytes);
  BYTE* at = bytes.data();
  PutU16(at, 2);
  PutU16(at + 2, 1);
  PutU16(at + 4, sizeof(vdcore::MODEL_DESCRIPTION));
  std::memcpy(at + 6, &record.ActiveDescription, sizeof(vdcore::MODEL_DESCRIPTION));
  at += 6 + sizeof(vdcore::MODEL_DESCRIPTION);
  PutU16(at, 2);
  PutU16(at + 2, sizeof(vdcore::MODEL_DEFAULTS));
  std::memcpy(at + 4, &record.ActiveDefaults, sizeof(vdcore::MODEL_DEFAULTS));
  // CREATE_ALWAYS replaces a file left behind by a deleted entry when its number is used again.
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // A short write counts as failure. The partial file it leaves is then refused on reading, since
  // its size is not 4114.
  const bool ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
  CloseHandle(file);
  return ok;
}

}  // namespace

// One section per user name and per model base name. When GetUserNameW fails or gives an empty
// name, the user part and its leading backslash are left out.
std::u16string DriverSettingSection(const WCHAR* modelName) {
  const std::u16string base = BaseName(modelName);
  WCHAR user[257] = {};
  DWORD size = 257;
  if (!GetUserNameW(user, &size) || user[0] == 0) return base + u", Driver Setting File";
  return u"\\" + std::u16string(user) + u", " + base + u", Driver Setting File";
}

std::u16string DriverSettingFile(const WCHAR* modelName, int number) {
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof version;
  // Major version 6 and later keep the files under the application-data folder. Older systems use
  // the profile folder together with the data folder named in the model's data, or in General's,
  // or else a fixed name.
  const bool vistaOrLater = GetVersionExW(&version) && version.dwMajorVersion >= 6;
  WCHAR folder[MAX_PATH] = {};
  const int where = vistaOrLater ? CSIDL_APPDATA : CSIDL_PROFILE;
  if (SHGetFolderPathW(nullptr, where | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK) return {};
  std::u16string path = folder;
  if (!path.empty() && path.back() != u'\\') path += u'\\';
  if (vistaOrLater) {
    path += u"VDRX";
  } else {
    WCHAR dataFolder[MAX_PATH] = {};
    if (!vdcore::FindDataFile(modelName, u"DataFolder", dataFolder, MAX_PATH, FALSE)) {
      vdcore::FindDataFile(u"General", u"DataFolder", dataFolder, MAX_PATH, FALSE);
    }
    path += dataFolder[0] ? dataFolder : u"ZavTech";
  }
  // The result is ignored: the folder usually exists already. Only the last folder of the path is
  // created here.
  CreateDirectoryW(path.c_str(), nullptr);
  // Entry 3 of a model gives "<folder>\<base name>.B3".
  return path + u"\\" + BaseName(modelName) + u".B" + Text(number);
}

DriverSettingIndex ReadDriverSettingIndex(SheetContext* context) {
  const std::u16string section = DriverSettingSection(ModelNameOf(context));
  // An empty or missing numDefine counts as a new section, and the two built-in entries are
  // written. Any existing Entry or FILE keys are overwritten.
  if (ReadKey(section, u"numDefine").empty()) {
    WriteKey(section, u"FILE1", LanguageString(context->strings, kDefaultSettingString).c_str());
    WriteKey(section, u"FILE2", LanguageString(context->strings, kChangedSettingString).c_str());
    WriteKey(section, u"Entry", u"1,2,");
    WriteKey(section, u"numDefine", u"2");
  }
  DriverSettingIndex index;
  // numDefine is kept apart from the Entry list, and the two can disagree when the file is edited
  // by hand. CheckSettingName checks both.
  index.count = static_cast<int>(GetPrivateProfileIntW(section.c_str(), u"numDefine", 2, SettingsFilePath().c_str()));
  index.entries = EntryNumbers(ReadKey(section, u"Entry"));
  // names[i] is always the FILE key of entries[i]; other code relies on the two vectors having the
  // same order and length.
  for (int number : index.entries) index.names.push_back(ReadKey(section, u"FILE" + Text(number)));
  return index;
}

DriverSettingProblem CheckSettingName(const DriverSettingIndex& index, const std::u16string& name) {
  // The checks run in a fixed order, so a name that is both taken and too long reports "taken",
  // and any name reports "full" while the index is full. Names are compared exactly, so the
  // built-in names count as taken.
  if (index.count >= kMostDriverSettings || index.entries.size() >= kMostDriverSettings) return kSettingIndexFull;
  if (std::find(index.names.begin(), index.names.end(), name) != index.names.end()) return kSettingNameTaken;
  if (name.size() > kSettingNameChars) return kSettingNameTooLong;
  if (name.empty()) return kSettingNameEmpty;
  return kSettingOk;
}

DriverSettingProblem SaveDriverSetting(SheetContext* context, const std::u16string& name) {
  DriverSettingIndex index = ReadDriverSettingIndex(context);
  const DriverSettingProblem problem = CheckSettingName(index, name);
  if (problem != kSettingOk) return problem;
  // The lowest number not yet listed. For entries {1,2,3,5} the loop stops at 4, which goes last
  // in the list: "1,2,3,5,4,".
  int number = 1;
  while (std::find(index.entries.begin(), index.entries.end(), number) != index.entries.end()) ++number;
  const std::u16string section = DriverSettingSection(ModelNameOf(context));
  WriteKey(section, u"FILE" + Text(number), name.c_str());
  index.entries.push_back(number);
  WriteKey(section, u"Entry", nullptr);
  WriteKey(section, u"Entry", EntryText(index.entries).c_str());
  // numDefine grows from its stored value, not from the length of the Entry list.
  WriteKey(section, u"numDefine", Text(index.count + 1).c_str());

  vdcore::DEVMODE_PRIVATE& p = *context->workingPrivate;
  std::memset(p.szDriverSettingLabel, 0, sizeof p.szDriverSettingLabel);
  // CheckSettingName has already limited the name to kSettingNameChars characters.
  std::copy(name.begin(), name.end(), p.szDriverSettingLabel);
  p.wDriverSettingCount = static_cast<SHORT>(index.count + 1);
  // Converts the working DEVMODE into the context record's active pair, which is what
  // WriteSettingFile stores next.
  vdcore::SaveDevmodeToActivePair(&context->model, vdcore::LibraryPaperTable(), *context->working);
  // A folder or file that cannot be written leaves the name in the index; the setting then
  // fails to load like a missing file.
  WriteSettingFile(DriverSettingFile(ModelNameOf(context), number), context->model);
  return kSettingOk;
}

bool DeleteDriverSetting(SheetContext* context, const std::u16string& name) {
  DriverSettingIndex index = ReadDriverSettingIndex(context);
  for (size_t i = 0; i < index.entries.size(); ++i) {
    // Entries 1 and 2, the built-in ones, are never removed. Only the first entry with a matching
    // name is.
    if (index.entries[i] <= 2 || index.names[i] != name) continue;
    index.entries.erase(index.entries.begin() + static_cast<std::ptrdiff_t>(i));
    const std::u16string section = DriverSettingSection(ModelNameOf(context));
    WriteKey(section, u"Entry", nullptr);
    WriteKey(section, u"Entry", EntryText(index.entries).c_str());
    // numDefine never drops below the two built-in entries.
    WriteKey(section, u"numDefine", Text(std::max(index.count - 1, 2)).c_str());
    context->workingPrivate->wDriverSettingCount = static_cast<SHORT>(std::max(index.count - 1, 2));
    return true;
  }
  return false;
}

bool ReadDriverSettingFile(const std::u16string& path, const WCHAR* modelName, vdcore::MODEL_DESCRIPTION* description,
                           vdcore::MODEL_DEFAULTS* defaults) {
  if (path.empty() || !modelName || !description || !defaults) return false;
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // One byte more than a setting file holds tells a longer file from a whole one.
  std::vector<BYTE> bytes(kSettingFileBytes + 1);
  DWORD read = 0;
  const bool readOk = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(file);
  // Requesting one byte more than the layout means a longer file reads 4115 bytes and is refused,
  // just like a shorter one.
  if (!readOk || read != kSettingFileBytes) return false;
  const BYTE* at = bytes.data();
  // The block count, then each block's type and size must match what WriteSettingFile writes.
  if (U16At(at) != 2) return false;
  if (U16At(at + 2) != 1 || U16At(at + 4) != sizeof(vdcore::MODEL_DESCRIPTION)) return false;
  if (U16At(at + kDefaultsHeaderAt) != 2 || U16At(at + kDefaultsHeaderAt + 2) != sizeof(vdcore::MODEL_DEFAULTS)) {
    return false;
  }
  // Both blocks are taken into records of our own first and checked whole; the caller's
  // records change only when the file passes every check.
  auto loadedDescription = std::make_unique<vdcore::MODEL_DESCRIPTION>();
  auto loadedDefaults = std::make_unique<vdcore::MODEL_DEFAULTS>();
  std::memcpy(loadedDescription.get(), at + kDescriptionBlockAt, sizeof(vdcore::MODEL_DESCRIPTION));
  std::memcpy(loadedDefaults.get(), at + kDefaultsBlockAt, sizeof(vdcore::MODEL_DEFAULTS));
  // The model-name checks come after the soundness checks, so they only ever see blocks that are
  // already sound.
  if (!vdcore::DescriptionIsSound(*loadedDescription) || !vdcore::DefaultsAreSound(*loadedDefaults)) return false;
  if (!vdcore::ModelNamesEqualAscii(loadedDescription->szModelName, modelName) ||
      !vdcore::ModelNamesEqualAscii(loadedDefaults->szModelName, modelName)) {
    return false;
  }
  *description = *loadedDescription;
  *defaults = *loadedDefaults;
  return true;
}

namespace {

// The entry number of the saved setting called `label`, or 0.
int EntryNumberOf(SheetContext* context, const std::u16string& label) {
  const DriverSettingIndex index = ReadDriverSettingIndex(context);
  for (size_t i = 0; i < index.entries.size(); ++i) {
    // Entries 1 and 2 are skipped, so a label holding a built-in name gives 0.
    if (index.entries[i] > 2 && index.names[i] == label) return index.entries[i];
  }
  return 0;
}

// Sets the active pair of the context's record and of the library's record of the model.
void SetActivePair(SheetContext* context, const vdcore::MODEL_DESCRIPTION& description,
                   const vdcore::MODEL_DEFAULTS& defaults) {
  vdcore::MODEL_RECORD& own = context->model;
  own.ActiveDescription = description;
  own.ActiveDefaults = defaults;
  // The finisher choice belongs to the printer, not to the setting.
  constexpr WORD kFinisherBit = vdcore::kFinisherChoiceBit;
  own.ActiveDescription.wFinisherType = static_cast<WORD>((own.ActiveDescription.wFinisherType & ~kFinisherBit) |
                                                          (own.Description.wFinisherType & kFinisherBit));
  // The library cache stays locked until the end of the function, over both the lookup and the
  // writes.
  vdcore::DataCacheLock hold(vdcore::LibraryDataCache());
  if (vdcore::MODEL_RECORD* shared = vdcore::FindModelRecord(ModelNameOf(context))) {
    shared->ActiveDescription = description;
    shared->ActiveDefaults = defaults;
  }
}

void ResetActivePair(SheetContext* context) {
  // The active pair goes back to the record's data-file pair.
  SetActivePair(context, context->model.Description, context->model.Defaults);
}

// The DEVMODE the pages get when an entry is chosen: built from the driver's own pair or from
// the active pair, with what belongs to the printer and the sheet kept from `current` (its
// name, installed options, data stamp, the driver-setting fields) and, unless the active
// defaults ask for them, the feed options.
vdcore::DRIVER_DEVMODE EntryDevmode(SheetContext* context, const vdcore::DRIVER_DEVMODE& current, bool activePair) {
  vdcore::DevmodeModel view = SheetModel(context);
  // Item 0 uses SheetModel's view as it stands; saved settings take the pair that
  // LoadDriverSetting put in place.
  if (activePair) {
    view.description = &context->model.ActiveDescription;
    view.defaults = &context->model.ActiveDefaults;
  }
  // Built and then merged into itself, as every DEVMODE of the sheet is: the merge derives the
  // fields that follow from others.
  const vdcore::DevmodeRules rules = LibraryDevmodeRules();
  vdcore::DRIVER_DEVMODE fresh = {};
  if (!vdcore::BuildDefaultDevmode(&fresh, view, current.dmPublic.dmDeviceName, current.dmPrivate.szModelName, rules)) {
    // If building or merging fails, `current` is returned, so choosing the entry leaves the pages
    // as they were.
    return current;
  }
  vdcore::DRIVER_DEVMODE built = fresh;
  if (!vdcore::MergeDevmode(&built, &fresh, sizeof fresh, view, rules)) return current;
  const vdcore::DEVMODE_PRIVATE& from = current.dmPrivate;
  vdcore::DEVMODE_PRIVATE& to = built.dmPrivate;
  std::memcpy(built.dmPublic.dmDeviceName, current.dmPublic.dmDeviceName, sizeof built.dmPublic.dmDeviceName);
  std::memcpy(to.wDataVersion, from.wDataVersion, sizeof to.wDataVersion);
  std::memcpy(to.wDataVersionPad, from.wDataVersionPad, sizeof to.wDataVersionPad);
  // Only the installed-option bits come from `current`; all other wOptions bits come from the
  // built DEVMODE.
  to.wOptions = static_cast<WORD>((to.wOptions & ~kInstalledOptionBits) | (from.wOptions & kInstalledOptionBits));
  to.wTrayOption = from.wTrayOption;
  to.wReserved11 = from.wReserved11;
  to.wEnvWarningDlg = from.wEnvWarningDlg;
  to.wDriverSettingIndex = from.wDriverSettingIndex;
  to.wDriverSettingCount = from.wDriverSettingCount;
  std::memcpy(to.szDriverSettingLabel, from.szDriverSettingLabel, sizeof to.szDriverSettingLabel);
  // A setting saved without the feed box keeps the sheet's own feed choices.
  if (activePair && !context->model.ActiveDefaults.wDriverSetting_Pinfof) {
    to.wAutoTray = from.wAutoTray;
    to.wMPFisManual = from.wMPFisManual;
    to.wPaperFlags = static_cast<WORD>((to.wPaperFlags & ~kFeedPaperFlags) | (from.wPaperFlags & kFeedPaperFlags));
  }
  // Without the duplex unit the pages print one-sided and make no booklet.
  if (!(to.wOptions & kDuplexUnitOption)) {
    built.dmPublic.dmDuplex = 1;
    if (to.dwFinishingMode == 1) to.dwFinishingMode = 0;
  }
  return built;
}

void PutLabel(vdcore::DEVMODE_PRIVATE& p, const std::u16string& label) {
  std::memset(p.szDriverSettingLabel, 0, sizeof p.szDriverSettingLabel);
  // The label is cut to one character less than the field, so the field always ends with a zero.
  const size_t chars = std::min(label.size(), std::size(p.szDriverSettingLabel) - 1);
  std::copy(label.begin(), label.begin() + static_cast<std::ptrdiff_t>(chars), p.szDriverSettingLabel);
}

}  // namespace

bool LoadDriverSetting(SheetContext* context) {
  if (!context) return false;
  const WCHAR* modelName = ModelNameOf(context);
  // The label of a DEVMODE from outside may fill its field without an end.
  const std::u16string_view stored(context->workingPrivate->szDriverSettingLabel,
                                   std::size(context->workingPrivate->szDriverSettingLabel));
  // The label is read up to its first zero, or to the end of the field when it has none.
  const int number = EntryNumberOf(context, std::u16string(stored.substr(0, stored.find(u'\0'))));
  auto description = std::make_unique<vdcore::MODEL_DESCRIPTION>();
  auto defaults = std::make_unique<vdcore::MODEL_DEFAULTS>();
  // Number 0 covers a label that is not listed and a built-in name. In both cases, as with a
  // failed read, the active pairs go back to the data-file pair.
  if (number == 0 ||
      !ReadDriverSettingFile(DriverSettingFile(modelName, number), modelName, description.get(), defaults.get())) {
    ResetActivePair(context);
    return false;
  }
  SetActivePair(context, *description, *defaults);
  return true;
}

bool SelectDriverSetting(SheetContext* context, int item, const std::u16string& label) {
  if (!context || item < 0) return false;
  vdcore::DEVMODE_PRIVATE& p = *context->workingPrivate;
  // The choice and its label are recorded before any loading, so they stay recorded even when
  // loading fails or the item is 1.
  p.wDriverSettingIndex = static_cast<SHORT>(item);
  PutLabel(p, label);
  if (item == kChangedSettingItem) return false;
  if (item == kDriverDefaultItem) {
    ResetActivePair(context);
  } else if (!LoadDriverSetting(context)) {
    return false;
  }
  *context->working = EntryDevmode(context, *context->working, item != kDriverDefaultItem);
  return true;
}

void RestoreDriverDefaults(SheetContext* context) {
  if (!context) return;
  SelectDriverSetting(context, kDriverDefaultItem, LanguageString(context->strings, kDefaultSettingString));
}

vdcore::DRIVER_DEVMODE PageDefaults(SheetContext* context) {
  // While the label still names a saved setting, index 1 reloads that setting too. This is what
  // lets Defaults restore a setting after an edit.
  if (context->workingPrivate->wDriverSettingIndex == kDriverDefaultItem || !LoadDriverSetting(context)) {
    return context->defaults;
  }
  return EntryDevmode(context, *context->working, true);
}

bool SettingDiffers(SheetContext* context) {
  if (!context) return false;
  const int item = context->workingPrivate->wDriverSettingIndex;
  if (item == kChangedSettingItem) return false;
  const vdcore::DRIVER_DEVMODE& working = *context->working;
  // For a saved setting this compares against whatever active pair is already loaded;
  // CheckSettingAtActivation loads it again before calling here.
  const vdcore::DRIVER_DEVMODE chosen = EntryDevmode(context, working, item != kDriverDefaultItem);
  // Both DEVMODEs go through the save conversion onto the same data-file pair: what differs
  // then is what a default-settings record (and its description's default positions) holds.
  auto mine = std::make_unique<vdcore::MODEL_RECORD>(context->model);
  auto theirs = std::make_unique<vdcore::MODEL_RECORD>(context->model);
  vdcore::SaveDevmodeToActivePair(mine.get(), vdcore::LibraryPaperTable(), working);
  vdcore::SaveDevmodeToActivePair(theirs.get(), vdcore::LibraryPaperTable(), chosen);
  // The records are compared byte for byte, padding included.
  return std::memcmp(&mine->ActiveDescription, &theirs->ActiveDescription, sizeof(vdcore::MODEL_DESCRIPTION)) != 0 ||
         std::memcmp(&mine->ActiveDefaults, &theirs->ActiveDefaults, sizeof(vdcore::MODEL_DEFAULTS)) != 0;
}

bool MarkSettingChanged(SheetContext* context, SettingEdit edit) {
  if (!context) return false;
  vdcore::DEVMODE_PRIVATE& p = *context->workingPrivate;
  if (p.wDriverSettingIndex == kChangedSettingItem) return false;
  // Other pages mark the change without comparing anything.
  if (edit == SettingEdit::kSetupPage && !SettingDiffers(context)) return false;
  p.wDriverSettingIndex = kChangedSettingItem;
  return true;
}

bool CheckSettingAtActivation(SheetContext* context) {
  if (!context) return false;
  vdcore::DEVMODE_PRIVATE& p = *context->workingPrivate;
  if (p.wDriverSettingIndex == kChangedSettingItem) return false;
  // A saved setting that cannot be loaded keeps its entry: there is nothing to compare with.
  if (p.wDriverSettingIndex > kChangedSettingItem && !LoadDriverSetting(context)) return false;
  if (!SettingDiffers(context)) return false;
  p.wDriverSettingIndex = kChangedSettingItem;
  return true;
}

INT_PTR CALLBACK SettingNameDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // Only WM_INITDIALOG carries the context, in lParam. Later messages find it through
      // PageContext.
      auto* context = reinterpret_cast<SheetContext*>(lParam);
      if (!context) return FALSE;
      InitialiseDialog(dialog, context, kNameTexts);
      SetWindowTextW(dialog, LanguageString(context->strings, kNameDialogTitle).c_str());
      // The edit box accepts 64 characters, more than kSettingNameChars allows, so a longer name
      // reaches CheckSettingName and draws its message.
      SendDlgItemMessageW(dialog, kSettingName, EM_LIMITTEXT, 64, 0);
      CheckDlgButton(dialog, kSettingKeepsFeed,
                     context->workingPrivate->wDriverSetting_Pinfof ? BST_CHECKED : BST_UNCHECKED);
      return TRUE;
    }
    case WM_COMMAND: {
      SheetContext* context = PageContext(dialog);
      if (!context) return FALSE;
      if (LOWORD(wParam) == IDOK) {
        // 80 characters is enough for the 64-character limit plus its end.
        WCHAR text[80] = {};
        GetDlgItemTextW(dialog, kSettingName, text, 80);
        const std::u16string name = text;
        // The index is read again on every OK, so a change made since the dialog opened is taken
        // into account.
        const DriverSettingProblem problem = CheckSettingName(ReadDriverSettingIndex(context), name);
        if (problem != kSettingOk) {
          MessageBoxW(dialog, LanguageString(context->strings, problem).c_str(), nullptr, MB_OK | MB_ICONWARNING);
          // Returning without EndDialog keeps the dialog open for another name or Cancel.
          return TRUE;
        }
        context->workingPrivate->wDriverSetting_Pinfof = IsDlgButtonChecked(dialog, kSettingKeepsFeed) ? 1 : 0;
        // A name of up to 31 characters fits in these 32 characters with its zero.
        std::memset(context->workingPrivate->szDriverSettingLabel, 0, sizeof(WCHAR) * 32);
        std::copy(name.begin(), name.end(), context->workingPrivate->szDriverSettingLabel);
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

}  // namespace vdui
