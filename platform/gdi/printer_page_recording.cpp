// Recording a page's drawing calls with copies of their objects, and replaying them per band.
#include "platform/gdi/printer_page_recording.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/brush.h"
#include "platform/engine/clip.h"
#include "platform/engine/font.h"
#include "platform/engine/palette.h"
#include "platform/engine/path.h"
#include "platform/engine/pixel.h"
#include "platform/engine/rect.h"
#include "platform/engine/surface.h"
#include "platform/engine/text.h"
#include "platform/engine/xlate.h"
#include "platform/gdi/printer_drawing.h"

namespace vdplatform::gdi {
namespace {

// Most extra rectangles (underlines, strike-outs) of one text call that are kept.
constexpr int kMaxExtraRectangles = 64;
// Source and mask copies from this size on wait in the spill file rather than in memory.
constexpr size_t kSpillBytes = 256 * 1024;

// An engine bitmap the recording owns, locked for its life.
struct OwnedBitmap {
  HSURF handle = nullptr;
  SURFOBJ* so = nullptr;
  OwnedBitmap() = default;
  OwnedBitmap(const OwnedBitmap&) = delete;
  OwnedBitmap& operator=(const OwnedBitmap&) = delete;
  ~OwnedBitmap() { Release(); }
  // Unlocks before deleting, since the lock taken in Create refers to the surface. Clearing both
  // members lets Release run again, from the destructor or a later call, without freeing anything
  // twice.
  void Release() {
    if (so != nullptr) EngUnlockSurface(so);
    if (handle != nullptr) EngDeleteSurface(handle);
    so = nullptr;
    handle = nullptr;
  }
  // Expects an empty object, because it overwrites `handle` and `so` without releasing them. It
  // fails when DibRowBytes gives 0 for the format and width, or when the height is not positive.
  bool Create(SIZEL size, ULONG format) {
    const ULONG rowBytes = DibRowBytes(format, size.cx);
    if (rowBytes == 0 || size.cy <= 0) return false;
    // With a null bits pointer the engine allocates the pixels itself. BMF_TOPDOWN makes row 0 the
    // top row, so `lDelta` is positive, which Spill and Surface require.
    handle = reinterpret_cast<HSURF>(EngCreateBitmap(size, static_cast<LONG>(rowBytes), format, BMF_TOPDOWN, nullptr));
    // The surface is kept locked so that `so` stays valid for the whole life of the object.
    so = handle ? EngLockSurface(handle) : nullptr;
    return so != nullptr;
  }
};

// A colour translation the recording owns: a table over the source's indexes with a copy of
// the source palette.
struct OwnedXlate {
  XLATEOBJ* xlo = nullptr;
  HPALETTE palette = nullptr;
  OwnedXlate() = default;
  OwnedXlate(const OwnedXlate&) = delete;
  OwnedXlate& operator=(const OwnedXlate&) = delete;
  // Each member is freed only if it was made; `palette` may stay null when the source palette
  // reported no colours.
  ~OwnedXlate() {
    if (xlo != nullptr) DeleteXlate(xlo);
    if (palette != nullptr) EngDeletePalette(palette);
  }
};

// A null translation and one flagged XO_TRIVIAL are treated alike: the pixels are used as they
// are.
bool Trivial(const XLATEOBJ* pxlo) { return pxlo == nullptr || (pxlo->flXlate & XO_TRIVIAL) != 0; }

// A copy of a bitmap with the translation it is drawn through. An indexed bitmap keeps its
// pixels and gets a table translation; a deeper one behind a translation is stored already
// translated, in the device's format, and drawn without one. A large copy is set aside in the
// recording's spill file and read back for each band that needs it.
struct CopiedBitmap {
  OwnedBitmap bitmap;
  OwnedXlate xlate;
  // Only CopyBitmap's table branch sets this; a converted or untranslated copy is drawn with a
  // null translation.
  bool translated = false;  // `xlate` holds a translation to use
  // Where the pixels are when set aside (`bitmap` then holds none), with their layout.
  std::optional<uint64_t> spilledAt;
  SIZEL size{0, 0};
  ULONG format = 0;
  size_t bytes = 0;

  // Sets the pixels aside when they are large; they stay in memory when the file fails.
  void Spill(SpillFile& file) {
    SURFOBJ* so = bitmap.so;
    // Only top-down pixels with a positive stride are written out, so the bytes can be read back
    // as one contiguous block.
    if (so == nullptr || so->lDelta <= 0) return;
    // The stride times the row count. For example, a stride of 4000 bytes over 100 rows gives
    // 400,000 bytes, which reaches kSpillBytes and is set aside.
    const size_t total = static_cast<size_t>(so->lDelta) * static_cast<size_t>(so->sizlBitmap.cy);
    if (total < kSpillBytes) return;
    const std::optional<uint64_t> at = file.Append(so->pvScan0, total);
    // When Append fails, nothing changes and the copy stays in memory, so a failed write never
    // loses pixels.
    if (!at) return;
    spilledAt = at;
    size = so->sizlBitmap;
    format = so->iBitmapFormat;
    bytes = total;
    // The in-memory copy is dropped only after the layout needed to rebuild it has been saved in
    // `size`, `format` and `bytes`.
    bitmap.Release();
  }

  // The pixels to draw from: the copy in memory, or the set-aside one read into `loaded`.
  SURFOBJ* Surface(const SpillFile& file, OwnedBitmap& loaded) const {
    // A copy still in memory is returned directly and `loaded` is not touched.
    if (!spilledAt) return bitmap.so;
    // Rebuilds a bitmap of the saved size and format. The new stride times the height must equal
    // the stored byte count before the file is read into it, so a layout mismatch gives null
    // instead of a partial read. The caller's `loaded` owns the result and frees it when it goes
    // out of scope.
    if (!loaded.Create(size, format) || loaded.so->lDelta <= 0 ||
        static_cast<size_t>(loaded.so->lDelta) * static_cast<size_t>(size.cy) != bytes ||
        !file.Read(*spilledAt, loaded.so->pvScan0, bytes)) {
      return nullptr;
    }
    return loaded.so;
  }
};

// Fills `out` and returns false when the source is not a drawable bitmap, a bitmap cannot be made,
// or the table translation cannot be made. On false, `out` may be partly filled.
bool CopyBitmap(const SURFOBJ* source, XLATEOBJ* pxlo, ULONG deviceFormat, HPALETTE devicePalette, CopiedBitmap& out) {
  if (SurfaceFromObject(source) == nullptr || !engine::IsDrawable(source)) return false;
  const int depth = engine::BitsPerPixel(source->iBitmapFormat);
  // Sources deeper than 8 bits per pixel that have a real translation are converted pixel by pixel
  // now. Indexed sources keep their indexes and get a table instead.
  const bool convert = !Trivial(pxlo) && depth > 8;
  if (!out.bitmap.Create(source->sizlBitmap, convert ? deviceFormat : source->iBitmapFormat)) return false;
  SURFOBJ* copy = out.bitmap.so;
  if (convert) {
    // One row of colours as ULONG values: each row is read, passed through the caller's
    // translation, and written into the device-format copy.
    std::vector<ULONG> row(static_cast<size_t>(source->sizlBitmap.cx));
    for (LONG y = 0; y < source->sizlBitmap.cy; ++y) {
      engine::ReadRow(source, 0, y, source->sizlBitmap.cx, row.data());
      XlateRow(pxlo, row.data(), row.size());
      engine::WriteRow(copy, 0, y, source->sizlBitmap.cx, row.data());
    }
    return true;
  }
  // Only the pixel bytes of each row are copied. Each row's start follows its own bitmap's
  // `lDelta`, so padding and stride may differ between the two bitmaps.
  const ULONG rowBytes = DibRowBytes(source->iBitmapFormat, source->sizlBitmap.cx);
  for (LONG y = 0; y < source->sizlBitmap.cy; ++y) {
    std::memcpy(static_cast<BYTE*>(copy->pvScan0) + static_cast<LONG_PTR>(y) * copy->lDelta,
                static_cast<const BYTE*>(source->pvScan0) + static_cast<LONG_PTR>(y) * source->lDelta, rowBytes);
  }
  // An untranslated copy needs no table, and `translated` stays false.
  if (Trivial(pxlo)) return true;
  // One table entry per possible index. For example, 4 bits per pixel gives 16 entries and 8 bits
  // gives 256, each filled by asking the caller's translation for that index.
  const ULONG entries = 1u << depth;
  std::vector<ULONG> table(entries);
  for (ULONG i = 0; i < entries; ++i) table[i] = XLATEOBJ_iXlate(pxlo, i);
  std::vector<ULONG> colors(entries);
  // Asks for the source palette's colours. `known` may be fewer than `entries`, and when it is 0
  // no palette copy is made.
  const ULONG known = XLATEOBJ_cGetPalette(pxlo, XO_SRCPALETTE, entries, colors.data());
  if (known > 0) out.xlate.palette = EngCreatePalette(PAL_INDEXED, known, colors.data(), 0, 0, 0);
  // The table is built over the copied source palette, which may be null, and the device palette.
  // It owns nothing of the caller's translation, so it outlives it.
  out.xlate.xlo = CreateTableXlate(table.data(), entries, out.xlate.palette, devicePalette);
  out.translated = true;
  return out.xlate.xlo != nullptr;
}

// A brush as the engine made it, with copies of its pattern and mask.
struct CopiedBrush {
  BrushDescription description;
  std::unique_ptr<CopiedBitmap> pattern, mask;
  FLONG colorType = 0;
};

// Returns false when the brush cannot be drawn again later. `colorType` is always copied first, so
// MakeBrush can restore it.
bool CopyBrush(const BRUSHOBJ* pbo, ULONG deviceFormat, HPALETTE devicePalette, CopiedBrush& out) {
  out.colorType = pbo->flColorType;
  const BrushDescription* description = EngineBrushDescription(pbo);
  if (description == nullptr) {
    // A brush of the caller's own: only a solid colour can be drawn again.
    if (pbo->iSolidColor == 0xFFFFFFFFu) return false;
    out.description.solidColor = pbo->iSolidColor;
    return true;
  }
  out.description = *description;
  // The description's pointers refer to the engine's objects, which may be freed after the call.
  // They are cleared here and replaced only at replay time, by MakeBrush, with the copies.
  out.description.pattern = out.description.patternMask = nullptr;
  out.description.patternXlate = nullptr;
  if (description->pattern != nullptr) {
    out.pattern = std::make_unique<CopiedBitmap>();
    if (!CopyBitmap(description->pattern, description->patternXlate, deviceFormat, devicePalette, *out.pattern)) {
      return false;
    }
  }
  if (description->patternMask != nullptr) {
    out.mask = std::make_unique<CopiedBitmap>();
    // The mask is copied with no translation: only its bits matter.
    if (!CopyBitmap(description->patternMask, nullptr, deviceFormat, devicePalette, *out.mask)) return false;
  }
  return true;
}

// An engine brush for drawing the copied brush on `target`.
BRUSHOBJ* MakeBrush(const CopiedBrush& brush, SURFOBJ* target) {
  // Works on a local copy, so the stored description keeps its null pointers. The pattern points
  // at the in-memory copy, because brush bitmaps are never passed to Spill.
  BrushDescription description = brush.description;
  if (brush.pattern) {
    description.pattern = brush.pattern->bitmap.so;
    description.patternXlate = brush.pattern->translated ? brush.pattern->xlate.xlo : nullptr;
  }
  if (brush.mask) description.patternMask = brush.mask->bitmap.so;
  BRUSHOBJ* pbo = CreateEngineBrush(description, target);
  // The colour type saved by CopyBrush is put back on the new brush object.
  if (pbo != nullptr) pbo->flColorType = brush.colorType;
  return pbo;
}

// Adds `by` to every coordinate. Replay passes the negative band origin, turning page coordinates
// into band coordinates.
RECTL Moved(RECTL r, POINTL by) { return RECTL{r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y}; }
POINTL Moved(POINTL p, POINTL by) { return POINTL{p.x + by.x, p.y + by.y}; }

}  // namespace

// Which DDI entry point a recorded call came from, and so which route Replay sends it to.
enum class CallKind {
  BitBlt,
  CopyBits,
  StretchBlt,
  StretchBltROP,
  TextOut,
  StrokePath,
  FillPath,
  StrokeAndFillPath,
  Paint
};

// Everything needed to redo one drawing call. The coordinates are kept in page space, the objects
// are owned copies, and an empty optional stands for a null pointer in the original call.
struct PageRecording::Call {
  CallKind kind = CallKind::BitBlt;
  // The clip in page coordinates; nullopt: no clipping.
  std::optional<std::vector<RECTL>> clip;
  // The part of the page the call can reach, when known.
  std::optional<RECTL> reach;

  // Null when the call had no source or no mask; Replay then passes a null surface.
  std::unique_ptr<CopiedBitmap> source, mask;
  std::unique_ptr<CopiedBrush> brush, secondBrush;  // fill or foreground; opaque or fill of a stroke-and-fill
  std::optional<RECTL> target, sourceRect;
  std::optional<POINTL> sourcePoint, maskPoint, brushOrigin, halftoneOrigin;
  std::optional<COLORADJUSTMENT> colorAdjustment;
  ROP4 rop4 = 0;
  MIX mix = 0;
  ULONG mode = 0;
  FLONG options = 0;

  std::vector<PathFigure> figures;
  std::optional<LINEATTRS> line;
  std::vector<FLOAT_LONG> lineStyle;
  // Stays zero-initialised when the caller passed no transform, and is passed by address on every
  // replayed stroke.
  XFORMOBJ transform{};

  // Engine copies made by TextOut; the destructor frees them. Call is not copyable, so each copy
  // has exactly one owner.
  FONTOBJ* font = nullptr;
  STROBJ* string = nullptr;
  std::vector<RECTL> extra;  // ended by an all-zero rectangle when not empty
  std::optional<RECTL> opaque;

  Call() = default;
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;
  ~Call() {
    if (string != nullptr) DeleteEngineString(string);
    if (font != nullptr) DeleteEngineFont(font);
  }
};

namespace {

using Call = PageRecording::Call;

// Turns an optional pointer argument into a stored value that does not depend on the caller's
// memory.
std::optional<POINTL> PointOf(const POINTL* p) { return p ? std::optional<POINTL>(*p) : std::nullopt; }

// Always succeeds. A null or trivial clip leaves `clip` empty, which Replay reads as the whole
// page. Any other clip is saved as its rectangles inside its bounds.
bool KeepClip(const CLIPOBJ* pco, Call& call) {
  if (pco != nullptr && pco->iDComplexity != DC_TRIVIAL) call.clip = engine::ClipRectangles(pco, pco->rclBounds);
  return true;
}

// A missing brush is not an error and leaves `out` null.
bool KeepBrush(const BRUSHOBJ* pbo, ULONG format, HPALETTE palette, std::unique_ptr<CopiedBrush>& out) {
  if (pbo == nullptr) return true;
  out = std::make_unique<CopiedBrush>();
  return CopyBrush(pbo, format, palette, *out);
}

// Copies the bitmap, then moves it to the spill file when it is large enough. A missing bitmap
// leaves `out` null and succeeds.
bool KeepBitmap(const SURFOBJ* pso, XLATEOBJ* pxlo, ULONG format, HPALETTE palette, SpillFile& spill,
                std::unique_ptr<CopiedBitmap>& out) {
  if (pso == nullptr) return true;
  out = std::make_unique<CopiedBitmap>();
  if (!CopyBitmap(pso, pxlo, format, palette, *out)) return false;
  out->Spill(spill);
  return true;
}

// The only required object of a path call: when the engine gives no figures, the call is not
// recorded.
bool KeepPath(PATHOBJ* ppo, Call& call) {
  const auto* figures = engine::PathFigures(ppo);
  if (figures == nullptr) return false;
  call.figures = *figures;
  return true;
}

// Copies the line attributes. The style array is copied into `lineStyle` because `pstyle` points
// into caller memory.
bool KeepLine(const LINEATTRS* attributes, Call& call) {
  if (attributes == nullptr) return true;
  call.line = *attributes;
  if (attributes->cstyle > 0 && attributes->pstyle != nullptr) {
    if (attributes->cstyle > 1024) return false;  // far beyond any style a caller builds
    call.lineStyle.assign(attributes->pstyle, attributes->pstyle + attributes->cstyle);
  }
  // Cleared so the stored copy never points at the caller's array; Replay points it at `lineStyle`
  // again for each band.
  call.line->pstyle = nullptr;
  return true;
}

// The page area of the path's points, widened by `margin` pixels on every side.
RECTL PathReach(const std::vector<PathFigure>& figures, LONG margin) {
  // `any` tracks whether a point has been seen; with no points, the result is the zero rectangle
  // widened by `margin`.
  bool any = false;
  RECTL r{0, 0, 0, 0};
  for (const auto& figure : figures) {
    for (const POINTFIX& p : figure.points) {
      // FIX values carry 4 fraction bits. The left and top edges round down, while the right and
      // bottom edges round up and add one, so the edges are exclusive. For example, x = 20 (1.25
      // px) gives left 1 and right (35 >> 4) + 1 = 3.
      const LONG x0 = (p.x >> 4), y0 = (p.y >> 4), x1 = ((p.x + 15) >> 4) + 1, y1 = ((p.y + 15) >> 4) + 1;
      if (!any) {
        r = RECTL{x0, y0, x1, y1};
        any = true;
      } else {
        r = RECTL{std::min(r.left, x0), std::min(r.top, y0), std::max(r.right, x1), std::max(r.bottom, y1)};
      }
    }
  }
  // The margin covers pixels a fill may touch just outside its points; FillPath passes 1.
  return RECTL{r.left - margin, r.top - margin, r.right + margin, r.bottom + margin};
}

// The objects one replayed call is made with, freed when it is done.
struct ReplayObjects {
  CLIPOBJ* clip = nullptr;
  BRUSHOBJ* brush = nullptr;
  BRUSHOBJ* secondBrush = nullptr;
  PATHOBJ* path = nullptr;
  STROBJ* string = nullptr;
  ReplayObjects() = default;
  ReplayObjects(const ReplayObjects&) = delete;
  ReplayObjects& operator=(const ReplayObjects&) = delete;
  // Frees whatever was made for this call when the loop iteration ends, including on every
  // `continue` or `break` in Replay.
  ~ReplayObjects() {
    if (clip != nullptr) EngDeleteClip(clip);
    if (brush != nullptr) DeleteEngineBrush(brush);
    if (secondBrush != nullptr) DeleteEngineBrush(secondBrush);
    if (path != nullptr) EngDeletePath(path);
    if (string != nullptr) DeleteEngineString(string);
  }
};

// Rebuilds the path from the stored figures, moved by whole pixels. It returns null and deletes
// the partial path if the path cannot be made or any step fails.
PATHOBJ* MovedPath(const std::vector<PathFigure>& figures, POINTL by) {
  PATHOBJ* path = EngCreatePath();
  if (path == nullptr) return nullptr;
  // Pixels are turned into FIX units by multiplying by 16; for example, a shift of -1000 px
  // becomes -16000.
  const FIX dx = by.x * 16, dy = by.y * 16;
  for (const auto& figure : figures) {
    for (size_t i = 0; i < figure.points.size(); ++i) {
      const POINTFIX p{figure.points[i].x + dx, figure.points[i].y + dy};
      // The first point of each figure starts a new subpath, and the rest are joined to it by
      // lines.
      if (!(i == 0 ? PathMoveTo(path, p) : PathLineTo(path, p))) {
        EngDeletePath(path);
        return nullptr;
      }
    }
    // An empty figure is never closed, since it started no subpath.
    if (figure.closed && !figure.points.empty() && !PathCloseFigure(path)) {
      EngDeletePath(path);
      return nullptr;
    }
  }
  return path;
}

// Gives a pointer to the value inside an optional, or null when it is empty, to match the pointer
// arguments of the route functions.
template <typename T>
T* Ptr(std::optional<T>& value) {
  return value ? &*value : nullptr;
}

}  // namespace

// Starts with no calls. Copies made later are translated into `deviceFormat` or mapped onto
// `devicePalette`.
PageRecording::PageRecording(SIZEL pageSize, ULONG deviceFormat, HPALETTE devicePalette)
    : pageSize_(pageSize), deviceFormat_(deviceFormat), devicePalette_(devicePalette) {}

PageRecording::~PageRecording() = default;

// Drops all calls, which frees their copies, and then everything set aside in the spill file.
void PageRecording::Clear() {
  calls_.clear();
  spill_.Clear();
}

// Only a failed push_back can throw here. The call is then destroyed with its copies and false is
// returned.
bool PageRecording::Keep(std::unique_ptr<Call> call) {
  try {
    calls_.push_back(std::move(call));
    return true;
  } catch (...) {
    return false;
  }
}

// The target rectangle is required, and every other object is optional. Any failure drops the
// whole call, including copies already made.
bool PageRecording::BitBlt(SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg,
                           POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
  try {
    auto call = std::make_unique<Call>();
    call->kind = CallKind::BitBlt;
    if (prclTrg == nullptr || !KeepClip(pco, *call) ||
        !KeepBitmap(psoSrc, pxlo, deviceFormat_, devicePalette_, spill_, call->source) ||
        !KeepBitmap(psoMask, nullptr, deviceFormat_, devicePalette_, spill_, call->mask) ||
        !KeepBrush(pbo, deviceFormat_, devicePalette_, call->brush)) {
      return false;
    }
    call->target = *prclTrg;
    // The target rectangle bounds what the call can draw, so Replay skips bands it does not touch.
    call->reach = engine::Ordered(*prclTrg);
    call->sourcePoint = PointOf(pptlSrc);
    call->maskPoint = PointOf(pptlMask);
    call->brushOrigin = PointOf(pptlBrush);
    call->rop4 = rop4;
    return Keep(std::move(call));
  } catch (...) {
    return false;
  }
}

// The source, the destination and the source point are all required for a copy.
bool PageRecording::CopyBits(SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest, POINTL* pptlSrc) {
  try {
    auto call = std::make_unique<Call>();
    call->kind = CallKind::CopyBits;
    if (prclDest == nullptr || pptlSrc == nullptr || psoSrc == nullptr || !KeepClip(pco, *call) ||
        !KeepBitmap(psoSrc, pxlo, deviceFormat_, devicePalette_, spill_, call->source)) {
      return false;
    }
    call->target = *prclDest;
    call->reach = engine::Ordered(*prclDest);
    call->sourcePoint = *pptlSrc;
    return Keep(std::move(call));
  } catch (...) {
    return false;
  }
}

bool PageRecording::StretchBlt(SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT* pca,
                               POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask, ULONG iMode) {
  // Records the call as a StretchBltROP with no brush and a rop4 of 0, then relabels it so Replay
  // uses the plain stretch route.
  if (!StretchBltROP(psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode, nullptr, 0)) {
    return false;
  }
  // `back()` is the call just added, because StretchBltROP returns true only after Keep has stored
  // it.
  calls_.back()->kind = CallKind::StretchBlt;
  return true;
}

bool PageRecording::StretchBltROP(SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT* pca,
                                  POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask, ULONG iMode,
                                  BRUSHOBJ* pbo, ROP4 rop4) {
  try {
    auto call = std::make_unique<Call>();
    // Both rectangles and the source are required; the mask and the brush may be absent.
    call->kind = CallKind::StretchBltROP;
    if (prclDest == nullptr || prclSrc == nullptr || psoSrc == nullptr || !KeepClip(pco, *call) ||
        !KeepBitmap(psoSrc, pxlo, deviceFormat_, devicePalette_, spill_, call->source) ||
        !KeepBitmap(psoMask, nullptr, deviceFormat_, devicePalette_, spill_, call->mask) ||
        !KeepBrush(pbo, deviceFormat_, devicePalette_, call->brush)) {
      return false;
    }
    call->target = *prclDest;
    call->reach = engine::Ordered(*prclDest);
    call->sourceRect = *prclSrc;
    call->maskPoint = PointOf(pptlMask);
    call->halftoneOrigin = PointOf(pptlHTOrg);
    if (pca != nullptr) call->colorAdjustment = *pca;
    call->mode = iMode;
    call->rop4 = rop4;
    return Keep(std::move(call));
  } catch (...) {
    return false;
  }
}

// The string and the font are required. The foreground and opaque brushes are optional, each
// stored as null when absent.
bool PageRecording::TextOut(STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                            BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
  try {
    auto call = std::make_unique<Call>();
    call->kind = CallKind::TextOut;
    if (pstro == nullptr || pfo == nullptr || !KeepClip(pco, *call) ||
        !KeepBrush(pboFore, deviceFormat_, devicePalette_, call->brush) ||
        !KeepBrush(pboOpaque, deviceFormat_, devicePalette_, call->secondBrush)) {
      return false;
    }
    // The font is copied first because the string copy is made against it.
    call->font = CopyEngineFont(pfo);
    if (call->font == nullptr) return false;
    // Stored at page position, with no shift. Replay makes a moved copy for each band.
    call->string = CopyEngineString(pstro, call->font, POINTL{0, 0});
    if (call->string == nullptr) return false;
    // Reach starts at the string's background box and grows to cover every extra rectangle and the
    // opaque rectangle.
    RECTL reach = pstro->rclBkGround;
    auto include = [&reach](const RECTL& r) {
      reach = RECTL{std::min(reach.left, r.left), std::min(reach.top, r.top), std::max(reach.right, r.right),
                    std::max(reach.bottom, r.bottom)};
    };
    if (prclExtra != nullptr) {
      // The list ends at an all-zero rectangle. At most kMaxExtraRectangles are read, so with 64
      // non-zero entries the rest are not looked at.
      for (int i = 0; i < kMaxExtraRectangles; ++i) {
        const RECTL& r = prclExtra[i];
        if (r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0) break;
        call->extra.push_back(r);
        include(engine::Ordered(r));
      }
      // A terminating zero rectangle is added, so the stored list ends the same way as the
      // caller's.
      if (!call->extra.empty()) call->extra.push_back(RECTL{0, 0, 0, 0});
    }
    if (prclOpaque != nullptr) {
      call->opaque = *prclOpaque;
      include(engine::Ordered(*prclOpaque));
    }
    call->reach = reach;
    call->brushOrigin = PointOf(pptlOrg);
    call->mix = mix;
    return Keep(std::move(call));
  } catch (...) {
    return false;
  }
}

// No reach is set for strokes: they are limited only by their clip and by the band.
bool PageRecording::StrokePath(PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                               LINEATTRS* plineattrs, MIX mix) {
  try {
    auto call = std::make_unique<Call>();
    call->kind = CallKind::StrokePath;
    if (!KeepPath(ppo, *call) || !KeepClip(pco, *call) || !KeepLine(plineattrs, *call) ||
        !KeepBrush(pbo, deviceFormat_, devicePalette_, call->brush)) {
      return false;
    }
    // The transform is copied by value. Without one it stays zeroed, and Replay still passes its
    // address.
    if (pxo != nullptr) call->transform = *pxo;
    call->brushOrigin = PointOf(pptlBrushOrg);
    call->mix = mix;
    return Keep(std::move(call));
  } catch (...) {
    return false;
  }
}

bool PageRecording::FillPath(PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                             FLONG flOptions) {
  try {
    auto call = std::make_unique<Call>();
    call->kind = CallKind::FillPath;
    if (!KeepPath(ppo, *call) || !KeepClip(pco, *call) || !KeepBrush(pbo, deviceFormat_, devicePalette_, call->brush)) {
      return false;
    }
    // The fill's reach comes from its points, widened by one pixel.
    call->reach = PathReach(call->figures, 1);
    call->brushOrigin = PointOf(pptlBrushOrg);
    call->mix = mix;
    call->options = flOptions;
    return Keep(std::move(call));
  } catch (...) {
    return false;
  }
}

bool PageRecording::StrokeAndFillPath(PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                                      LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                                      FLONG flOptions) {
  try {
    auto call = std::make_unique<Call>();
    call->kind = CallKind::StrokeAndFillPath;
    if (!KeepPath(ppo, *call) || !KeepClip(pco, *call) || !KeepLine(plineattrs, *call) ||
        !KeepBrush(pboStroke, deviceFormat_, devicePalette_, call->brush) ||
        !KeepBrush(pboFill, deviceFormat_, devicePalette_, call->secondBrush)) {
      return false;
    }
    if (pxo != nullptr) call->transform = *pxo;
    call->brushOrigin = PointOf(pptlBrushOrg);
    // The fill mix is the only mix kept; no reach is set, as with StrokePath.
    call->mix = mixFill;
    call->options = flOptions;
    return Keep(std::move(call));
  } catch (...) {
    return false;
  }
}

// Only the clip limits a paint; with a trivial clip it covers the whole page.
bool PageRecording::Paint(CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix) {
  try {
    auto call = std::make_unique<Call>();
    call->kind = CallKind::Paint;
    if (!KeepClip(pco, *call) || !KeepBrush(pbo, deviceFormat_, devicePalette_, call->brush)) {
      return false;
    }
    call->brushOrigin = PointOf(pptlBrushOrg);
    call->mix = mix;
    return Keep(std::move(call));
  } catch (...) {
    return false;
  }
}

// Calls are drawn in the order they were recorded, so later drawing still covers earlier drawing.
// A failure counts for its call only.
bool PageRecording::Replay(SURFOBJ* band, POINTL origin) const {
  // Page to band: with an origin of (0, 1000), a page row of 1200 lands on band row 200.
  const POINTL shift{-origin.x, -origin.y};
  const RECTL bandArea = engine::SurfaceBounds(band);
  bool allDrawn = true;
  for (const auto& recorded : calls_) {
    Call& call = *recorded;
    // The call's clip on the band: its own (or the page), limited to what it can reach.
    std::vector<RECTL> pieces;
    // A call with no stored clip is clipped to the page size.
    const std::vector<RECTL> pageClip =
        call.clip ? *call.clip : std::vector<RECTL>{RECTL{0, 0, pageSize_.cx, pageSize_.cy}};
    for (RECTL r : pageClip) {
      // Each clip rectangle is first limited to the call's reach, if it has one, then moved and
      // cut to the band.
      if (call.reach) r = engine::Intersect(r, *call.reach);
      r = engine::Intersect(Moved(r, shift), bandArea);
      if (!engine::IsEmpty(r)) pieces.push_back(r);
    }
    // When no piece is left, the call is skipped with no objects made; this does not count as a
    // failure.
    if (pieces.empty()) continue;  // nothing of this call falls into the band

    // The clip, brushes, path and string for this call live only for this iteration.
    ReplayObjects objects;
    objects.clip = EngCreateClip();
    if (objects.clip == nullptr || !SetClipRegion(objects.clip, pieces.data(), static_cast<ULONG>(pieces.size()))) {
      allDrawn = false;
      continue;
    }
    // A brush that cannot be rebuilt for the band skips the call and marks the replay as
    // incomplete.
    if (call.brush && (objects.brush = MakeBrush(*call.brush, band)) == nullptr) {
      allDrawn = false;
      continue;
    }
    if (call.secondBrush && (objects.secondBrush = MakeBrush(*call.secondBrush, band)) == nullptr) {
      allDrawn = false;
      continue;
    }
    std::optional<RECTL> target = call.target ? std::optional<RECTL>(Moved(*call.target, shift)) : std::nullopt;
    std::optional<POINTL> brushOrigin =
        call.brushOrigin ? std::optional<POINTL>(Moved(*call.brushOrigin, shift)) : std::nullopt;
    // Hold bitmaps read back from the spill file. They are read again for every band that draws
    // the call and freed at the end of the iteration.
    OwnedBitmap loadedSource, loadedMask;
    SURFOBJ* source = call.source ? call.source->Surface(spill_, loadedSource) : nullptr;
    XLATEOBJ* xlate = call.source && call.source->translated ? call.source->xlate.xlo : nullptr;
    SURFOBJ* mask = call.mask ? call.mask->Surface(spill_, loadedMask) : nullptr;
    // A source or mask that was recorded but cannot be loaded skips the call instead of drawing it
    // with a null surface.
    if ((call.source && source == nullptr) || (call.mask && mask == nullptr)) {
      allDrawn = false;
      continue;
    }
    // Each band gets its own copy of the attributes, pointed at the stored style array.
    std::optional<LINEATTRS> line = call.line;
    if (line && !call.lineStyle.empty()) line->pstyle = call.lineStyle.data();

    BOOL drawn = FALSE;
    switch (call.kind) {
      case CallKind::BitBlt:
        drawn = RouteBitBlt(band, source, mask, objects.clip, xlate, Ptr(target), Ptr(call.sourcePoint),
                            Ptr(call.maskPoint), objects.brush, Ptr(brushOrigin), call.rop4);
        break;
      case CallKind::CopyBits:
        drawn = RouteCopyBits(band, source, objects.clip, xlate, Ptr(target), Ptr(call.sourcePoint));
        break;
      case CallKind::StretchBlt:
        drawn = RouteStretchBlt(band, source, mask, objects.clip, xlate, Ptr(call.colorAdjustment),
                                Ptr(call.halftoneOrigin), Ptr(target), Ptr(call.sourceRect), Ptr(call.maskPoint),
                                call.mode);
        break;
      case CallKind::StretchBltROP:
        drawn = RouteStretchBltROP(band, source, mask, objects.clip, xlate, Ptr(call.colorAdjustment),
                                   Ptr(call.halftoneOrigin), Ptr(target), Ptr(call.sourceRect), Ptr(call.maskPoint),
                                   call.mode, objects.brush, call.rop4);
        break;
      case CallKind::TextOut: {
        // A band-shifted copy of the stored string. If it cannot be made, `drawn` stays false.
        objects.string = CopyEngineString(call.string, call.font, shift);
        if (objects.string == nullptr) break;
        std::vector<RECTL> extra = call.extra;  // the last one ends the list and stays zero
        // Every rectangle except the last is moved; the last is the zero terminator and must stay
        // zero to end the list.
        for (size_t i = 0; i + 1 < extra.size(); ++i) extra[i] = Moved(extra[i], shift);
        std::optional<RECTL> opaque = call.opaque ? std::optional<RECTL>(Moved(*call.opaque, shift)) : std::nullopt;
        drawn = RouteTextOut(band, objects.string, call.font, objects.clip, extra.empty() ? nullptr : extra.data(),
                             Ptr(opaque), objects.brush, objects.secondBrush, Ptr(brushOrigin), call.mix);
        break;
      }
      case CallKind::StrokePath:
        objects.path = MovedPath(call.figures, shift);
        if (objects.path == nullptr) break;
        drawn = RouteStrokePath(band, objects.path, objects.clip, &call.transform, objects.brush, Ptr(brushOrigin),
                                Ptr(line), call.mix);
        break;
      case CallKind::FillPath:
        objects.path = MovedPath(call.figures, shift);
        if (objects.path == nullptr) break;
        drawn =
            RouteFillPath(band, objects.path, objects.clip, objects.brush, Ptr(brushOrigin), call.mix, call.options);
        break;
      case CallKind::StrokeAndFillPath:
        objects.path = MovedPath(call.figures, shift);
        if (objects.path == nullptr) break;
        drawn = RouteStrokeAndFillPath(band, objects.path, objects.clip, &call.transform, objects.brush, Ptr(line),
                                       objects.secondBrush, Ptr(brushOrigin), call.mix, call.options);
        break;
      case CallKind::Paint:
        drawn = RoutePaint(band, objects.clip, objects.brush, Ptr(brushOrigin), call.mix);
        break;
    }
    // Failures inside the switch leave `drawn` FALSE, such as a string or path that could not be
    // rebuilt.
    if (!drawn) allDrawn = false;
  }
  // True only when every call that reached the band was drawn.
  return allDrawn;
}

}  // namespace vdplatform::gdi
