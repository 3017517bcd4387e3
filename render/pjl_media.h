// The PJL names of paper sizes, and the mapping of a page's paper source and media code onto
// the printer's tray, media type, media weight and the media display name of the page.
#pragma once

#include <cstdint>

namespace vdrender {

// PJL paper name of a paper code; "A4" for a code the table does not hold.
const char* PjlPaperName(int32_t paperCode);

// Whether the paper code is a user size, sent with its dimensions in millimetres.
bool IsUserPaperSize(int32_t paperCode);

// What a page's paper source and media code turn into.
struct MediaSelection {
  uint32_t source = 0;                // the mapped source S
  const char* type = nullptr;         // media type value T, or NULL
  const char* weight = nullptr;       // media weight value W, or NULL
  const char* displayName = nullptr;  // media display name N, or NULL (nothing sent)
};

// `source` is the paper source code, `mediaByte` the 8-bit media value whose high nibble counts
// when `paperUsesHighNibble` (the output paper's record asks for it), else its low nibble.
// `modelFlag25` is the model flag that routes the extended sources to automatic selection.
MediaSelection MapSourceAndMedia(uint32_t source, uint8_t mediaByte, bool paperUsesHighNibble, bool modelFlag25);

// The tray number of the media lines for a mapped source; 0 for a source with no tray of its
// own (automatic selection and unknown codes).
int PjlMediaTray(uint32_t mappedSource);

}  // namespace vdrender
