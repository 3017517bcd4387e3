// The Setup page: lists, change handling, defaults, tray picture, free size and About.
#include "ui/setup_page.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/data_cache.h"
#include "core/datafile_model.h"
#include "platform/kernel/profile.h"
#include "platform/spooler/printers.h"
#include "platform/resources/resources.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/message_box.h"
#include "platform/user/messages.h"
#include "platform/user/property_sheet.h"
#include "platform/user/resource_images.h"
#include "ui/conflict_dialog.h"
#include "ui/display_names.h"
#include "ui/driver_settings.h"
#include "ui/feed_options_dialog.h"
#include "ui/installed_options.h"
#include "ui/language_resources.h"
#include "ui/layout_options_dialog.h"
#include "ui/page_conventions.h"
#include "ui/pages.h"
#include "ui/process_state.h"
#include "ui/region_picture.h"
#include "ui/setting_conflict.h"
#include "ui/tray_regions.h"
#include "ui/user_papers.h"

namespace vdui {
namespace {

using vdcore::kPaperCustom;
using vdcore::kPaperFreeSize;
using vdcore::kPaperUserDefined;

// Label texts for the page, as pairs of control and string number; the {-1, 0} pair ends the
// table, so new entries go above it.
constexpr ControlText kSetupTexts[] = {
    // control, string
    {kSetupPaperLabel, 4001},
    {kSetupSourceLabel, 4002},
    {kSetupMediaLabel, 4003},
    {kSetupFeedOptions, 4004},
    {kSetupLayoutLabel, 4005},
    {kSetupLayoutOptions, 4006},
    {kSetupDuplexLabel, 4007},
    {kSetupSaveSetting, 4008},
    {kSetupDeleteSetting, 4009},
    {kSetupDefaults, 4010},
    {kSetupAbout, 4011},
    {kSetupPreviewLabel, 4012},
    {-1, 0},
};
// Help contexts as a flat run of control, context pairs; the closing 0, 0 pair ends the run, so
// entries must stay in pairs ahead of it.
constexpr DWORD kSetupHelp[] = {
    // control, help context
    kSetupPaper,
    5001,
    kSetupSource,
    5002,
    kSetupMedia,
    5003,
    kSetupFeedOptions,
    5004,
    kSetupLayout,
    5005,
    kSetupDuplex,
    5006,
    kSetupTrayPicture,
    5007,
    kSetupDefaults,
    5008,
    kSetupAbout,
    5009,
    0,
    0,
};
// Gathers the texts, help pairs and picture control into the traits that InitialisePage and
// HandleCommonPageMessage both receive, so the two see the same tables.
constexpr PageTraits kSetupTraits = {kSetupTexts, kSetupHelp, 5029, kSetupPrinterPicture};

// Controls a person without the right to change settings cannot use.
constexpr int kPermissionControls[] = {111, 112, 113, 114, 115, 116, 117, 121, 122, 131,
                                       132, 141, 142, 143, 150, 30,  31,  60,  20,  21};

// Layout combo strings are this number plus the entry index; for example, entry 4 uses string
// 4604.
constexpr UINT kFirstLayoutString = 4600;
// Duplex strings are this number plus dmDuplex minus one, so values 1 to 3 use strings 4700 to
// 4702.
constexpr UINT kFirstDuplexString = 4700;
constexpr UINT kDriverSettingStrings[2] = {4400, 4401};  // the default and the modified setting
constexpr UINT kWarningCaption = 3801;
constexpr UINT kDirectPrinterWarning = 4117;
constexpr UINT kDeleteSettingQuestion = 4119;
// Duplex pictures are this number plus dmDuplex; after clamping to 1 to 3, the ids run 120 to 122.
constexpr int kFirstDuplexPicture = 119;
constexpr int kPrinterPicture = 330;

// Used only by FillTrayPicture to pick the tray configuration.
bool IsManual(SHORT source) { return source == kSourceManual || source == vdcore::kSourceFrontFeeder; }
bool IsCustomOrFree(SHORT code) { return code == kPaperCustom || code == kPaperFreeSize || code == kPaperUserDefined; }

// Each fill or change handler builds its own model view from the context and builds ModelFacts on
// it.
vdcore::DevmodeModel View(SheetContext* context) { return SheetModel(context); }

// Page state the window keeps besides the context: the loaded pictures.
struct SetupState {
  HBITMAP duplexPicture = nullptr;
  HBITMAP printerPicture = nullptr;
  HBITMAP trayPicture = nullptr;
  // Id of the bitmap now held in trayPicture, so the same tray bitmap is not loaded again; 0 means
  // none is loaded yet.
  int trayBitmapId = 0;
};

// Returns null before WM_INITDIALOG stores the state and after WM_DESTROY clears it; callers check
// for this except at activation.
SetupState* StateOf(HWND page) { return reinterpret_cast<SetupState*>(GetWindowLongPtrW(page, DWLP_USER)); }

void ClearCombo(HWND page, int id) { SendDlgItemMessageW(page, id, CB_RESETCONTENT, 0, 0); }
// Item data is set only when CB_ADDSTRING gives a non-negative index; that index, not the list's
// end, is used in case the combo sorts.
void AddItem(HWND page, int id, const std::u16string& text, LPARAM data) {
  const LRESULT index = SendDlgItemMessageW(page, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  if (index >= 0) SendDlgItemMessageW(page, id, CB_SETITEMDATA, static_cast<WPARAM>(index), data);
}
// Returns -1 when nothing is selected; callers treat any negative result as "no choice".
LPARAM SelectedData(HWND page, int id) {
  const LRESULT index = SendDlgItemMessageW(page, id, CB_GETCURSEL, 0, 0);
  if (index < 0) return -1;
  return SendDlgItemMessageW(page, id, CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
}
// Selects the item whose data is `data`; false when there is none.
bool SelectData(HWND page, int id, LPARAM data) {
  // Linear scan; the first item with matching data wins. On no match the current selection is left
  // as it was.
  const LRESULT count = SendDlgItemMessageW(page, id, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    if (SendDlgItemMessageW(page, id, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == data) {
      SendDlgItemMessageW(page, id, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return true;
    }
  }
  return false;
}

// Both tests read single bits of dmPrivate.wOptions; the layout list, defaults and duplex enabling
// all depend on the second one.
bool FinisherInstalled(const vdcore::DRIVER_DEVMODE& dm) { return (dm.dmPrivate.wOptions & 0x1) != 0; }
bool DuplexUnitInstalled(const vdcore::DRIVER_DEVMODE& dm) { return (dm.dmPrivate.wOptions & 0x8) != 0; }

bool UserPaperDefined(SHORT code) {
  const auto papers = UserPapers();
  return std::any_of(papers.begin(), papers.end(), [&](const UserPaper& p) { return p.code == code; });
}

// Takes the size from the model's paper table and clears DM_PAPERLENGTH and DM_PAPERWIDTH, so the
// paper code alone names the size.
void PutTablePaper(const vdcore::ModelFacts& facts, SHORT code, vdcore::DRIVER_DEVMODE* dm) {
  dm->dmPublic.dmPaperSize = code;
  dm->dmPublic.dmPaperWidth = facts.PaperWidth(code);
  dm->dmPublic.dmPaperLength = facts.PaperLength(code);
  dm->dmPublic.dmFields &= ~static_cast<DWORD>(DM_PAPERLENGTH | DM_PAPERWIDTH);
}

void FillPaperList(HWND page, SheetContext* context) {
  vdcore::DRIVER_DEVMODE& dm = *context->working;
  const vdcore::DevmodeModel view = View(context);
  const vdcore::ModelFacts facts(view);
  const vdcore::GLOBAL_PAPER_TABLE& table = vdcore::LibraryPaperTable();
  const bool finisher = FinisherInstalled(dm);
  const SHORT current = dm.dmPublic.dmPaperSize;
  // User paper codes count as valid only while a stored user paper has that code; other codes must
  // be listed by the model.
  bool valid = current >= kFirstUserPaperCode ? UserPaperDefined(current) : facts.IsListed(current);
  // With the finisher bit set, a table paper stays valid only if its capabilities share a bit with
  // 0xE0000. This is the same filter the list loop below applies.
  if (valid && finisher && current < kFirstUserPaperCode && !(facts.PaperCapabilities(current) & 0xE0000)) {
    valid = false;
  }
  // Repairs the working DEVMODE before the list is built, so the selection below can find the
  // paper. Refresh relies on this running before the media list reads the paper.
  if (!valid) PutTablePaper(facts, facts.DefaultPaper(), &dm);

  ClearCombo(page, kSetupPaper);
  const vdcore::MODEL_DESCRIPTION& model = context->model.Description;
  // The count from the model is clamped to the array capacity, so a corrupt count cannot read past
  // PaperList.
  const int count = std::clamp<int>(model.wPaperCount, 0, static_cast<int>(vdcore::kPaperListCapacity));
  for (int i = 0; i < count; ++i) {
    const INT position = model.PaperList[i];
    // Positions index the library paper table; out-of-range positions are skipped rather than
    // trusted.
    if (position < 0 || static_cast<size_t>(position) >= table.count) continue;
    const vdcore::PAPER_RECORD& paper = table.Papers[position];
    // The user-defined code is never offered directly; user papers are appended after the table
    // papers.
    if (paper.wPaperCode == kPaperUserDefined) continue;
    if (finisher && !(facts.PaperCapabilities(paper.wPaperCode) & 0xE0000)) continue;
    std::u16string name = PaperDisplayName(static_cast<size_t>(position), table);
    // Table papers with flag 0x1 get a trailing "..." in their name.
    if (paper.wPaperFlags & 0x1) name += u"...";
    AddItem(page, kSetupPaper, name, paper.wPaperCode);
  }
  // User papers come last, in UserPapers() order, with their own codes as item data.
  for (const UserPaper& paper : UserPapers()) AddItem(page, kSetupPaper, UserPaperDisplayName(paper), paper.code);
  SelectData(page, kSetupPaper, dm.dmPublic.dmPaperSize);
}

}  // namespace

// Order of the result: automatic first if the model lists it, then installed sources in model
// order, then paper type codes of 256 and up. For example, a list [A, automatic, B] with B not
// installed gives [automatic, A, types...]. The tray picture maps its regions onto this same
// order.
std::vector<SHORT> SetupSourceEntries(SheetContext* context) {
  const vdcore::MODEL_DESCRIPTION& model = context->model.Description;
  const WORD trayOption = context->working->dmPrivate.wTrayOption;
  const int sources = std::clamp<int>(model.wSourceCount, 0, static_cast<int>(vdcore::kShortListCapacity));
  std::vector<SHORT> entries;
  bool automatic = false;
  for (int i = 0; i < sources; ++i) automatic = automatic || model.SourceList[i] == kSourceAutomatic;
  if (automatic) entries.push_back(kSourceAutomatic);
  for (int i = 0; i < sources; ++i) {
    const SHORT code = static_cast<SHORT>(model.SourceList[i]);
    // Automatic was already placed first, so it is skipped here; sources that SourceInstalled
    // rejects for the current tray option are left out.
    if (code == kSourceAutomatic || !SourceInstalled(code, trayOption)) continue;
    entries.push_back(code);
  }
  const int types = std::clamp<int>(model.wPaperTypeCount, 0, static_cast<int>(vdcore::kShortListCapacity));
  for (int i = 0; i < types; ++i) {
    if (model.PaperTypeList[i] >= 256) entries.push_back(static_cast<SHORT>(model.PaperTypeList[i]));
  }
  return entries;
}

// Returns indexes into kLayoutEntries; entry 1 is offered only when the duplex unit bit is set.
// OnDefaults applies the same rule to finishing mode 1.
std::vector<size_t> SetupLayoutEntries(SheetContext* context) {
  std::vector<size_t> entries;
  const bool duplexUnit = DuplexUnitInstalled(*context->working);
  for (size_t i = 0; i < std::size(kLayoutEntries); ++i) {
    if (i == 1 && !duplexUnit) continue;
    entries.push_back(i);
  }
  return entries;
}

namespace {

void FillSourceList(HWND page, SheetContext* context) {
  ClearCombo(page, kSetupSource);
  for (SHORT code : SetupSourceEntries(context)) {
    // Codes of 512 and up are named as paper types, the rest as sources; FillSummaries uses the
    // same split.
    const std::u16string name = code >= 512 ? PaperTypeDisplayName(code) : SourceDisplayName(code);
    AddItem(page, kSetupSource, name, code);
  }
  // When the stored source is not in the list, the first item is shown, but dmDefaultSource is
  // left unchanged.
  if (!SelectData(page, kSetupSource, context->working->dmPublic.dmDefaultSource)) {
    SendDlgItemMessageW(page, kSetupSource, CB_SETCURSEL, 0, 0);
  }
}

// Three media codes appear only when their key in the settings file's MediaTypeCustom section is
// nonzero; a missing key reads as 0, which hides them. Every other code is always shown.
bool MediaShown(SHORT code) {
  const std::u16string file = SettingsFilePath();
  switch (code) {
    case 18:
      return GetPrivateProfileIntW(u"MediaTypeCustom", u"ShowCustomMediaType", 0, file.c_str()) != 0;
    case 6:
      return GetPrivateProfileIntW(u"MediaTypeCustom", u"ShowSpecial1", 0, file.c_str()) != 0;
    case 8:
      return GetPrivateProfileIntW(u"MediaTypeCustom", u"ShowSpecial2", 0, file.c_str()) != 0;
    default:
      return true;
  }
}

}  // namespace

// MediaTypeList holds indexes into the model record's MediaRecords; indexes at or beyond the
// clamped stored count are skipped.
std::vector<SHORT> SetupMediaEntries(SheetContext* context) {
  std::vector<SHORT> entries;
  const vdcore::MODEL_RECORD& record = context->model;
  const vdcore::MODEL_DESCRIPTION& model = record.Description;
  const int count = std::clamp<int>(model.wMediaTypeCount, 0, static_cast<int>(vdcore::kShortListCapacity));
  const int stored = std::clamp<int>(record.wMediaCount, 0, static_cast<int>(vdcore::kMediaRecordCapacity));
  for (int i = 0; i < count; ++i) {
    const INT index = model.MediaTypeList[i];
    if (index < 0 || index >= stored) continue;
    const SHORT code = record.MediaRecords[index].wMediaCode;
    if (MediaShown(code)) entries.push_back(code);
  }
  return entries;
}

namespace {

void FillMediaList(HWND page, SheetContext* context) {
  ClearCombo(page, kSetupMedia);
  for (SHORT code : SetupMediaEntries(context)) AddItem(page, kSetupMedia, MediaDisplayName(code), code);
  const vdcore::DevmodeModel view = View(context);
  const vdcore::ModelFacts facts(view);
  const vdcore::PAPER_RECORD* paper = facts.Paper(context->working->dmPublic.dmPaperSize);
  const WORD media = context->working->dmPrivate.wMediaType;
  // wMediaType holds a code in its low nibble and another in the next nibble. Papers with flag 0x4
  // show the upper one, all others the lower one. For example, 0x52 shows 5 for such a paper and 2
  // otherwise.
  const SHORT current = static_cast<SHORT>((paper && (paper->wPaperFlags & 0x4)) ? (media >> 4) & 0xF : media & 0xF);
  // Falls back to the model's default media in the list only; the DEVMODE is not changed here.
  if (!SelectData(page, kSetupMedia, current)) SelectData(page, kSetupMedia, facts.DefaultMediaCode());
}

// Maps private fields to a layout entry. Finishing modes 1 and 2 are entries 1 and 2. A multipage
// value of 1 to 6 maps to that value plus 2 (for example, 2 gives entry 4). Anything else is entry
// 0.
size_t ShownLayoutEntry(const vdcore::DEVMODE_PRIVATE& p) {
  if (p.dwFinishingMode == 1 || p.dwFinishingMode == 2) return static_cast<size_t>(p.dwFinishingMode);
  if (p.dwMultiPage <= 0 || p.dwMultiPage > 6) return 0;
  return static_cast<size_t>(p.dwMultiPage) + 2;
}

void FillLayoutList(HWND page, SheetContext* context) {
  ClearCombo(page, kSetupLayout);
  for (size_t entry : SetupLayoutEntries(context)) {
    AddItem(page, kSetupLayout, LanguageString(context->strings, kFirstLayoutString + static_cast<UINT>(entry)),
            static_cast<LPARAM>(entry));
  }
  // If the computed entry was filtered out (entry 1 without a duplex unit), no item matches and
  // the selection stays as it was.
  SelectData(page, kSetupLayout, static_cast<LPARAM>(ShownLayoutEntry(*context->workingPrivate)));
}

void ShowControl(HWND page, int id, bool shown) {
  // Controls missing from the template are ignored, so the same code serves templates that lack
  // some ids.
  if (const HWND control = GetDlgItem(page, id)) ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
}
void EnableControl(HWND page, int id, bool enabled) {
  if (const HWND control = GetDlgItem(page, id)) EnableWindow(control, enabled);
}

// The new bitmap is handed to the static control before the old one in the slot is freed, and the
// slot then owns the new handle.
void SetPicture(HWND page, int id, HBITMAP* slot, SheetContext* context, int bitmapId) {
  const HBITMAP bitmap = LoadBitmapW(context->dialogs, MAKEINTRESOURCEW(bitmapId));
  SendDlgItemMessageW(page, id, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
  if (*slot) vdplatform::FreeResourceBitmap(*slot);
  *slot = bitmap;
}

void FillDuplex(HWND page, SheetContext* context) {
  const vdcore::DRIVER_DEVMODE& dm = *context->working;
  ClearCombo(page, kSetupDuplex);
  const DWORD finishing = dm.dmPrivate.dwFinishing;
  for (SHORT value = 1; value <= 3; ++value) {
    // Value 3 is dropped when the finishing field has any bit of 0x1110000, and value 2 when it
    // has any bit of 0x2220000; value 1 is always offered.
    if (value == 3 && (finishing & 0x1110000)) continue;
    if (value == 2 && (finishing & 0x2220000)) continue;
    AddItem(page, kSetupDuplex, LanguageString(context->strings, kFirstDuplexString + static_cast<UINT>(value - 1)),
            value);
  }
  SelectData(page, kSetupDuplex, dm.dmPublic.dmDuplex);
  const vdcore::DevmodeModel view = View(context);
  const vdcore::ModelFacts facts(view);
  const INT layout = dm.dmPrivate.dwFinishingMode;
  // The duplex controls are hidden while finishing mode is 1 or 2 or the model lacks the duplex
  // flag. They are enabled only with the duplex unit bit set and the right to change.
  const bool shown = layout != 1 && layout != 2 && facts.Has(vdcore::kFlagDuplex);
  const bool enabled = DuplexUnitInstalled(dm) && context->mayChange;
  for (int id : {kSetupDuplexLabel, kSetupDuplex, kSetupDuplexPicture}) {
    ShowControl(page, id, shown);
    EnableControl(page, id, enabled);
  }
  if (SetupState* state = StateOf(page)) {
    // Clamping keeps an out-of-range dmDuplex on one of the three pictures; for example, 0 shows
    // picture 120.
    const int duplex = std::clamp<int>(dm.dmPublic.dmDuplex, 1, 3);
    SetPicture(page, kSetupDuplexPicture, &state->duplexPicture, context, kFirstDuplexPicture + duplex);
  }
}

void FillTrayPicture(HWND page, SheetContext* context) {
  SetupState* state = StateOf(page);
  if (!state) return;
  const vdcore::DRIVER_DEVMODE& dm = *context->working;
  const vdcore::DevmodeModel view = View(context);
  const vdcore::ModelFacts facts(view);
  const WORD trayOption = dm.dmPrivate.wTrayOption;
  int configuration = trayOption;
  // Without bit 0x100 in the tray option, a manual or front-feeder source adds 8 to the
  // configuration passed to PictureFor.
  if (!(trayOption & 0x100) && IsManual(dm.dmPublic.dmDefaultSource)) configuration += 8;
  const tray::Picture& picture =
      tray::PictureFor(TrayClassOf(facts), facts.Has(vdcore::kFlagOperationPanel), configuration);
  // The bitmap is reloaded only when the picture needs a different resource id; otherwise the
  // cached handle is reused.
  if (state->trayBitmapId != picture.bitmap) {
    const HBITMAP bitmap = LoadBitmapW(context->dialogs, MAKEINTRESOURCEW(picture.bitmap));
    if (state->trayPicture) vdplatform::FreeResourceBitmap(state->trayPicture);
    state->trayPicture = bitmap;
    state->trayBitmapId = picture.bitmap;
  }
  SendDlgItemMessageW(page, kSetupTrayPicture, RPM_SETPICTURE, reinterpret_cast<WPARAM>(state->trayPicture),
                      reinterpret_cast<LPARAM>(&picture));
  // The region to highlight is the source combo's selected index, which matches because the combo
  // and the regions both follow SetupSourceEntries order. An index beyond the picture's regions
  // clears the selection with -1.
  const LRESULT entry = SendDlgItemMessageW(page, kSetupSource, CB_GETCURSEL, 0, 0);
  const WPARAM region = entry >= 0 && static_cast<size_t>(entry) < picture.regionCount ? static_cast<WPARAM>(entry)
                                                                                       : static_cast<WPARAM>(-1);
  SendDlgItemMessageW(page, kSetupTrayPicture, RPM_SETSELECTION, region, 0);
}

void FillSummaries(HWND page, SheetContext* context) {
  const vdcore::DRIVER_DEVMODE& dm = *context->working;
  const std::u16string paper = PaperName(context, dm.dmPublic.dmPaperSize);
  const SHORT source = dm.dmPublic.dmDefaultSource;
  const std::u16string sourceName = source >= 512 ? PaperTypeDisplayName(source) : SourceDisplayName(source);
  // Only the low nibble of wMediaType is named here, whatever the paper's flags.
  const std::u16string media = MediaDisplayName(static_cast<SHORT>(dm.dmPrivate.wMediaType & 0xF));
  SetDlgItemTextW(page, kSetupPaperSummary, (paper + u" / " + sourceName + u" / " + media).c_str());
  // The cover summary is empty unless cover printing is on; otherwise it names the cover source.
  const std::u16string cover = dm.dmPrivate.wCoverPrint ? SourceDisplayName(dm.dmPrivate.wSourceCover) : u"";
  SetDlgItemTextW(page, kSetupCoverSummary, cover.c_str());
  const std::u16string layout =
      LanguageString(context->strings, kFirstLayoutString + static_cast<UINT>(ShownLayoutEntry(dm.dmPrivate)));
  const int duplex = std::clamp<int>(dm.dmPublic.dmDuplex, 1, 3);
  const std::u16string duplexName =
      LanguageString(context->strings, kFirstDuplexString + static_cast<UINT>(duplex - 1));
  SetDlgItemTextW(page, kSetupSettingsSummary, (layout + u" / " + duplexName).c_str());
}

// Shows the working DEVMODE's entry in the driver-setting combo; Delete works on saved names
// only.
void ShowDriverSetting(HWND page, SheetContext* context) {
  // wDriverSettingIndex is a combo position, not item data: 0 and 1 are the built-in entries and 2
  // onward are saved names.
  const SHORT item = context->workingPrivate->wDriverSettingIndex;
  SendDlgItemMessageW(page, kSetupDriverSetting, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
  EnableControl(page, kSetupDeleteSetting, item >= 2 && context->mayChange);
}

// The driver-setting combo: the two built-in entries, then the saved names of the index; item
// data is the entry number. A saved setting is found by its name (the list may have changed
// since the DEVMODE was made); one no longer listed becomes the changed setting.
void FillDriverSetting(HWND page, SheetContext* context) {
  ClearCombo(page, kSetupDriverSetting);
  for (UINT string : kDriverSettingStrings) {
    // Both built-in entries carry item data 0; they are told apart by position only.
    AddItem(page, kSetupDriverSetting, LanguageString(context->strings, string), 0);
  }
  const DriverSettingIndex index = ReadDriverSettingIndex(context);
  for (size_t i = 0; i < index.entries.size(); ++i) {
    // Index entries of 2 or less are not listed as saved names.
    if (index.entries[i] > 2) AddItem(page, kSetupDriverSetting, index.names[i], index.entries[i]);
  }
  vdcore::DEVMODE_PRIVATE& p = *context->workingPrivate;
  // Keeps the count from the index in the DEVMODE; OnSaveSetting compares it with
  // kMostDriverSettings.
  p.wDriverSettingCount = static_cast<SHORT>(index.count);
  const LRESULT count = SendDlgItemMessageW(page, kSetupDriverSetting, CB_GETCOUNT, 0, 0);
  // An index outside the combo falls back to the default entry, 0.
  if (p.wDriverSettingIndex < 0 || p.wDriverSettingIndex >= count) p.wDriverSettingIndex = 0;
  if (p.wDriverSettingIndex >= 2) {
    // The label is cut at its first null, or at the array's full length if it has none, so an
    // unterminated label stays bounded.
    const std::u16string_view stored(p.szDriverSettingLabel, std::size(p.szDriverSettingLabel));
    const std::u16string label(stored.substr(0, stored.find(u'\0')));
    // A start of 1 makes the search begin at item 2, so a saved name equal to a built-in text is
    // not matched at 0 or 1. A miss selects entry 1, the modified setting.
    const LRESULT at =
        SendDlgItemMessageW(page, kSetupDriverSetting, CB_FINDSTRINGEXACT, 1, reinterpret_cast<LPARAM>(label.c_str()));
    p.wDriverSettingIndex = static_cast<SHORT>(at >= 2 ? at : 1);
  }
  ShowDriverSetting(page, context);
}

void ShowSettingProblem(HWND page, SheetContext* context, UINT problem) {
  MessageBoxW(page, LanguageString(context->strings, problem).c_str(), nullptr, MB_OK | MB_ICONWARNING);
}

// Save: the name dialog, then the index and the setting file; the new name is selected.
void OnSaveSetting(HWND page, SheetContext* context) {
  vdcore::DEVMODE_PRIVATE& p = *context->workingPrivate;
  // Refuses before the name dialog opens when the index already holds the most settings.
  if (p.wDriverSettingCount >= kMostDriverSettings) {
    ShowSettingProblem(page, context, kSettingIndexFull);
    return;
  }
  if (LanguageDialogBox(context->self, context->dialogs, kSettingNameTemplate, page, SettingNameDlgProc,
                        reinterpret_cast<LPARAM>(context)) != IDOK) {
    return;
  }
  // After IDOK the name is read from the working label field.
  const std::u16string name(p.szDriverSettingLabel);
  if (const DriverSettingProblem problem = SaveDriverSetting(context, name); problem != kSettingOk) {
    ShowSettingProblem(page, context, problem);
    return;
  }
  // Rebuilds the combo so the new name is present, then finds it by exact text from item 2 on, as
  // FillDriverSetting does.
  FillDriverSetting(page, context);
  const LRESULT at =
      SendDlgItemMessageW(page, kSetupDriverSetting, CB_FINDSTRINGEXACT, 1, reinterpret_cast<LPARAM>(name.c_str()));
  p.wDriverSettingIndex = static_cast<SHORT>(at >= 2 ? at : 1);
  SendDlgItemMessageW(page, kSetupDriverSetting, CB_SETCURSEL, static_cast<WPARAM>(p.wDriverSettingIndex), 0);
  EnableControl(page, kSetupDeleteSetting, p.wDriverSettingIndex >= 2 && context->mayChange);
  NotifyChanged(page);
}

// Delete: after the person confirms, the selected saved name leaves the index; the changed
// setting is selected.
void OnDeleteSetting(HWND page, SheetContext* context) {
  const LRESULT at = SendDlgItemMessageW(page, kSetupDriverSetting, CB_GETCURSEL, 0, 0);
  // The two built-in entries, and no selection, cannot be deleted.
  if (at < 2) return;
  const std::u16string caption = LanguageString(context->strings, kWarningCaption);
  const std::u16string question = LanguageString(context->strings, kDeleteSettingQuestion);
  if (MessageBoxW(page, question.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  WCHAR name[64] = {};
  // A name that does not fit the 64-character buffer with its terminator ends the delete with
  // nothing removed.
  if (SendDlgItemMessageW(page, kSetupDriverSetting, CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0) >= 64) return;
  SendDlgItemMessageW(page, kSetupDriverSetting, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(name));
  if (!DeleteDriverSetting(context, name)) return;
  // Sets the modified entry before the refill, so FillDriverSetting does not look up the deleted
  // name.
  context->workingPrivate->wDriverSettingIndex = 1;
  FillDriverSetting(page, context);
  NotifyChanged(page);
}

void Refresh(HWND page, SheetContext* context);

// Choosing an entry: the default or a saved setting resets the fields of the pages, which are
// then shown again; the sheet hears of a new choice.
void OnChooseSetting(HWND page, SheetContext* context) {
  const LRESULT at = SendDlgItemMessageW(page, kSetupDriverSetting, CB_GETCURSEL, 0, 0);
  if (at < 0) return;
  // Choosing the entry already in effect does nothing.
  if (context->workingPrivate->wDriverSettingIndex == at) return;
  WCHAR name[64] = {};
  // A name too long for the buffer is passed as an empty string.
  if (SendDlgItemMessageW(page, kSetupDriverSetting, CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0) < 64) {
    SendDlgItemMessageW(page, kSetupDriverSetting, CB_GETLBTEXT, static_cast<WPARAM>(at),
                        reinterpret_cast<LPARAM>(name));
  }
  // Only when the selection loads new values are the user paper table and every control refreshed.
  // The combo, the Delete button and the sheet's change state are updated in every case.
  if (SelectDriverSetting(context, static_cast<int>(at), name)) {
    RefreshUserPaperTable();
    Refresh(page, context);
  }
  ShowDriverSetting(page, context);
  NotifyChanged(page);
}

// Order matters. FillPaperList may repair the paper that FillMediaList then reads, and
// FillTrayPicture reads the source combo's selection, so it must follow FillSourceList. The
// summaries come last and show the final values.
void Refresh(HWND page, SheetContext* context) {
  FillPaperList(page, context);
  FillSourceList(page, context);
  FillMediaList(page, context);
  FillLayoutList(page, context);
  FillDuplex(page, context);
  FillTrayPicture(page, context);
  FillSummaries(page, context);
}

// After every accepted change: the sheet hears of it, and a default or saved setting that the
// change made differ turns into the modified one.
void Changed(HWND page, SheetContext* context) {
  NotifyChanged(page);
  MarkSettingChanged(context, SettingEdit::kSetupPage);
  // MarkSettingChanged may move the index, so the combo and Delete button are shown again from it.
  ShowDriverSetting(page, context);
}

// Records the change about to be made, packed into the context, then runs the conflict check on
// the proposed settings. The handlers treat a result of 2 as refused; OnDefaults goes on only on
// 1.
int Check(HWND page, SheetContext* context, WORD kind, WORD value, const ConflictSettings& settings) {
  context->conflictChange = ConflictChange{kind, value}.Packed();
  return CheckSettingConflict(page, context, settings);
}

void OnPaperChange(HWND page, SheetContext* context) {
  vdcore::DRIVER_DEVMODE& dm = *context->working;
  const LPARAM data = SelectedData(page, kSetupPaper);
  if (data < 0) return;
  const SHORT code = static_cast<SHORT>(data);
  ConflictSettings settings = ConflictSettingsOf(dm);
  settings.paper = code;
  if (code >= kFirstUserPaperCode) {
    // With duplicate codes the last matching user paper's size wins.
    for (const UserPaper& paper : UserPapers()) {
      if (paper.code != code) continue;
      settings.width = paper.width;
      settings.length = paper.length;
    }
  }
  // On refusal the paper list is rebuilt from the unchanged DEVMODE, so the combo shows the old
  // paper again.
  if (Check(page, context, kChangePaper, static_cast<WORD>(code), settings) == 2) {
    FillPaperList(page, context);
    return;
  }
  const vdcore::DevmodeModel view = View(context);
  const vdcore::ModelFacts facts(view);
  if (IsCustomOrFree(code)) {
    // The free-size dialog writes wCustomWidth and wCustomLength into the working DEVMODE on OK,
    // so the old values are saved here to restore if the second check refuses.
    const SHORT oldWidth = dm.dmPrivate.wCustomWidth;
    const SHORT oldLength = dm.dmPrivate.wCustomLength;
    const SHORT oldKind = dm.dmPrivate.wUserDefPaper;
    // The wide template is used only for the custom code when the model also lists the
    // user-defined paper.
    const UINT dialog =
        code == kPaperCustom && facts.IsListed(kPaperUserDefined) ? kFreeSizeWideTemplate : kFreeSizeTemplate;
    const INT_PTR answer = LanguageDialogBox(context->self, context->dialogs, dialog, page, DialogDm_FreeSize,
                                             reinterpret_cast<LPARAM>(context));
    if (answer != IDOK) {
      FillPaperList(page, context);
      return;
    }
    // The size is checked a second time with the dimensions typed in the dialog, since the first
    // check could not know them.
    dm.dmPrivate.wPaperKind = dm.dmPrivate.wUserDefPaper;
    ConflictSettings sized = ConflictSettingsOf(dm);
    sized.paper = code;
    sized.width = dm.dmPrivate.wCustomWidth;
    sized.length = dm.dmPrivate.wCustomLength;
    if (Check(page, context, kChangePaper, static_cast<WORD>(code), sized) == 2) {
      dm.dmPrivate.wCustomWidth = oldWidth;
      dm.dmPrivate.wCustomLength = oldLength;
      dm.dmPrivate.wUserDefPaper = oldKind;
      dm.dmPrivate.wPaperKind = oldKind;
      FillPaperList(page, context);
      return;
    }
    dm.dmPublic.dmPaperWidth = dm.dmPrivate.wCustomWidth;
    dm.dmPublic.dmPaperLength = dm.dmPrivate.wCustomLength;
  } else if (code >= kFirstUserPaperCode) {
    for (const UserPaper& paper : UserPapers()) {
      if (paper.code != code) continue;
      dm.dmPublic.dmPaperWidth = paper.width;
      dm.dmPublic.dmPaperLength = paper.length;
      // Same last-match rule as above for duplicate user paper codes.
      dm.dmPrivate.wUserDefPaper = paper.kind;
    }
  } else {
    dm.dmPublic.dmPaperWidth = facts.PaperWidth(code);
    dm.dmPublic.dmPaperLength = facts.PaperLength(code);
    dm.dmPrivate.wUserDefPaper = 0;
  }
  dm.dmPublic.dmPaperSize = code;
  // Only the custom code keeps DM_PAPERLENGTH and DM_PAPERWIDTH set; free size, user papers and
  // table papers clear them.
  if (code == kPaperCustom) {
    dm.dmPublic.dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
  } else {
    dm.dmPublic.dmFields &= ~static_cast<DWORD>(DM_PAPERLENGTH | DM_PAPERWIDTH);
  }
  Refresh(page, context);
  Changed(page, context);
}

// Reached from the source combo and from a click on a tray picture region, which passes the source
// at that region's position.
void OnSourceChange(HWND page, SheetContext* context, SHORT source) {
  vdcore::DRIVER_DEVMODE& dm = *context->working;
  ConflictSettings settings = ConflictSettingsOf(dm);
  settings.source = source;
  // On refusal the source list and the tray picture are both rebuilt, so neither shows the refused
  // source.
  if (Check(page, context, kChangeSource, static_cast<WORD>(source), settings) == 2) {
    FillSourceList(page, context);
    FillTrayPicture(page, context);
    return;
  }
  dm.dmPublic.dmDefaultSource = source;
  Refresh(page, context);
  Changed(page, context);
}

void OnMediaChange(HWND page, SheetContext* context) {
  vdcore::DRIVER_DEVMODE& dm = *context->working;
  const LPARAM data = SelectedData(page, kSetupMedia);
  if (data < 0) return;
  const SHORT code = static_cast<SHORT>(data);
  ConflictSettings settings = ConflictSettingsOf(dm);
  settings.media = code;
  if (Check(page, context, kChangeMedia, static_cast<WORD>(code), settings) == 2) {
    FillMediaList(page, context);
    return;
  }
  // The chosen code goes into both nibbles. For example, code 3 is stored as 0x33, so
  // FillMediaList finds it whichever nibble the paper uses.
  dm.dmPrivate.wMediaType = static_cast<WORD>((code & 0xF) | ((code & 0xF) << 4));
  Refresh(page, context);
  Changed(page, context);
}

void OnDuplexChange(HWND page, SheetContext* context) {
  vdcore::DRIVER_DEVMODE& dm = *context->working;
  const LPARAM data = SelectedData(page, kSetupDuplex);
  if (data < 0) return;
  const SHORT duplex = static_cast<SHORT>(data);
  ConflictSettings settings = ConflictSettingsOf(dm);
  settings.duplex = duplex;
  if (Check(page, context, kChangeDuplex, static_cast<WORD>(duplex), settings) == 2) {
    FillDuplex(page, context);
    return;
  }
  dm.dmPublic.dmDuplex = duplex;
  vdcore::DEVMODE_PRIVATE& p = dm.dmPrivate;
  // Band areas are swapped to match the new duplex value, and wBandArea_Nup is set to the same
  // number. Duplex 2 turns 18 or 20 into 17; duplex 3 turns 17 or 19 into 18.
  if (duplex == 2 && (p.wBandArea == 18 || p.wBandArea == 20)) p.wBandArea = p.wBandArea_Nup = 17;
  if (duplex == 3 && (p.wBandArea == 17 || p.wBandArea == 19)) p.wBandArea = p.wBandArea_Nup = 18;
  Refresh(page, context);
  Changed(page, context);
}

bool PrintsDirectOrRaw(SheetContext* context) {
  return (context->printerAttributes & (PRINTER_ATTRIBUTE_DIRECT | PRINTER_ATTRIBUTE_RAW_ONLY)) != 0;
}

void OnLayoutChange(HWND page, SheetContext* context) {
  const LPARAM data = SelectedData(page, kSetupLayout);
  if (data < 0) return;
  const size_t entry = static_cast<size_t>(data);
  vdcore::DRIVER_DEVMODE& dm = *context->working;
  // Only entries 1 and 2 are checked. They are refused with a warning on a printer with the direct
  // or raw-only attribute, then go through the conflict check as a booklet or a poster change.
  if (entry == 1 || entry == 2) {
    if (PrintsDirectOrRaw(context)) {
      const std::u16string caption = LanguageString(context->strings, kWarningCaption);
      const std::u16string text = LanguageString(context->strings, kDirectPrinterWarning);
      MessageBoxW(page, text.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
      // Refilling the list reselects the entry that matches the unchanged DEVMODE.
      FillLayoutList(page, context);
      return;
    }
    ConflictSettings settings = ConflictSettingsOf(dm);
    settings.layout = static_cast<INT>(entry);
    const WORD kind = entry == 1 ? kChangeBooklet : kChangePoster;
    if (Check(page, context, kind, static_cast<WORD>(entry), settings) == 2) {
      FillLayoutList(page, context);
      return;
    }
  }
  ApplyLayoutEntry(entry, &dm);
  Refresh(page, context);
  Changed(page, context);
}

// The page's defaults from the printer's default DEVMODE (a chosen saved setting's while there
// is one), after a check of the default paper.
void OnDefaults(HWND page, SheetContext* context) {
  vdcore::DRIVER_DEVMODE& dm = *context->working;
  // A copy; only the page's own fields below are taken from it.
  const vdcore::DRIVER_DEVMODE d = PageDefaults(context);
  ConflictSettings settings = ConflictSettingsOf(dm);
  settings.paper = d.dmPublic.dmPaperSize;
  settings.fitToPage = false;
  settings.width = d.dmPrivate.wCustomWidth;
  settings.length = d.dmPrivate.wCustomLength;
  settings.source = d.dmPublic.dmDefaultSource;
  settings.media = 0;
  // Any result other than 1 leaves the DEVMODE untouched.
  if (Check(page, context, kChangePaper, static_cast<WORD>(d.dmPublic.dmPaperSize), settings) != 1) return;
  RefreshUserPaperTable();
  vdcore::DEVMODE_PRIVATE& p = dm.dmPrivate;
  const vdcore::DEVMODE_PRIVATE& q = d.dmPrivate;
  dm.dmPublic.dmPaperSize = d.dmPublic.dmPaperSize;
  dm.dmPublic.dmPaperWidth = d.dmPublic.dmPaperWidth;
  dm.dmPublic.dmPaperLength = d.dmPublic.dmPaperLength;
  // Takes only the paper length and width bits from the defaults and keeps every other field bit
  // as it was.
  dm.dmPublic.dmFields = (dm.dmPublic.dmFields & ~static_cast<DWORD>(DM_PAPERLENGTH | DM_PAPERWIDTH)) |
                         (d.dmPublic.dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH));
  p.wCustomWidth = q.wCustomWidth;
  p.wCustomLength = q.wCustomLength;
  dm.dmPublic.dmDefaultSource = d.dmPublic.dmDefaultSource;
  // The default's low nibble goes into both nibbles, as OnMediaChange stores a chosen code.
  p.wMediaType = static_cast<WORD>((q.wMediaType & 0xF) | ((q.wMediaType & 0xF) << 4));
  const bool duplexUnit = DuplexUnitInstalled(dm);
  // Finishing mode 1 becomes 0 without the duplex unit bit, matching the layout list, which offers
  // entry 1 only with that unit.
  p.dwFinishingMode = (q.dwFinishingMode == 1 && !duplexUnit) ? 0 : q.dwFinishingMode;
  p.dwMultiPage = q.dwMultiPage;
  p.dwNupPages = q.dwNupPages;
  p.dwNupColumns = q.dwNupColumns;
  p.dwNupRows = q.dwNupRows;
  p.dwPageOrder = q.dwPageOrder;
  p.dwPageBorder = q.dwPageBorder;
  p.dwBookletFlags = q.dwBookletFlags;
  p.dwPosterTiles = q.dwPosterTiles;
  p.dwPosterColumns = q.dwPosterColumns;
  p.dwPosterRows = q.dwPosterRows;
  p.dwPosterFlags = q.dwPosterFlags;
  p.wBandArea = q.wBandArea;
  p.wBandArea_Nup = q.wBandArea_Nup;
  p.wBandArea_BookLet = q.wBandArea_BookLet;
  p.wBandWidth = q.wBandWidth;
  p.wBandWidth_Nup = q.wBandWidth_Nup;
  p.wBandWidth_BookLet = q.wBandWidth_BookLet;
  // Without the duplex unit, duplex falls back to 1 whatever the defaults hold.
  dm.dmPublic.dmDuplex = duplexUnit ? d.dmPublic.dmDuplex : 1;
  Refresh(page, context);
  Changed(page, context);
}

void Restrict(HWND page, SheetContext* context) {
  if (context->mayChange) return;
  // Disables every listed control when the person may not change settings; with the right, it
  // leaves them as the fills set them.
  for (int id : kPermissionControls) EnableControl(page, id, false);
}

INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitialiseDialog(dialog, reinterpret_cast<SheetContext*>(lParam), nullptr);
      return TRUE;
    case WM_COMMAND:
      // Both OK and Cancel close the box with IDOK; the caller ignores the result.
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

INT_PTR CALLBACK SetupDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  SheetContext* context = PageContext(page);
  switch (message) {
    case WM_INITDIALOG: {
      const auto* record = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
      // The context arrives in the property sheet page's lParam; a null record leaves it null, and
      // the WM_COMMAND and WM_CHILDACTIVATE handlers then return FALSE.
      context = record ? reinterpret_cast<SheetContext*>(record->lParam) : nullptr;
      InitialisePage(page, context, kSetupTraits);
      // The per-window state is allocated here and owned by the window until WM_DESTROY.
      SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(new SetupState));
      return TRUE;
    }
    case WM_CHILDACTIVATE:
      if (!context) return FALSE;
      // Every activation rebuilds the driver-setting combo and all lists, so changes made on other
      // pages show here. The setting combo comes first so a changed setting is marked before the
      // other controls fill.
      FillDriverSetting(page, context);
      if (CheckSettingAtActivation(context)) ShowDriverSetting(page, context);
      Refresh(page, context);
      SetPicture(page, kSetupPrinterPicture, &StateOf(page)->printerPicture, context, kPrinterPicture);
      Restrict(page, context);
      return TRUE;
    case WM_DESTROY:
      // Frees each loaded bitmap and the state, then clears the pointer so a late StateOf returns
      // null. The message returns before the common handler.
      if (SetupState* state = StateOf(page)) {
        for (HBITMAP bitmap : {state->duplexPicture, state->printerPicture, state->trayPicture}) {
          if (bitmap) vdplatform::FreeResourceBitmap(bitmap);
        }
        delete state;
        SetWindowLongPtrW(page, DWLP_USER, 0);
      }
      return FALSE;
    case WM_COMMAND: {
      if (!context) return FALSE;
      const int id = LOWORD(wParam);
      const WORD code = HIWORD(wParam);
      if (code == CBN_SELCHANGE) {
        switch (id) {
          case kSetupPaper:
            OnPaperChange(page, context);
            return TRUE;
          case kSetupSource: {
            const LPARAM data = SelectedData(page, kSetupSource);
            if (data >= 0) OnSourceChange(page, context, static_cast<SHORT>(data));
            return TRUE;
          }
          case kSetupMedia:
            OnMediaChange(page, context);
            return TRUE;
          case kSetupDuplex:
            OnDuplexChange(page, context);
            return TRUE;
          case kSetupLayout:
            OnLayoutChange(page, context);
            return TRUE;
          case kSetupDriverSetting:
            OnChooseSetting(page, context);
            return TRUE;
          default:
            break;
        }
      }
      // The region index is a position in SetupSourceEntries; a region outside that list is
      // ignored.
      if (id == kSetupTrayPicture && code == kRegionSelected) {
        const LRESULT region = SendDlgItemMessageW(page, kSetupTrayPicture, RPM_GETSELECTION, 0, 0);
        const std::vector<SHORT> sources = SetupSourceEntries(context);
        if (region >= 0 && static_cast<size_t>(region) < sources.size()) {
          OnSourceChange(page, context, sources[static_cast<size_t>(region)]);
        }
        return TRUE;
      }
      if (code == BN_CLICKED && id == kSetupDefaults) {
        OnDefaults(page, context);
        return TRUE;
      }
      if (code == BN_CLICKED && id == kSetupSaveSetting) {
        OnSaveSetting(page, context);
        return TRUE;
      }
      if (code == BN_CLICKED && id == kSetupDeleteSetting) {
        OnDeleteSetting(page, context);
        return TRUE;
      }
      if (code == BN_CLICKED && id == kSetupLayoutOptions) {
        // On OK the dialog has changed the working DEVMODE, so the page is refilled and marked
        // changed; on cancel nothing is touched.
        if (LanguageDialogBox(context->self, context->dialogs, kLayoutOptionsTemplate, page, LayoutOptionsDlgProc,
                              reinterpret_cast<LPARAM>(context)) == IDOK) {
          Refresh(page, context);
          Changed(page, context);
        }
        return TRUE;
      }
      if (code == BN_CLICKED && id == kSetupFeedOptions) {
        if (LanguageDialogBox(context->self, context->dialogs, kFeedOptionsTemplate, page, FeedOptionsDlgProc,
                              reinterpret_cast<LPARAM>(context)) == IDOK) {
          Refresh(page, context);
          Changed(page, context);
        }
        return TRUE;
      }
      if (code == BN_CLICKED && id == kSetupAbout) {
        LanguageDialogBox(context->self, context->dialogs, kAboutTemplate, page, AboutDlgProc,
                          reinterpret_cast<LPARAM>(context));
        return TRUE;
      }
      break;
    }
    default:
      break;
  }
  // Messages not handled above go to the shared page handler, whose result is returned only when
  // it reports handling the message.
  INT_PTR result = FALSE;
  if (HandleCommonPageMessage(page, message, wParam, lParam, kSetupTraits, &result)) return result;
  return FALSE;
}

namespace {

// Millimetres as a person types them ("210" or "210.5") in 0.1 mm; -1 when not a size.
int ParseTenths(const std::u16string& text) {
  // The value is counted in the typed digits. decimals stays -1 until a point is seen, then counts
  // the digits after it.
  int value = 0;
  int decimals = -1;
  bool digits = false;
  for (char16_t c : text) {
    if (c == u' ') continue;
    // Only the first point is accepted; a second point fails the digit test and gives -1.
    if (c == u'.' && decimals < 0) {
      decimals = 0;
      continue;
    }
    // One decimal digit at most, and the value may not exceed 100000 before another digit. For
    // example, "210.55" gives -1 at its last digit.
    if (c < u'0' || c > u'9' || decimals >= 1 || value > 100000) return -1;
    value = value * 10 + (c - u'0');
    digits = true;
    if (decimals >= 0) ++decimals;
  }
  if (!digits) return -1;
  // Whole millimetres are scaled to tenths. For example, "210" gives 2100, "210.5" gives 2105 and
  // "210." also gives 2100.
  return decimals == 1 ? value : value * 10;
}

std::u16string ItemText(HWND dialog, int id) {
  WCHAR text[32] = {};
  // At most 31 characters are read; longer text is cut off before parsing.
  GetDlgItemTextW(dialog, id, text, 32);
  return std::u16string(text);
}

}  // namespace

INT_PTR CALLBACK DialogDm_FreeSize(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* context = reinterpret_cast<SheetContext*>(lParam);
      InitialiseDialog(dialog, context, nullptr);
      const vdcore::DEVMODE_PRIVATE& p = *context->workingPrivate;
      // The fields start from the working DEVMODE's custom size, shown in tenths of a millimetre
      // through TenthsOfMmText.
      SetDlgItemTextW(dialog, kFreeSizeWidth, TenthsOfMmText(p.wCustomWidth).c_str());
      SetDlgItemTextW(dialog, kFreeSizeLength, TenthsOfMmText(p.wCustomLength).c_str());
      SetDlgItemTextW(dialog, kFreeSizeUnit, UnitLabel().c_str());
      return TRUE;
    }
    case WM_COMMAND: {
      SheetContext* context = PageContext(dialog);
      if (LOWORD(wParam) == IDOK && context) {
        const int width = ParseTenths(ItemText(dialog, kFreeSizeWidth));
        const int length = ParseTenths(ItemText(dialog, kFreeSizeLength));
        // Each size must be from 1 to 0x7FFF tenths so it fits the SHORT fields; bad input returns
        // without ending the dialog.
        if (width <= 0 || length <= 0 || width > 0x7FFF || length > 0x7FFF) return TRUE;  // stays open
        // Writes straight into the working DEVMODE; OnPaperChange saved the old values first and
        // restores them if the size is refused.
        context->workingPrivate->wCustomWidth = static_cast<SHORT>(width);
        context->workingPrivate->wCustomLength = static_cast<SHORT>(length);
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
