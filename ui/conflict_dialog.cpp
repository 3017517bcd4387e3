// The conflict dialog and the check as the pages call it.
#include "ui/conflict_dialog.h"

#include <vector>

#include "core/data_cache.h"
#include "platform/resources/resources.h"
#include "platform/user/common_controls.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/resource_images.h"
#include "platform/user/controls.h"
#include "ui/display_names.h"
#include "ui/language_resources.h"
#include "ui/page_conventions.h"
#include "ui/user_papers.h"

namespace vdui {
namespace {

// Label strings of the settings a fix may change.
struct SettingLabel {
  FixedSetting setting;
  UINT label;
};
// FixLabel searches this table linearly, and a setting not in it gets an empty label. KindLabel
// maps change kinds to the same string ids.
constexpr SettingLabel kSettingLabels[] = {
    // setting, label string
    {FixedSetting::kPaper, 9204},  {FixedSetting::kFitTarget, 9210},    {FixedSetting::kSource, 9205},
    {FixedSetting::kMedia, 9206},  {FixedSetting::kDuplex, 9207},       {FixedSetting::kOutputBin, 9208},
    {FixedSetting::kLayout, 9209}, {FixedSetting::kLongEdgeFeed, 9212}, {FixedSetting::kFinishing, 9213},
};
// The label of the changed setting, by kind.
UINT KindLabel(WORD kind) {
  // No change kind maps to the fit-target label 9210, and every unlisted kind falls to the
  // default.
  switch (kind) {
    case kChangePaper:
      return 9204;
    case kChangeSource:
      return 9205;
    case kChangeMedia:
      return 9206;
    case kChangeDuplex:
      return 9207;
    case kChangeOutputBin:
      return 9208;
    case kChangeLongEdgeFeed:
      return 9212;
    case kChangeFinishing:
      return 9213;
    default:
      return 9209;  // booklet and poster: the layout
  }
}
// CheckSettingConflict loads this message and replaces its first %s with the KindLabel string.
constexpr UINT kConflictMessage = 9200;  // "... %s ..."
constexpr UINT kConflictIconId = 294;
constexpr UINT kStringOff = 9300;
constexpr UINT kStringOn = 9301;
// Each of these is the first id of a run of consecutive strings. FixValueText adds an index
// derived from the value.
constexpr UINT kFirstDuplexString = 4700;
constexpr UINT kFirstLayoutString = 4600;
constexpr UINT kFirstBinString = 5400;
constexpr UINT kColumnTitles[3] = {9201, 9202, 9203};  // setting, current, new

// Its address is passed as the WM_INITDIALOG lParam. It and the fixes it points to live on
// CheckSettingConflict's stack, so they stay valid only while the modal dialog runs.
struct DialogData {
  SheetContext* context;
  std::u16string text;
  const std::vector<ConflictFix>* fixes;
};

// Inserts a report column at index. title only needs to live until SendMessageW returns.
void AddColumn(HWND list, int index, int width, const std::u16string& title) {
  LVCOLUMNW column = {};
  column.mask = LVCF_WIDTH | LVCF_SUBITEM | LVCF_TEXT;
  column.cx = width;
  column.pszText = const_cast<LPWSTR>(title.c_str());
  column.iSubItem = index;
  SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
}

// Column 0 inserts a new row at index row, and the other columns set subitem text on that row. So
// each row's column 0 must be written first, as ConflictDlgProc does.
void SetCell(HWND list, int row, int column, const std::u16string& text) {
  LVITEMW item = {};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.iSubItem = column;
  item.pszText = const_cast<LPWSTR>(text.c_str());
  if (column == 0) {
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  } else {
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  }
}

// On WM_INITDIALOG it fills the message, the icon and the fix list. It ends the dialog on OK or
// Cancel, and on WM_DESTROY it destroys the icon held by the icon control.
INT_PTR CALLBACK ConflictDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* data = reinterpret_cast<DialogData*>(lParam);
      InitialiseDialog(dialog, data->context, nullptr);
      SetDlgItemTextW(dialog, kConflictText, data->text.c_str());
      if (const HICON icon = LoadIconW(data->context->dialogs, MAKEINTRESOURCEW(kConflictIconId))) {
        SendDlgItemMessageW(dialog, kConflictIcon, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
      }
      const HWND list = GetDlgItem(dialog, kConflictList);
      for (int column = 0; column < 3; ++column) {
        AddColumn(list, column, 110, LanguageString(data->context->strings, kColumnTitles[column]));
      }
      // One row per fix, in list order: its label, the working DEVMODE's current value and the
      // value the fix sets. Both values are formatted by FixValueText.
      int row = 0;
      for (const ConflictFix& fix : *data->fixes) {
        SetCell(list, row, 0, FixLabel(data->context, fix.setting));
        SetCell(list, row, 1, FixValueText(data->context, fix.setting, CurrentFixValue(data->context, fix.setting)));
        SetCell(list, row, 2, FixValueText(data->context, fix.setting, fix.value));
        ++row;
      }
      return TRUE;
    }
    case WM_COMMAND:
      // The button id becomes the dialog result, which CheckSettingConflict compares with IDOK.
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      if (const auto icon = reinterpret_cast<HICON>(SendDlgItemMessageW(dialog, kConflictIcon, STM_GETICON, 0, 0))) {
        DestroyIcon(icon);
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// Replaces only the first %s, and a format without one comes back unchanged. For example, "A %s B
// %s" with "Paper" gives "A Paper B %s".
std::u16string Replace(std::u16string format, const std::u16string& value) {
  const size_t at = format.find(u"%s");
  if (at == std::u16string::npos) return format;
  return format.replace(at, 2, value);
}

}  // namespace

// Codes at or above kFirstUserPaperCode are looked up among the user papers first. A code with no
// matching user paper falls through to the model's papers. The name comes from the record's index
// in the library paper table, so the record pointer must point into LibraryPaperTable().Papers. An
// unknown code gives an empty name.
std::u16string PaperName(SheetContext* context, SHORT code) {
  if (code >= kFirstUserPaperCode) {
    for (const UserPaper& paper : UserPapers()) {
      if (paper.code == code) return UserPaperDisplayName(paper);
    }
  }
  const vdcore::DevmodeModel view = SheetModel(context);
  const vdcore::ModelFacts facts(view);
  const vdcore::PAPER_RECORD* record = facts.Paper(code);
  if (!record) return {};
  const vdcore::GLOBAL_PAPER_TABLE& table = vdcore::LibraryPaperTable();
  return PaperDisplayName(static_cast<size_t>(record - table.Papers), table);
}

std::u16string FixLabel(SheetContext* context, FixedSetting setting) {
  for (const SettingLabel& row : kSettingLabels) {
    if (row.setting == setting) return LanguageString(context->strings, row.label);
  }
  return {};
}

// Reads the value a fix would replace from the working DEVMODE. For the paper, the fit target is
// used when bit 0 of dwFitPageFlags is set, otherwise dmPaperSize.
LONG CurrentFixValue(SheetContext* context, FixedSetting setting) {
  const vdcore::DRIVER_DEVMODE& dm = *context->working;
  switch (setting) {
    case FixedSetting::kPaper:
      return (dm.dmPrivate.dwFitPageFlags & 1) ? static_cast<LONG>(dm.dmPrivate.dwFitPaperSize)
                                               : dm.dmPublic.dmPaperSize;
    case FixedSetting::kFitTarget:
      return static_cast<LONG>(dm.dmPrivate.dwFitPaperSize);
    case FixedSetting::kSource:
      return dm.dmPublic.dmDefaultSource;
    case FixedSetting::kMedia:
      // Only the low four bits of wMediaType count as the media.
      return dm.dmPrivate.wMediaType & 0xF;
    case FixedSetting::kDuplex:
      return dm.dmPublic.dmDuplex;
    case FixedSetting::kOutputBin:
      return dm.dmPrivate.wOutputBin;
    case FixedSetting::kLayout:
      return dm.dmPrivate.dwFinishingMode;
    case FixedSetting::kLongEdgeFeed:
      return dm.dmPrivate.wPaperFlags;
    case FixedSetting::kFinishing:
      return static_cast<LONG>(dm.dmPrivate.dwFinishing);
  }
  // Reached only for a value outside the FixedSetting enumerators.
  return 0;
}

std::u16string FixValueText(SheetContext* context, FixedSetting setting, LONG value) {
  HMODULE strings = context->strings;
  switch (setting) {
    case FixedSetting::kPaper:
    case FixedSetting::kFitTarget:
      return PaperName(context, static_cast<SHORT>(value));
    case FixedSetting::kSource:
      return SourceDisplayName(static_cast<SHORT>(value));
    case FixedSetting::kMedia:
      return MediaDisplayName(static_cast<SHORT>(value));
    case FixedSetting::kDuplex:
      // Duplex 1 to 3 gives strings 4700 to 4702, and any other value shows 4700. For example, 2
      // gives 4701.
      return LanguageString(strings, kFirstDuplexString + static_cast<UINT>(value >= 1 && value <= 3 ? value - 1 : 0));
    case FixedSetting::kOutputBin: {
      // Bins 0, 1, 17 and 18 map to indices 0 to 3, and every other bin to 4. For example, bin 17
      // shows string 5402.
      const UINT index = value == 0 ? 0 : value == 1 ? 1 : value == 17 ? 2 : value == 18 ? 3 : 4;
      return LanguageString(strings, kFirstBinString + index);
    }
    case FixedSetting::kLayout:
      // A layout fix always goes to the normal layout; the current value names its mode.
      return LanguageString(strings, kFirstLayoutString + static_cast<UINT>(value == 1 || value == 2 ? value : 0));
    case FixedSetting::kLongEdgeFeed:
      // CurrentFixValue returns the whole wPaperFlags word, and only bit 0x2 decides on or off
      // here.
      return LanguageString(strings, (value & 0x2) ? kStringOn : kStringOff);
    case FixedSetting::kFinishing:
      return LanguageString(strings, value ? kStringOn : kStringOff);
  }
  return {};
}

// Returns 1 when there is no conflict, or when the user accepted the fixes, which are then applied
// to the working DEVMODE. Returns 2 for a null context or a cancelled dialog, with nothing
// applied.
int CheckSettingConflict(HWND owner, SheetContext* context, const ConflictSettings& settings) {
  if (!context) return 2;
  const vdcore::DevmodeModel view = SheetModel(context);
  const vdcore::ModelFacts facts(view);
  const ConflictChange change = ConflictChange::Unpack(context->conflictChange);
  const DWORD mask = SettingConflictMask(facts, TrayClassOf(facts), settings, change);
  if (mask == 0) return 1;
  // The mask is stored before the dialog runs, so it stays on the context even when the user
  // cancels.
  context->conflictMask = mask;
  // The dialog shows this same vector and ApplyConflictFixes applies it, so the user accepts
  // exactly the changes that are made.
  const std::vector<ConflictFix> fixes = SettingConflictFixes(facts, mask, change, settings);
  DialogData data{context,
                  Replace(LanguageString(context->strings, kConflictMessage),
                          LanguageString(context->strings, KindLabel(change.kind))),
                  &fixes};
  // Modal: the call returns only after EndDialog, so data and fixes on this frame outlive the
  // dialog.
  const INT_PTR answer = LanguageDialogBox(context->self, context->dialogs, kConflictDialogTemplate, owner,
                                           ConflictDlgProc, reinterpret_cast<LPARAM>(&data));
  if (answer != IDOK) return 2;
  ApplyConflictFixes(facts, fixes, context->working);
  return 1;
}

}  // namespace vdui
