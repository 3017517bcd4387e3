// The Setup page (template 100): paper size, source, media, layout, duplex, the tray picture,
// the summaries and the page's defaults, every clashing change put through the conflict check
// first; the free-size dialog and the About box the page opens.
#pragma once

#include <vector>

#include "platform/base/types.h"
#include "ui/sheet_context.h"

namespace vdui {

// Control identifiers of the Setup page.
enum SetupControl : int {
  kSetupPaperLabel = 111,
  kSetupPaper = 112,
  kSetupSourceLabel = 113,
  kSetupSource = 114,
  kSetupMediaLabel = 115,
  kSetupMedia = 116,
  kSetupFeedOptions = 117,
  kSetupLayoutLabel = 120,
  kSetupLayout = 121,
  kSetupLayoutOptions = 122,
  kSetupDuplexLabel = 130,
  kSetupDuplex = 131,
  kSetupDuplexPicture = 132,
  kSetupDriverSetting = 141,
  kSetupSaveSetting = 142,
  kSetupDeleteSetting = 143,
  kSetupTrayPicture = 150,
  kSetupPrinterPicture = 60,
  kSetupPreview = 30,
  kSetupPaperSummary = 31,
  kSetupCoverSummary = 33,
  kSetupSettingsSummary = 6,
  kSetupDefaults = 20,
  kSetupPreviewLabel = 21,
  kSetupAbout = 442,
};

// Templates the page opens.
inline constexpr UINT kFreeSizeTemplate = 1900;
inline constexpr UINT kFreeSizeWideTemplate = 1901;
inline constexpr UINT kAboutTemplate = 1800;
enum FreeSizeControl : int { kFreeSizeWidth = 1910, kFreeSizeLength = 1911, kFreeSizeUnit = 1912 };

// The source entries the page lists for the context's model and DEVMODE, in list order.
std::vector<SHORT> SetupSourceEntries(SheetContext* context);
// The media codes the page lists, in the model's table order (some only when the settings file
// asks for them).
std::vector<SHORT> SetupMediaEntries(SheetContext* context);
// The layout-combo entries (indexes of kLayoutEntries) offered.
std::vector<size_t> SetupLayoutEntries(SheetContext* context);

// The free-size dialog: width and length in 0.1 mm; OK stores them.
INT_PTR CALLBACK DialogDm_FreeSize(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace vdui
