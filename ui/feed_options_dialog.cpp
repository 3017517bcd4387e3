// The paper-feed options dialog: its lists, the cover controls, the long-edge feed check, OK's
// paper check with the target's size, the defaults and Cancel's restore.
#include "ui/feed_options_dialog.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/data_cache.h"
#include "core/devmode_defaults.h"
#include "core/devmode_model.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "ui/conflict_dialog.h"
#include "ui/display_names.h"
#include "ui/language_resources.h"
#include "ui/page_conventions.h"
#include "ui/printer_devmode.h"
#include "ui/setting_conflict.h"
#include "ui/setup_page.h"
#include "ui/user_papers.h"

namespace vdui {
namespace {

using vdcore::kPaperCustom;
using vdcore::kPaperFreeSize;
using vdcore::kPaperUserDefined;

// The title's string id in the language resources; each kFeedTexts row pairs a control id with a
// string id, and the list ends at the {-1, 0} row, which InitialiseDialog reads at WM_INITDIALOG.
constexpr UINT kFeedTitle = 9701;
constexpr ControlText kFeedTexts[] = {
    // control, string
    {kFeedFitToPage, 9702},
    {kFeedTargetLabel, 9703},
    {kFeedCover, 9704},
    {kFeedCoverSourceLabel, 9705},
    {kFeedCoverMediaLabel, 9706},
    {kFeedAutoTray, 9707},
    {kFeedSizeCheck, 9708},
    {kFeedManualMultipurpose, 9709},
    {kFeedLongEdge, 9710},
    {kFeedTraySize, 9711},
    {kFeedUserPapers, 9712},
    {kFeedDefaults, 4010},
    {-1, 0},
};

constexpr DWORD kPaperFitFlag = 0x200;     // paper capability: never a fit target
constexpr DWORD kPaperDuplexFlag = 0x100;  // paper capability: may be duplexed
// Bit of dwFitPageFlags that turns fitting on; it also decides whether the target list is enabled.
constexpr DWORD kFitOn = 0x1;
// OnOk sets this bit when SpecialTarget accepts the chosen target and clears it otherwise.
constexpr DWORD kFitSpecialTarget = 0x10;
// Bits of wPaperFlags; OnOk rewrites only the size-check and tray-size bits, while the long-edge
// bit changes only in OnLongEdgeFeed or OnDefaults.
constexpr WORD kSizeCheck = 0x1, kLongEdgeFeed = 0x2, kTraySize = 0x4;
// Targets whose size the printer treats as special.
constexpr SHORT kSpecialTargets[] = {73, 74, 91, kPaperUserDefined, 271};
// Cover sources the cover list leaves out.
constexpr SHORT kFirstNoCoverSource = 513, kLastNoCoverSource = 516;

// The fields the dialog edits, as they were when it opened.
struct FeedFields {
  DWORD fitFlags;
  DWORD fitPaper;
  SHORT fitWidth, fitLength;
  SHORT cover, coverSource;
  WORD coverMedia;
  SHORT autoTray;
  WORD paperFlags;
  SHORT manualMultipurpose;

  // OnDefaults uses Of and Into to copy just these ten fields from a built default DEVMODE, so
  // every other private setting stays as the user left it.
  static FeedFields Of(const vdcore::DEVMODE_PRIVATE& p) {
    return {p.dwFitPageFlags, p.dwFitPaperSize,   p.wFitPaperWidth, p.wFitPaperLength, p.wCoverPrint,
            p.wSourceCover,   p.wCoverPrintThick, p.wAutoTray,      p.wPaperFlags,     p.wMPFisManual};
  }
  void Into(vdcore::DEVMODE_PRIVATE* p) const {
    p->dwFitPageFlags = fitFlags;
    p->dwFitPaperSize = fitPaper;
    p->wFitPaperWidth = fitWidth;
    p->wFitPaperLength = fitLength;
    p->wCoverPrint = cover;
    p->wSourceCover = coverSource;
    p->wCoverPrintThick = coverMedia;
    p->wAutoTray = autoTray;
    p->wPaperFlags = paperFlags;
    p->wMPFisManual = manualMultipurpose;
  }
};

// Cancel puts back the whole DEVMODE, so that fixes a long-edge feed check wrote into other
// settings go too.
struct FeedState {
  SheetContext* context;
  // A full copy of the working DEVMODE, taken at WM_INITDIALOG and written back by Cancel.
  vdcore::DRIVER_DEVMODE opened;
};

// Returns null before WM_INITDIALOG stores the state and after WM_DESTROY clears it.
FeedState* StateOf(HWND dialog) { return reinterpret_cast<FeedState*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

void AddItem(HWND dialog, int id, const std::u16string& text, LPARAM data) {
  // A negative index means the add failed, so the item gets no data.
  const LRESULT index = SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  if (index >= 0) SendDlgItemMessageW(dialog, id, CB_SETITEMDATA, static_cast<WPARAM>(index), data);
}
// Returns -1 when nothing is selected; callers treat that as keep the stored value.
LPARAM SelectedData(HWND dialog, int id) {
  const LRESULT index = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
  if (index < 0) return -1;
  return SendDlgItemMessageW(dialog, id, CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
}
// Selects the item whose data matches, and the last match wins; with no match the first item is
// chosen, and an empty list gets -1, which clears the selection.
void SelectData(HWND dialog, int id, LPARAM data) {
  const LRESULT count = SendDlgItemMessageW(dialog, id, CB_GETCOUNT, 0, 0);
  LRESULT chosen = count > 0 ? 0 : -1;
  for (LRESULT i = 0; i < count; ++i) {
    if (SendDlgItemMessageW(dialog, id, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == data) chosen = i;
  }
  SendDlgItemMessageW(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}
bool IsChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void SetCheck(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
void Show(HWND dialog, int id, bool shown) {
  if (const HWND control = GetDlgItem(dialog, id)) ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
}

// Width and length of a paper code in 0.1 mm: the custom size, a table row or a user paper.
void SizeOf(SheetContext* context, SHORT code, SHORT* width, SHORT* length) {
  const vdcore::DEVMODE_PRIVATE& p = *context->workingPrivate;
  // All three custom codes share the one custom size in the working settings.
  if (code == kPaperCustom || code == kPaperFreeSize || code == kPaperUserDefined) {
    *width = p.wCustomWidth;
    *length = p.wCustomLength;
    return;
  }
  // Codes below kFirstUserPaperCode come from the model's paper table; higher codes are looked up
  // in the user papers, and if none matches the outputs are left as they were (OnOk starts them at
  // 0 by 0).
  if (code < kFirstUserPaperCode) {
    const vdcore::DevmodeModel view = SheetModel(context);
    const vdcore::ModelFacts facts(view);
    *width = facts.PaperWidth(code);
    *length = facts.PaperLength(code);
    return;
  }
  for (const UserPaper& paper : UserPapers()) {
    if (paper.code != code) continue;
    *width = paper.width;
    *length = paper.length;
  }
}

// True for the listed codes, for the custom code when wPaperKind is set, and for a user paper
// whose kind is nonzero; every other code is false.
bool SpecialTarget(SheetContext* context, SHORT code) {
  if (std::find(std::begin(kSpecialTargets), std::end(kSpecialTargets), code) != std::end(kSpecialTargets)) {
    return true;
  }
  if (code == kPaperCustom) return context->workingPrivate->wPaperKind != 0;
  if (code >= kFirstUserPaperCode) {
    for (const UserPaper& paper : UserPapers()) {
      if (paper.code == code) return paper.kind != 0;
    }
  }
  return false;
}

void ShowCoverControls(HWND dialog) {
  // The cover controls are hidden rather than disabled, so OnOk still reads their selections when
  // the cover box is off.
  const bool on = IsChecked(dialog, kFeedCover);
  for (int id : {kFeedCoverSourceLabel, kFeedCoverSource, kFeedCoverMediaLabel, kFeedCoverMedia}) Show(dialog, id, on);
}

void FillLists(HWND dialog, SheetContext* context) {
  const vdcore::DRIVER_DEVMODE& dm = *context->working;
  const vdcore::DEVMODE_PRIVATE& p = dm.dmPrivate;
  SendDlgItemMessageW(dialog, kFeedTarget, CB_RESETCONTENT, 0, 0);
  // Each target item reads as the job's paper name, an arrow, then the target's name, and carries
  // the target code as its data.
  const std::u16string current = PaperName(context, dm.dmPublic.dmPaperSize) + u" -> ";
  for (SHORT code : FitTargetPapers(context)) AddItem(dialog, kFeedTarget, current + PaperName(context, code), code);
  // The stored fit paper is cut to SHORT to match the codes stored as item data.
  SelectData(dialog, kFeedTarget, static_cast<SHORT>(p.dwFitPaperSize));

  SendDlgItemMessageW(dialog, kFeedCoverSource, CB_RESETCONTENT, 0, 0);
  for (SHORT code : SetupSourceEntries(context)) {
    // Sources 513 to 516 are skipped; other codes of 512 and above are named as paper types, lower
    // ones as sources.
    if (code >= kFirstNoCoverSource && code <= kLastNoCoverSource) continue;
    AddItem(dialog, kFeedCoverSource, code >= 512 ? PaperTypeDisplayName(code) : SourceDisplayName(code), code);
  }
  SelectData(dialog, kFeedCoverSource, p.wSourceCover);

  SendDlgItemMessageW(dialog, kFeedCoverMedia, CB_RESETCONTENT, 0, 0);
  for (SHORT code : SetupMediaEntries(context)) AddItem(dialog, kFeedCoverMedia, MediaDisplayName(code), code);
  // Only the low four bits of wCoverPrintThick pick the media; OnOk writes the media into both
  // nibbles, so media 3 is stored as 0x33 and shows here as 3.
  SelectData(dialog, kFeedCoverMedia, p.wCoverPrintThick & 0xF);
}

// Puts the DEVMODE's fields into the controls.
void ShowFields(HWND dialog, SheetContext* context) {
  const vdcore::DEVMODE_PRIVATE& p = *context->workingPrivate;
  // The lists are rebuilt on each call, because the long-edge feed check and the defaults change
  // the values they show.
  FillLists(dialog, context);
  SetCheck(dialog, kFeedFitToPage, p.dwFitPageFlags & kFitOn);
  EnableWindow(GetDlgItem(dialog, kFeedTarget), (p.dwFitPageFlags & kFitOn) != 0);
  SetCheck(dialog, kFeedCover, p.wCoverPrint != 0);
  ShowCoverControls(dialog);
  SetCheck(dialog, kFeedAutoTray, p.wAutoTray != 0);
  SetCheck(dialog, kFeedSizeCheck, p.wPaperFlags & kSizeCheck);
  SetCheck(dialog, kFeedLongEdge, p.wPaperFlags & kLongEdgeFeed);
  Show(dialog, kFeedLongEdge, LongEdgeFeedOffered(context));
  SetCheck(dialog, kFeedTraySize, p.wPaperFlags & kTraySize);
  SetCheck(dialog, kFeedManualMultipurpose, p.wMPFisManual != 0);
}

// The long-edge feed box turns only when the conflict check lets it; a refusal puts it back.
void OnLongEdgeFeed(HWND dialog, SheetContext* context) {
  vdcore::DEVMODE_PRIVATE& p = *context->workingPrivate;
  // The flipped flags are only proposed; the stored value changes only if the conflict check
  // returns 1.
  const WORD flags = static_cast<WORD>(p.wPaperFlags ^ kLongEdgeFeed);
  ConflictSettings settings = ConflictSettingsOf(*context->working);
  settings.paperFlags = flags;
  context->conflictChange =
      ConflictChange{kChangeLongEdgeFeed, static_cast<WORD>((flags & kLongEdgeFeed) >> 1)}.Packed();
  if (CheckSettingConflict(dialog, context, settings) == 1)
    p.wPaperFlags = static_cast<WORD>(p.wPaperFlags ^ kLongEdgeFeed);
  // Redrawing from the settings puts the check box back when the change was refused.
  ShowFields(dialog, context);
}

// The model's own defaults of the dialog's fields.
void OnDefaults(HWND dialog, SheetContext* context) {
  // A complete default DEVMODE is built in a heap buffer, but only the feed fields are taken from
  // it; if the build fails, nothing changes.
  auto built = std::make_unique<vdcore::DRIVER_DEVMODE>();
  const vdcore::DevmodeModel view = SheetModel(context);
  if (!vdcore::BuildDefaultDevmode(built.get(), view, context->printerName, context->workingPrivate->szModelName,
                                   LibraryDevmodeRules())) {
    return;
  }
  FeedFields::Of(built->dmPrivate).Into(context->workingPrivate);
  ShowFields(dialog, context);
}

// Checks the paper the job will print on; on acceptance stores the target and the cover.
bool OnOk(HWND dialog, SheetContext* context) {
  vdcore::DRIVER_DEVMODE& dm = *context->working;
  vdcore::DEVMODE_PRIVATE& p = dm.dmPrivate;
  const bool fit = IsChecked(dialog, kFeedFitToPage);
  const LPARAM targetData = SelectedData(dialog, kFeedTarget);
  // With no selected target, the stored fit paper is checked instead.
  const SHORT target = targetData >= 0 ? static_cast<SHORT>(targetData) : static_cast<SHORT>(p.dwFitPaperSize);
  SHORT width = 0, length = 0;
  SizeOf(context, target, &width, &length);
  ConflictSettings settings = ConflictSettingsOf(dm);
  settings.fitToPage = fit;
  settings.fitPaper = target;
  // The target's size is offered to the conflict check only when fitting is on, but it is stored
  // either way.
  if (fit) {
    settings.width = width;
    settings.length = length;
  }
  // The change named to the conflict check is the fit target when fitting, otherwise the job's own
  // paper.
  const SHORT checked = fit ? target : dm.dmPublic.dmPaperSize;
  context->conflictChange = ConflictChange{kChangePaper, static_cast<WORD>(checked)}.Packed();
  // Any result other than 1 returns false, which keeps the dialog open with nothing stored.
  if (CheckSettingConflict(dialog, context, settings) != 1) return false;
  // Casting through WORD keeps the code to 16 bits, so -1 is stored as 0xFFFF rather than
  // sign-extended.
  p.dwFitPaperSize = static_cast<DWORD>(static_cast<WORD>(target));
  p.wFitPaperWidth = width;
  p.wFitPaperLength = length;
  // Only the fit-on and special-target bits are replaced; the other bits of the flags are kept.
  p.dwFitPageFlags = (p.dwFitPageFlags & ~(kFitOn | kFitSpecialTarget)) | (fit ? kFitOn : 0) |
                     (SpecialTarget(context, target) ? kFitSpecialTarget : 0);
  p.wCoverPrint = IsChecked(dialog, kFeedCover) ? 1 : 0;
  const LPARAM coverSource = SelectedData(dialog, kFeedCoverSource);
  if (coverSource >= 0) p.wSourceCover = static_cast<SHORT>(coverSource);
  const LPARAM coverMedia = SelectedData(dialog, kFeedCoverMedia);
  // The low nibble of the media code is copied into both nibbles: media 2 becomes 0x22.
  if (coverMedia >= 0) p.wCoverPrintThick = static_cast<WORD>((coverMedia & 0xF) | ((coverMedia & 0xF) << 4));
  p.wAutoTray = IsChecked(dialog, kFeedAutoTray) ? 1 : 0;
  p.wPaperFlags = static_cast<WORD>((p.wPaperFlags & ~(kSizeCheck | kTraySize)) |
                                    (IsChecked(dialog, kFeedSizeCheck) ? kSizeCheck : 0) |
                                    (IsChecked(dialog, kFeedTraySize) ? kTraySize : 0));
  p.wMPFisManual = IsChecked(dialog, kFeedManualMultipurpose) ? 1 : 0;
  return true;
}

}  // namespace

std::vector<SHORT> FitTargetPapers(SheetContext* context) {
  const vdcore::DevmodeModel view = SheetModel(context);
  const vdcore::ModelFacts facts(view);
  const vdcore::GLOBAL_PAPER_TABLE& table = vdcore::LibraryPaperTable();
  const vdcore::MODEL_DESCRIPTION& model = context->model.Description;
  const bool booklet = context->workingPrivate->dwFinishingMode == 1;
  // The model's paper count is clamped to 0 through the list's capacity, and list positions
  // outside the global table are skipped.
  const int count = std::clamp<int>(model.wPaperCount, 0, static_cast<int>(vdcore::kPaperListCapacity));
  std::vector<SHORT> papers;
  for (int i = 0; i < count; ++i) {
    const INT position = model.PaperList[i];
    if (position < 0 || static_cast<size_t>(position) >= table.count) continue;
    const vdcore::PAPER_RECORD& paper = table.Papers[position];
    const DWORD capabilities = facts.PaperCapabilities(paper.wPaperCode);
    // The user-defined code, papers flagged never a fit target and table rows with flag 0x1 are
    // left out.
    if (paper.wPaperCode == kPaperUserDefined || (capabilities & kPaperFitFlag) || (paper.wPaperFlags & 0x1)) continue;
    // In finishing mode 1, only papers that may be duplexed are kept.
    if (booklet && !(capabilities & kPaperDuplexFlag)) continue;
    papers.push_back(paper.wPaperCode);
  }
  return papers;
}

bool LongEdgeFeedOffered(SheetContext* context) {
  const vdcore::DevmodeModel view = SheetModel(context);
  const vdcore::ModelFacts facts(view);
  const SHORT source = context->working->dmPublic.dmDefaultSource;
  const SHORT paper = context->working->dmPublic.dmPaperSize;
  // All three must hold: the model has the A3 flag, the source is manual or the front feeder, and
  // the paper code is 1, 9 or 13.
  return facts.Has(vdcore::kFlagA3Printer) && (source == kSourceManual || source == vdcore::kSourceFrontFeeder) &&
         (paper == 1 || paper == 9 || paper == 13);
}

INT_PTR CALLBACK FeedOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* context = reinterpret_cast<SheetContext*>(lParam);
      // Without a context no state is stored, so later commands find none and are ignored.
      if (!context) return FALSE;
      InitialiseDialog(dialog, context, kFeedTexts);
      SetWindowTextW(dialog, LanguageString(context->strings, kFeedTitle).c_str());
      // The state is allocated here and freed at WM_DESTROY; it saves the working DEVMODE for
      // Cancel.
      SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(new FeedState{context, *context->working}));
      ShowFields(dialog, context);
      // The user-defined paper dialog belongs to the user paper table's editor.
      EnableWindow(GetDlgItem(dialog, kFeedUserPapers), FALSE);
      return TRUE;
    }
    case WM_DESTROY:
      delete StateOf(dialog);
      SetWindowLongPtrW(dialog, DWLP_USER, 0);
      return FALSE;
    case WM_COMMAND: {
      FeedState* state = StateOf(dialog);
      if (!state) return FALSE;
      SheetContext* context = state->context;
      const int id = LOWORD(wParam);
      const WORD code = HIWORD(wParam);
      switch (id) {
        case kFeedFitToPage:
          // The fit and cover boxes react to any notification, not only clicks.
          EnableWindow(GetDlgItem(dialog, kFeedTarget), IsChecked(dialog, kFeedFitToPage));
          return TRUE;
        case kFeedCover:
          ShowCoverControls(dialog);
          return TRUE;
        case kFeedLongEdge:
          if (code == BN_CLICKED) OnLongEdgeFeed(dialog, context);
          return TRUE;
        case kFeedDefaults:
          if (code == BN_CLICKED) OnDefaults(dialog, context);
          return TRUE;
        case IDOK:
          // On refusal the dialog stays open so the user can pick again.
          if (OnOk(dialog, context)) EndDialog(dialog, IDOK);
          return TRUE;
        case IDCANCEL:
          *context->working = state->opened;
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        default:
          return FALSE;
      }
    }
    default:
      return FALSE;
  }
}

}  // namespace vdui
