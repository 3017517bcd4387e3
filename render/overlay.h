// The form overlay: read from the file "C:\_OVERLAY.BMP" or taken from the packed bitmap received
// by escape, validated before any use (headers, bit count, compression, size against the bytes
// there are), placed on the page (resolution, back side of a long-edge duplex sheet turned by a
// half), and screened into the lines being produced, where its ink is added to the page's.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "color/include/color_module.h"
#include "platform/base/types.h"
#include "render/pdev.h"

namespace vdrender {

// A packed bitmap as received (header, colour table, rows): a valid overlay or none.
std::optional<Overlay> OverlayFromPackedDib(const BYTE* data, size_t size);

// The bytes of a bitmap file (file header first): a valid overlay or none.
std::optional<Overlay> OverlayFromFile(const BYTE* data, size_t size);

// The file "C:\_OVERLAY.BMP" when it can be read and is valid, else the packed bitmap received
// by escape when valid, else none.
std::optional<Overlay> LoadOverlay(const BYTE* receivedDib, DWORD receivedSize);

void FreeOverlay(Overlay& overlay);

// Where the overlay lands on the page, in raster pixels.
struct OverlayPlacement {
  RECTL destination;  // may reach outside the page; clipped when merged
  bool turned;        // a half turn (back side of a long-edge duplex sheet)
};

struct OverlayPageGeometry {
  LONG x, y;         // position received by escape, 600-dpi pixels
  DWORD resolution;  // 300 or 600
  bool mode600x1200;
  bool backOfLongEdgeSheet;
  LONG cxPage, cyPage;
};
OverlayPlacement PlaceOverlay(const Overlay& overlay, const OverlayPageGeometry& page);

// Destination planes of the lines being produced: lines [firstLine, firstLine + lineCount) of
// the page: cyan, magenta, yellow, black (only black for a monochrome job).
struct OverlayTarget {
  BYTE* plane[4];
  LONG rowBytes;
  LONG cxRaster;
  LONG firstLine;
  LONG lineCount;
};

// Screens the overlay rows that fall inside the target's lines (transform B for a 1-bit overlay,
// A otherwise, screen set [0]) into temporary planes and ORs them into the target; the colour
// module's ink bits (bit 1 cyan .. bit 4 black) are ORed into `inkUsed` when given. False when a
// temporary block cannot be had or the colour module fails; nothing is changed then.
[[nodiscard]] bool MergeOverlay(const PDEV& pdev, const Overlay& overlay, const OverlayPlacement& placement,
                                const OverlayTarget& target, DWORD* inkUsed = nullptr);

// The page's overlay in the PDEV: loaded (file, else the bitmap received by escape) and placed
// for the sheet side being produced; freed at the page's end.
void LoadPageOverlay(PDEV& pdev);
void FreePageOverlay(PDEV& pdev);
OverlayPlacement PageOverlayPlacement(const PDEV& pdev);
// Merges the page's overlay over the whole page planes. False when the merge fails.
[[nodiscard]] bool MergePageOverlayIntoPlanes(PDEV& pdev);

}  // namespace vdrender
