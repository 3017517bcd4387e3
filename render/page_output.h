// The document and page half of the pipeline that produces the printer stream: DrvStartDoc,
// DrvStartPage, DrvSendPage and DrvEndDoc for whole pages drawn into the page planes, the job
// header (once per document, with the first page whose data are sent), the page header (page
// setup when due, media name, plane starts), the planes in raw 256-line blocks or through the
// JBIG module, the end of page with its blank-page rules, and the trailer.
//
// Blank pages: a blank N-up sheet on a simplex job with blank skipping sends nothing; a simplex
// page whose every compressed stripe was all white ends with the discard code; an uncompressed
// page is never judged blank.
#pragma once

#include "platform/base/types.h"

namespace vdrender {

struct PDEV;

// Output through the device's buffer; false (and the error bit set) when a send fails.
bool WriteOutput(PDEV& pdev, const void* data, DWORD length);

// Sends the page held in the page planes as one sheet: job header when due, page header,
// planes, end of page. True when nothing had to be sent (a blank N-up sheet).
bool SendWholePage(PDEV& pdev);

}  // namespace vdrender
