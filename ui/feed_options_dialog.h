// The paper-feed options dialog (template 600) the Setup page opens: fit to paper with its
// target, the cover sheet's source and media, the automatic tray switch, the paper checks and
// the long-edge feed (put through the conflict check before it turns), and the defaults of
// these fields. OK checks the paper it will print on and stores the target's size; Cancel
// puts every field back as it was when the dialog opened.
#pragma once

#include <vector>

#include "platform/base/types.h"
#include "platform/user/window.h"
#include "ui/sheet_context.h"

namespace vdui {

inline constexpr UINT kFeedOptionsTemplate = 600;

// Controls of the dialog.
enum FeedOptionsControl : int {
  kFeedFitToPage = 611,
  kFeedTargetLabel = 612,
  kFeedTarget = 613,
  kFeedCover = 621,
  kFeedCoverSourceLabel = 622,
  kFeedCoverSource = 623,
  kFeedCoverMediaLabel = 624,
  kFeedCoverMedia = 625,
  kFeedAutoTray = 631,
  kFeedSizeCheck = 632,
  kFeedManualMultipurpose = 641,
  kFeedLongEdge = 642,
  kFeedTraySize = 643,
  kFeedUserPapers = 650,
  kFeedDefaults = 20,
};

// The papers a fit-to-paper target may be, in list order: rows without the fit flag, not the
// user-defined row, not a custom-size format; only duplex rows for a booklet.
std::vector<SHORT> FitTargetPapers(SheetContext* context);

// Whether the long-edge feed box is offered: an A3 model fed by hand with Letter, A4 or
// B5 paper.
bool LongEdgeFeedOffered(SheetContext* context);

INT_PTR CALLBACK FeedOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace vdui
