// The document and page half of the pipeline that produces the printer stream: DrvStartDoc,
// DrvStartPage, DrvSendPage and DrvEndDoc for whole pages drawn into the page planes, the job
// header (once per document, with the first page whose data are sent), the page header (page
// setup when due, media name, plane starts), the planes in raw 256-line blocks or through the
// JBIG module, the end of page with its blank-page rules, and the trailer.
//
// Blank pages: a blank N-up sheet on a simplex job with blank skipping sends nothing (in both
// surface modes); a simplex page whose every compressed stripe was all white ends with the
// discard code; an uncompressed page is never judged blank.
#pragma once

#include "platform/base/types.h"

namespace vdrender {

struct PDEV;

// Output through the device's buffer; false (and the error bit set) when a send fails.
bool WriteOutput(PDEV& pdev, const void* data, DWORD length);

// Sends the page held in the page planes as one sheet: job header when due, page header, the
// form overlay merged, planes, end of page. True when nothing had to be sent (a blank N-up
// sheet). In GDI-banding mode the planes hold an N-up sheet composed from bands.
bool SendWholePage(PDEV& pdev);

// The pieces a page sent band by band is made of. The job header goes out with the first page
// whose data are sent (`sentNow` says whether it was this call).
bool SendJobHeaderWhenDue(PDEV& pdev, bool& sentNow);
// Job header when due, then the page header: four planes for a colour job, black otherwise.
bool StartBandedPage(PDEV& pdev);
// Sends the current 256-line blocks (cyan, magenta, yellow, black; black only for a monochrome
// job), raw or through the JBIG encoders. The caller empties them.
bool SendCurrentBlocks(PDEV& pdev);
// Empties the current blocks to white and their fill to 0.
void ResetCurrentBlocks(PDEV& pdev);
// Sends what the current blocks hold, padded to 256 lines, then ends the page.
bool EndBandedPage(PDEV& pdev);
// A cancelled page: the encoders are closed and the page ends with the discard code.
bool DiscardPage(PDEV& pdev);
// A page or N-up sheet held in the page planes dropped before any of it was sent: the planes
// are emptied and nothing goes out.
void DiscardSheet(PDEV& pdev);
// Where the next logical page lands on the sheet: N-up order, binding margin, page shift.
void StartPageLayout(PDEV& pdev);

}  // namespace vdrender
