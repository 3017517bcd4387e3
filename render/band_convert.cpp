// Band lines into plane blocks through the colour module.
#include "render/band_convert.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel/memory.h"
#include "render/color_binding.h"
#include "render/screen_sets.h"

namespace vdrender {

bool ConvertBandIntoBlocks(PDEV& pdev, const BandLines& band, const OverlayOnPage& overlay, LONG& pageLine,
                           FullBlockSender send) {
  if (!pdev.color.hTransformA) return false;
  const bool color = IsColorJob(pdev);
  const LONG rowsPerLine = Is600x1200(pdev) ? 2 : 1;
  ScreenSet& screens = pdev.screens[color ? SCREEN_COLOR : SCREEN_MONO];
  if (!pdev.blocks[PLANE_BLACK].pBase || (color && !pdev.blocks[PLANE_CYAN].pBase)) return false;

  // A monochrome job has only the black block; the grey export still wants four planes.
  BYTE* scratch = nullptr;
  if (!color) {
    scratch = static_cast<BYTE*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(kBlockLines) * pdev.cbRasterLine));
    if (!scratch) return false;
  }

  BITMAPINFOHEADER header = {};
  header.biSize = sizeof header;
  // The colour module steps through rows at the packed stride of biWidth: describe the band's
  // real row length (the band surface is wider than the part converted), and convert only the
  // part through the source rectangle.
  const bool strideIsWholePixels = band.rowBytes % 3 == 0 && band.rowBytes / 3 >= band.width;
  header.biWidth = strideIsWholePixels ? band.rowBytes / 3 : band.width;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = 0x10000;  // R, G, B byte order

  bool ok = true;
  const BYTE* source = band.bits;
  LONG left = band.lines;
  while (ok && left > 0) {
    const LONG lines = std::min(left, kBlockLines - pdev.cBlockFill);
    const LONG rows = (lines + rowsPerLine - 1) / rowsPerLine;
    header.biHeight = -rows;
    BYTE* black = pdev.blocks[PLANE_BLACK].pWrite;
    PlaneSet planes = {pdev.cxRaster, lines, pdev.cbRasterLine, color ? 4 : 1, 1, {}};
    for (int k = 0; k < 3; ++k) planes.plane[k] = color ? pdev.blocks[k].pWrite : scratch;
    planes.plane[PLANE_BLACK] = black;
    const RECTL from = {0, 0, band.width, rows};
    const RECTL to = {pdev.ptGutter.x, 0, pdev.ptGutter.x + band.width, lines};
    // Bands are as wide as the band surface (a multiple of 32); the planes end at the raster.
    const RECTL clip = {std::max<LONG>(to.left, 0), 0, std::min(to.right, pdev.cxRaster), lines};
    if (clip.left < clip.right) {
      const DWORD used =
          ScreenBitmapIntoPlanes(pdev, pdev.color.hTransformA, source, reinterpret_cast<const BITMAPINFO*>(&header),
                                 from, to, planes, clip, screens);
      if (used == 0) {
        ok = false;
        break;
      }
      // The module reports ink per plane in bits 1 (cyan) to 4 (black), as dwColorUsed keeps it.
      pdev.dwColorUsed |= used & 0x1E;
    }
    if (overlay.overlay) {
      OverlayTarget target = {{}, pdev.cbRasterLine, pdev.cxRaster, pageLine, lines};
      for (int k = 0; k < 4; ++k) target.plane[k] = (color || k == PLANE_BLACK) ? pdev.blocks[k].pWrite : nullptr;
      if (!MergeOverlay(pdev, *overlay.overlay, overlay.placement, target, &pdev.dwColorUsed)) {
        ok = false;
        break;
      }
    }
    source += static_cast<size_t>(rows) * band.rowBytes;
    AdvanceScreenRows(screens, static_cast<uint32_t>(lines), !color);
    for (int k = color ? 0 : PLANE_BLACK; k < PLANE_COUNT; ++k) {
      pdev.blocks[k].pWrite += static_cast<size_t>(lines) * pdev.cbRasterLine;
      pdev.blocks[k].cbData += static_cast<DWORD>(lines * pdev.cbRasterLine);
    }
    pdev.cBlockFill += lines;
    pageLine += lines;
    left -= lines;
    if (pdev.cBlockFill == kBlockLines) {
      ok = send(pdev);
      pdev.cBlockFill = 0;
      // The next block starts white: the conversion writes only inside its clip.
      for (PlaneBlock& b : pdev.blocks) {
        if (b.pBase) std::memset(b.pBase, 0, static_cast<size_t>(kBlockLines) * pdev.cbRasterLine);
        b.pWrite = b.pBase;
        b.cbData = 0;
      }
    }
  }
  if (scratch) GlobalFree(scratch);
  return ok;
}

}  // namespace vdrender
