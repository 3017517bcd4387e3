// Source conversion, screening and plane combination of images and pattern fills.
#include "render/image_render.h"

#include <algorithm>
#include <cstring>

#include "platform/engine/xlate.h"
#include "render/color_binding.h"
#include "render/imposition.h"
#include "render/ink_codes.h"
#include "render/page_planes.h"
#include "render/screen_sets.h"
#include "render/surface_pixels.h"

namespace vdrender {
namespace {

// A red-first 24-bit picture in raster orientation, rows padded to 4 bytes.
struct RasterPicture {
  GlobalBuffer bits;
  LONG width = 0, height = 0, rowBytes = 0;
  bool blackAndWhite = true;  // every pixel pure black or pure white
};

LONG RowBytes24(LONG width) { return (width * 3 + 3) / 4 * 4; }

// Where source pixel (sx, sy) of a w x h region lands in the turned picture: the logical axes
// of the page transform, stepped by one pixel each.
struct Turn {
  LONG xx, xy, yx, yy;  // picture step for a source step in x and in y
  LONG offX, offY;
};

Turn TurnOf(const PageTransform& t, LONG w, LONG h) {
  auto sign = [](LONG v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); };
  Turn turn{sign(t.axisX.x), sign(t.axisX.y), sign(t.axisY.x), sign(t.axisY.y), 0, 0};
  turn.offX = (turn.xx < 0 ? w - 1 : 0) + (turn.yx < 0 ? h - 1 : 0);
  turn.offY = (turn.xy < 0 ? w - 1 : 0) + (turn.yy < 0 ? h - 1 : 0);
  return turn;
}

void PutPixel(RasterPicture& picture, LONG px, LONG py, ULONG value) {
  BYTE* p = picture.bits.get() + static_cast<size_t>(py) * picture.rowBytes + static_cast<size_t>(px) * 3;
  p[0] = static_cast<BYTE>(value);
  p[1] = static_cast<BYTE>(value >> 8);
  p[2] = static_cast<BYTE>(value >> 16);
  const ULONG rgb = value & 0xFFFFFF;
  if (rgb != 0 && rgb != 0xFFFFFF) picture.blackAndWhite = false;
}

template <typename Sample>
bool BuildPicture(const PageTransform& transform, LONG w, LONG h, Sample sample, RasterPicture& picture) {
  if (w <= 0 || h <= 0) return false;
  const bool swapped = transform.Swapped();
  picture.width = swapped ? h : w;
  picture.height = swapped ? w : h;
  picture.rowBytes = RowBytes24(picture.width);
  picture.bits = GlobalBuffer(static_cast<size_t>(picture.rowBytes) * picture.height);
  if (!picture.bits) return false;
  const Turn turn = TurnOf(transform, w, h);
  for (LONG sy = 0; sy < h; ++sy) {
    for (LONG sx = 0; sx < w; ++sx) {
      const LONG px = turn.offX + sx * turn.xx + sy * turn.yx, py = turn.offY + sx * turn.xy + sy * turn.yy;
      PutPixel(picture, px, py, sample(sx, sy));
    }
  }
  return true;
}

BITMAPINFO PictureInfo(const RasterPicture& picture) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = picture.width;
  info.bmiHeader.biHeight = -picture.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB_BYTEORDER;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(picture.rowBytes * picture.height);
  return info;
}

// Screens the picture, stretched onto raster rectangle `dest`, through raster clip `clip` (inside
// the planes) and combines it by `pair`.
enum class BlackCopy {
  kNone,
  kFourToner,    // a black-and-white image drawn with SRCAND: its black on all four toners
  kMergedBlack,  // a pattern added in the merge state: its black plane copied into the others
  kMaskBlack,    // a black-and-white pattern ANDed onto the page: ink in any plane inks all four
};

bool ScreenPicture(PDEV& pdev, const RasterPicture& picture, HANDLE transform, const RECTL& dest, const RECTL& clip,
                   uint16_t pair, const FillMask* mask, BlackCopy blackCopy) {
  const bool fourTonerBlack = blackCopy == BlackCopy::kFourToner;
  const PagePlanes page = PagePlanesOf(pdev);
  const bool color = IsColorJob(pdev);
  ScreenSet screens = pdev.screens[color ? SCREEN_COLOR : SCREEN_MONO];
  if (!ScreenSetValid(screens)) return true;  // nothing can be screened before the screens arrive
  SetScreenPhase(screens, clip.left, clip.top);
  const BITMAPINFO info = PictureInfo(picture);
  const RECTL source{0, 0, picture.width, picture.height};

  if (color && pair == PAIR_SRCCOPY && mask == nullptr && blackCopy == BlackCopy::kNone) {
    PlaneSet planes{page.bounds.right, page.bounds.bottom, page.rowBytes, 4, 1, {}};
    for (int k = 0; k < PLANE_COUNT; ++k) planes.plane[k] = page.plane[k];
    pdev.dwColorUsed |=
        ScreenBitmapIntoPlanes(pdev, transform, picture.bits.get(), &info, source, dest, planes, clip, screens) & 0x1E;
    return true;
  }

  const LONG width = clip.right - clip.left, height = clip.bottom - clip.top;
  const LONG rowBytes = (width + 31) / 32 * 4;
  GlobalBuffer temp(static_cast<size_t>(rowBytes) * height * PLANE_COUNT);
  if (!temp) return false;
  TemporaryPlanes planes{{}, rowBytes};
  PlaneSet set{width, height, rowBytes, color ? 4 : 1, 1, {}};
  for (int k = 0; k < PLANE_COUNT; ++k) {
    planes.plane[k] = temp.get() + static_cast<size_t>(k) * rowBytes * height;
    set.plane[k] = planes.plane[k];
  }
  const RECTL localDest{dest.left - clip.left, dest.top - clip.top, dest.right - clip.left, dest.bottom - clip.top};
  const RECTL localClip{0, 0, width, height};
  const DWORD used =
      ScreenBitmapIntoPlanes(pdev, transform, picture.bits.get(), &info, source, localDest, set, localClip, screens);
  pdev.dwColorUsed |= used & 0x1E;
  if (fourTonerBlack && color) {
    // The black of a black-and-white image prints with all four toners.
    const size_t bytes = static_cast<size_t>(rowBytes) * height;
    const WORD finish = pdev.dm.dmPrivate.wBlackFinish;
    if ((finish & 0x02) != 0 && (finish & 0x20) == 0) {
      for (size_t i = 0; i < bytes; ++i) {
        planes.plane[PLANE_BLACK][i] |= planes.plane[0][i] | planes.plane[1][i] | planes.plane[2][i];
      }
    }
    for (int k = 0; k < PLANE_BLACK; ++k) std::memcpy(planes.plane[k], planes.plane[PLANE_BLACK], bytes);
    pdev.bUcrFlag = TRUE;
    if (used & TCR_BLACK) pdev.dwColorUsed |= 0x1E;
  }
  if (blackCopy == BlackCopy::kMaskBlack && color) {
    const size_t bytes = static_cast<size_t>(rowBytes) * height;
    for (size_t i = 0; i < bytes; ++i) {
      planes.plane[PLANE_BLACK][i] |= planes.plane[0][i] | planes.plane[1][i] | planes.plane[2][i];
    }
    for (int k = 0; k < PLANE_BLACK; ++k) std::memcpy(planes.plane[k], planes.plane[PLANE_BLACK], bytes);
  }
  if (blackCopy == BlackCopy::kMergedBlack && color) {
    const size_t bytes = static_cast<size_t>(rowBytes) * height;
    for (int k = 0; k < PLANE_BLACK; ++k) std::memcpy(planes.plane[k], planes.plane[PLANE_BLACK], bytes);
  }
  CombinePlanes(page, clip, planes, pair, mask);
  return true;
}

// SRCPAINT and MERGEPAINT on black source pixels: black lightens nothing (SRCPAINT keeps the
// page) and its inverse is white (MERGEPAINT clears the page), whichever toners the screened
// black happens to use. A mask of the target, set where the stretched source pixel translates
// to black, takes those pixels out of the pair's code.
struct SourceBlackMask {
  GlobalBuffer bits;
  SURFOBJ so{};
  FillMask fill;
  uint16_t pair = 0;
};

bool BuildSourceBlackMask(const PDEV& pdev, const ImageCall& call, SourceBlackMask& out) {
  const RECTL src = call.sourceRect, trg = call.targetRect;
  const LONG w = src.right - src.left, h = src.bottom - src.top;
  const LONG tw = trg.right - trg.left, th = trg.bottom - trg.top;
  const LONG rowBytes = (tw + 31) / 32 * 4;
  out.bits = GlobalBuffer(static_cast<size_t>(rowBytes) * th);
  if (!out.bits) return false;
  for (LONG y = 0; y < th; ++y) {
    BYTE* row = out.bits.get() + static_cast<size_t>(y) * rowBytes;
    const LONG sy = src.top + static_cast<LONG>(static_cast<LONGLONG>(y) * h / th);
    for (LONG x = 0; x < tw; ++x) {
      const LONG sx = src.left + static_cast<LONG>(static_cast<LONGLONG>(x) * w / tw);
      if (!PixelReadable(call.source, sx, sy)) continue;
      if ((XLATEOBJ_iXlate(call.xlate, ReadSourcePixel(call.source, sx, sy)) & 0xFFFFFF) == 0) {
        row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
      }
    }
  }
  out.so.sizlBitmap = SIZEL{tw, th};
  out.so.pvBits = out.so.pvScan0 = out.bits.get();
  out.so.lDelta = rowBytes;
  out.so.cjBits = static_cast<ULONG>(rowBytes * th);
  out.so.iBitmapFormat = BMF_1BPP;
  out.so.fjBitmap = BMF_TOPDOWN;
  out.fill.mask = &out.so;
  out.fill.logicalOrigin = POINTL{trg.left, trg.top};
  out.fill.transform = PageTransformOf(pdev);
  // Where the mask is set the pair's high half applies: keep the page, or clear it.
  out.pair = call.pair == PAIR_SRCPAINT ? static_cast<uint16_t>((CODE_KEEP << 8) | (call.pair & 0xFF))
                                        : static_cast<uint16_t>((CODE_NO_INK << 8) | (call.pair & 0xFF));
  return true;
}

}  // namespace

bool ImageSupported(ULONG sourceFormat, uint16_t pair, bool hasMask) {
  if (BitsPerPixel(sourceFormat) == 0) return false;
  const uint8_t high = static_cast<uint8_t>(pair >> 8), low = static_cast<uint8_t>(pair);
  if (pair <= 0xFF || low == 0 || CodeUsesBrush(high) || CodeUsesBrush(low)) return false;
  return high == low || hasMask;
}

bool BrushFillSupported(uint16_t pair, bool hasMask) {
  const uint8_t high = static_cast<uint8_t>(pair >> 8), low = static_cast<uint8_t>(pair);
  if (pair <= 0xFF) return false;
  auto brushOrNoSource = [](uint8_t code) { return (code & 0x08) != 0 || CodeUsesBrush(code); };
  if (!brushOrNoSource(high) || !brushOrNoSource(low)) return false;
  return high == low || hasMask;
}

bool RenderImage(PDEV& pdev, const ImageCall& call, const std::vector<RECTL>& logicalClips) {
  const PagePlanes page = PagePlanesOf(pdev);
  const PageTransform transform = PageTransformOf(pdev);
  const RECTL src = call.sourceRect;
  const LONG w = src.right - src.left, h = src.bottom - src.top;
  if (w <= 0 || h <= 0 || RectEmpty(call.targetRect)) return true;
  const RECTL dest = OrderedRect(MapRectNoClamp(pdev, call.targetRect));

  // Only the clip rectangles that reach the planes are drawn; nothing to draw reads nothing.
  std::vector<RECTL> clips;
  for (const RECTL& logical : logicalClips) {
    const RECTL inTarget = IntersectRect(logical, call.targetRect);
    if (RectEmpty(inTarget)) continue;
    const RECTL raster = IntersectRect(IntersectRect(OrderedRect(MapRectNoClamp(pdev, inTarget)), dest), page.bounds);
    if (!RectEmpty(raster)) clips.push_back(raster);
  }
  if (clips.empty()) return true;

  RasterPicture picture;
  const bool oneBit = call.source->iBitmapFormat == BMF_1BPP;
  if (!BuildPicture(
          transform, w, h,
          [&](LONG sx, LONG sy) {
            return XLATEOBJ_iXlate(call.xlate, ReadSourcePixel(call.source, src.left + sx, src.top + sy));
          },
          picture)) {
    return false;
  }
  const bool fourTonerBlack = call.pair == PAIR_SRCAND && picture.blackAndWhite;
  const HANDLE transformHandle = (oneBit || fourTonerBlack) ? pdev.color.hTransformB : pdev.color.hTransformA;
  uint16_t pair = call.pair;
  const FillMask* mask = call.mask;
  SourceBlackMask black;
  if ((pair == PAIR_SRCPAINT || pair == PAIR_MERGEPAINT) && mask == nullptr) {
    if (!BuildSourceBlackMask(pdev, call, black)) return false;
    pair = black.pair;
    mask = &black.fill;
  }
  for (const RECTL& clip : clips) {
    if (!ScreenPicture(pdev, picture, transformHandle, dest, clip, pair, mask,
                       fourTonerBlack ? BlackCopy::kFourToner : BlackCopy::kNone)) {
      return false;
    }
  }
  return true;
}

bool PreparePattern(const PDEV& pdev, const RBRUSH& brush, PatternRecord& record) {
  record = PatternRecord{};
  const BYTE* bits = BrushPattern(brush);
  if (bits == nullptr || brush.cxPattern <= 0 || brush.cyPattern <= 0) return false;
  // Patterns wider than 5 pixels grow with the resolution (and the hatch-size setting).
  record.factor = 1;
  if (brush.cxPattern > 5) {
    record.factor = pdev.dm.dmPrivate.wHbrMode > 0 ? pdev.dm.dmPrivate.wHbrMode : 1;
    if ((pdev.dm.dmPrivate.wImageEscFlags & 0x08) == 0 && pdev.wResolution >= 300) {
      record.factor *= pdev.wResolution / 300;
    }
  }
  record.width = brush.cxPattern;
  record.height = brush.cyPattern;
  record.colors = GlobalBuffer(static_cast<size_t>(record.width) * record.height * sizeof(ULONG));
  if (!record.colors) return false;
  const ULONG bpp = BitsPerPixel(brush.iStoredFormat);
  const ULONG* palette = BrushPalette(brush);
  ULONG* out = reinterpret_cast<ULONG*>(record.colors.get());
  for (LONG py = 0; py < record.height; ++py) {
    const BYTE* row = bits + static_cast<size_t>(py) * brush.cbPatternRow;
    for (LONG px = 0; px < record.width; ++px) {
      ULONG value = 0;
      if (bpp == 24) {
        value = row[3 * px] | (row[3 * px + 1] << 8) | (static_cast<ULONG>(row[3 * px + 2]) << 16);
      } else {
        ULONG index = 0;
        if (bpp == 1) index = (row[px / 8] >> (7 - px % 8)) & 1;
        if (bpp == 4) index = (px % 2 == 0) ? row[px / 2] >> 4 : row[px / 2] & 0x0F;
        if (bpp == 8) index = row[px];
        value = (palette != nullptr && index < brush.cPalette) ? palette[index] : (index ? 0xFFFFFF : 0);
      }
      out[static_cast<size_t>(py) * record.width + px] = value;
    }
  }
  record.transform = bpp == 1 ? pdev.color.hTransformB : pdev.color.hTransformA;
  return true;
}

namespace {

// v mod m in 0..m-1 for any sign of v.
LONG FloorMod(LONG v, LONG m) {
  const LONG r = v % m;
  return r < 0 ? r + m : r;
}

// The pattern's pixels over logical rectangle `logical`, laid from `brushOrigin`, into a picture
// turned to the raster. An upright page is filled row by row without a division per pixel.
bool PatternPicture(const PageTransform& transform, const PatternRecord& record, const RECTL& logical,
                    POINTL brushOrigin, RasterPicture& picture) {
  const LONG w = logical.right - logical.left, h = logical.bottom - logical.top;
  const LONG periodX = record.width * record.factor, periodY = record.height * record.factor;
  const ULONG* colors = reinterpret_cast<const ULONG*>(record.colors.get());
  auto sample = [&](LONG x, LONG y) {
    const LONG px = FloorMod(x - brushOrigin.x, periodX) / record.factor;
    const LONG py = FloorMod(y - brushOrigin.y, periodY) / record.factor;
    return colors[static_cast<size_t>(py) * record.width + px];
  };
  if (!transform.Upright()) {
    return BuildPicture(
        transform, w, h, [&](LONG sx, LONG sy) { return sample(logical.left + sx, logical.top + sy); }, picture);
  }
  if (w <= 0 || h <= 0) return false;
  picture.width = w;
  picture.height = h;
  picture.rowBytes = RowBytes24(w);
  picture.bits = GlobalBuffer(static_cast<size_t>(picture.rowBytes) * h);
  if (!picture.bits) return false;
  const LONG startX = FloorMod(logical.left - brushOrigin.x, periodX);
  bool blackAndWhite = true;
  for (LONG sy = 0; sy < h; ++sy) {
    const ULONG* row =
        colors +
        static_cast<size_t>(FloorMod(logical.top + sy - brushOrigin.y, periodY) / record.factor) * record.width;
    BYTE* p = picture.bits.get() + static_cast<size_t>(sy) * picture.rowBytes;
    LONG px = startX / record.factor, step = startX % record.factor;
    for (LONG sx = 0; sx < w; ++sx, p += 3) {
      const ULONG value = row[px];
      p[0] = static_cast<BYTE>(value);
      p[1] = static_cast<BYTE>(value >> 8);
      p[2] = static_cast<BYTE>(value >> 16);
      const ULONG rgb = value & 0xFFFFFF;
      if (rgb != 0 && rgb != 0xFFFFFF) blackAndWhite = false;
      if (++step == record.factor) {
        step = 0;
        if (++px == record.width) px = 0;
      }
    }
  }
  picture.blackAndWhite = blackAndWhite;
  return true;
}

}  // namespace

bool FillPattern(PDEV& pdev, const PatternRecord& record, const RECTL& rect, POINTL brushOrigin, uint16_t pair,
                 const FillMask* mask) {
  const PagePlanes page = PagePlanesOf(pdev);
  const RECTL raster = IntersectRect(OrderedRect(MapRectNoClamp(pdev, rect)), page.bounds);
  if (RectEmpty(raster)) return true;
  if (!record.colors) return true;
  // The picture covers the raster rectangle; its pixels are sampled at their logical positions.
  const PageTransform transform = PageTransformOf(pdev);
  const POINTL a = transform.Backward(raster.left, raster.top);
  const POINTL b = transform.Backward(raster.right - 1, raster.bottom - 1);
  const RECTL logical{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
  RasterPicture picture;
  if (!PatternPicture(transform, record, logical, brushOrigin, picture)) return false;
  const RECTL dest = OrderedRect(MapRectNoClamp(pdev, logical));
  const HANDLE transformHandle = record.transform;
  // The screened pattern takes the brush's place in the pair's codes. Added in the merge state,
  // its black goes on all four planes unless the image escape flags say otherwise.
  const bool mergedBlack = (pdev.dwState & PDEV_STATE_IMAGE_OPTION) != 0 && pair == PAIR_MERGE &&
                           (pdev.dm.dmPrivate.wImageEscFlags & 0x08) == 0;
  // A black-and-white pattern ANDed onto the page (ink added: the first pass of a transparent
  // hatch or a mask) inks all four planes wherever its screened black inks any: a colour drawn
  // next into the same pixels with ink AND (the second pass) then keeps all of its own ink, not
  // only what the screened black happened to share with it.
  BlackCopy copy = BlackCopy::kNone;
  if (mergedBlack) {
    copy = BlackCopy::kMergedBlack;
  } else if (pair == PAIR_MERGE && picture.blackAndWhite) {
    copy = BlackCopy::kMaskBlack;
  }
  return ScreenPicture(pdev, picture, transformHandle, dest, IntersectRect(raster, dest), pair, mask, copy);
}

}  // namespace vdrender
