// The form overlay: validation of the file or received bitmap, placement and merge into the
// page's lines.
#include "render/overlay.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel/files.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/memory.h"
#include "render/color_binding.h"
#include "render/screen_sets.h"

namespace vdrender {
namespace {

// With both sides capped, the largest image, 32767 pixels at 24 bits (98304 bytes per row) times
// 32767 rows, is about 3.2e9 bytes and still fits the DWORD it is cast to.
constexpr LONG kMaxOverlaySide = 32767;  // larger than any page at 1200 dpi
constexpr size_t kFileHeaderBytes = 14;

// Little-endian read from unaligned bytes; the top byte is widened first so the shift by 24 stays
// unsigned.
uint32_t Read32(const BYTE* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// The overlay from a header at `header` and rows at `rows`, all inside [data, data + size).
std::optional<Overlay> Validate(const BYTE* data, size_t size, size_t header, std::optional<size_t> rowsAt) {
  if (size < header + sizeof(BITMAPINFOHEADER)) return std::nullopt;
  BITMAPINFOHEADER h;
  // Copied out because the header may sit unaligned, at offset 14 in a file.
  std::memcpy(&h, data + header, sizeof h);
  if (h.biSize != sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biCompression != BI_RGB) return std::nullopt;
  if (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8 && h.biBitCount != 24) return std::nullopt;
  // A negative height means top-down rows; the magnitude is taken in 64 bits so the most negative
  // LONG cannot overflow, and too large a magnitude becomes 0, which the next check rejects.
  const LONG height =
      h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) > kMaxOverlaySide ? 0 : -h.biHeight : h.biHeight;
  if (h.biWidth <= 0 || h.biWidth > kMaxOverlaySide || height <= 0 || height > kMaxOverlaySide) return std::nullopt;
  // Paletted bitmaps must carry the full table (2, 16 or 256 entries): a biClrUsed of 0 means
  // full, and any other count than the full one is refused.
  const size_t colours = h.biBitCount == 24 ? 0 : size_t{1} << h.biBitCount;
  if (h.biClrUsed != 0 && h.biClrUsed != colours) return std::nullopt;
  const size_t tableAt = header + sizeof(BITMAPINFOHEADER);
  // Without an offset, as for a received bitmap or a zero file offset, rows start right after the
  // colour table; a given offset inside the table is refused.
  const size_t rows = rowsAt.value_or(tableAt + 4 * colours);
  if (rows < tableAt + 4 * colours) return std::nullopt;
  // Rows are padded to 4 bytes: width 33 at 1 bit gives (33 + 31) / 32 * 4 = 8 bytes.
  const size_t rowBytes = (static_cast<size_t>(h.biWidth) * h.biBitCount + 31) / 32 * 4;
  const size_t imageBytes = rowBytes * static_cast<size_t>(height);
  // Written as size - rows so that adding the image size cannot overflow.
  if (rows > size || size - rows < imageBytes) return std::nullopt;

  // Header, table and rows are copied into one zeroed block with no gap, whatever the file's
  // offset; the caller owns it and releases it with FreeOverlay.
  const size_t packed = sizeof(BITMAPINFOHEADER) + 4 * colours + imageBytes;
  auto* dib = static_cast<BYTE*>(GlobalAlloc(GPTR, packed));
  if (!dib) return std::nullopt;
  std::memcpy(dib, data + header, sizeof(BITMAPINFOHEADER) + 4 * colours);
  reinterpret_cast<BITMAPINFOHEADER*>(dib)->biSizeImage = static_cast<DWORD>(imageBytes);
  std::memcpy(dib + sizeof(BITMAPINFOHEADER) + 4 * colours, data + rows, imageBytes);
  return Overlay{dib,
                 static_cast<DWORD>(packed),
                 static_cast<DWORD>(sizeof(BITMAPINFOHEADER) + 4 * colours),
                 h.biWidth,
                 height,
                 h.biBitCount};
}

}  // namespace

std::optional<Overlay> OverlayFromPackedDib(const BYTE* data, size_t size) {
  if (!data) return std::nullopt;
  return Validate(data, size, 0, std::nullopt);
}

std::optional<Overlay> OverlayFromFile(const BYTE* data, size_t size) {
  if (!data || size < kFileHeaderBytes || data[0] != 'B' || data[1] != 'M') return std::nullopt;
  const size_t offBits = Read32(data + 10);
  return Validate(data, size, kFileHeaderBytes, offBits ? std::optional<size_t>(offBits) : std::nullopt);
}

std::optional<Overlay> LoadOverlay(const BYTE* receivedDib, DWORD receivedSize) {
  // The file is tried first on every load; any failure to open just falls through to the received
  // bitmap.
  HANDLE file = CreateFileW(u"C:\\_OVERLAY.BMP", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    const DWORD size = GetFileSize(file, nullptr);
    std::optional<Overlay> fromFile;
    // A file of absurd size is no overlay; one that cannot be read whole is none either.
    if (size != INVALID_FILE_SIZE && size >= kFileHeaderBytes && size <= 256u * 1024 * 1024) {
      // The whole file is read into memory before validation, which is why its size is capped.
      std::vector<BYTE> bytes(size);
      DWORD read = 0;
      if (ReadFile(file, bytes.data(), size, &read, nullptr) && read == size)
        fromFile = OverlayFromFile(bytes.data(), bytes.size());
    }
    CloseHandle(file);
    if (fromFile) return fromFile;
  }
  // No usable file: as if there were none.
  return OverlayFromPackedDib(receivedDib, receivedSize);
}

// Resetting the overlay leaves dib null, so a second call frees nothing.
void FreeOverlay(Overlay& overlay) {
  if (overlay.dib) GlobalFree(reinterpret_cast<HGLOBAL>(overlay.dib));
  overlay = {};
}

// At 300 dpi, position (100, 200) and size 40 x 20 become (50, 100) and 20 x 10, giving {50, 100,
// 70, 110}; on a 4760 x 6816 back side at 600 dpi, x = 4760 - 100 - 40 = 4620 and y = 6816 - 200 -
// 20 = 6596.
OverlayPlacement PlaceOverlay(const Overlay& o, const OverlayPageGeometry& g) {
  // The position comes from an escape: work in 64 bits and keep the result far from overflow.
  int64_t x = g.x, y = g.y, w = o.width, h = o.height;
  if (g.resolution == 300) x /= 2, y /= 2, w /= 2, h /= 2;
  if (g.mode600x1200) y *= 2, h *= 2;
  if (g.backOfLongEdgeSheet) x = int64_t{g.cxPage} - x - w, y = int64_t{g.cyPage} - y - h;
  // Bounding each edge to about 2^30 leaves the later LONG subtractions, such as bottom - top,
  // clear of overflow.
  auto clamp = [](int64_t v) {
    return static_cast<LONG>(std::clamp<int64_t>(v, -(int64_t{1} << 30), int64_t{1} << 30));
  };
  return {{clamp(x), clamp(y), clamp(x + w), clamp(y + h)}, g.backOfLongEdgeSheet};
}

bool MergeOverlay(const PDEV& pdev, const Overlay& o, const OverlayPlacement& p, const OverlayTarget& t,
                  DWORD* inkUsed) {
  const bool colorJob = IsColorJob(pdev);
  if (!o.dib || t.lineCount <= 0) return true;
  // The overlay's part inside the raster and inside the lines produced now.
  const LONG top = std::max(p.destination.top, t.firstLine),
             bottom = std::min(p.destination.bottom, t.firstLine + t.lineCount);
  const LONG left = std::max<LONG>(p.destination.left, 0), right = std::min(p.destination.right, t.cxRaster);
  if (top >= bottom || left >= right || p.destination.right <= p.destination.left) return true;
  // A missing transform is a failure, unlike an empty intersection, which counts as success.
  const HANDLE transform = o.bitCount == 1 ? pdev.color.hTransformB : pdev.color.hTransformA;
  if (!transform) return false;

  const LONG lines = bottom - top;
  const size_t planeBytes = static_cast<size_t>(t.rowBytes) * lines;
  // Four planes are always allocated, zeroed by GPTR, even when a monochrome job uses fewer.
  auto* scratch = static_cast<BYTE*>(GlobalAlloc(GPTR, 4 * planeBytes));
  if (!scratch) return false;
  PlaneSet planes = {t.cxRaster, lines,
                     t.rowBytes, colorJob ? 4 : 1,
                     1,          {scratch, scratch + planeBytes, scratch + 2 * planeBytes, scratch + 3 * planeBytes}};
  // The half turn is requested by giving the source rectangle with both axes reversed.
  const RECTL source = p.turned ? RECTL{o.width, o.height, 0, 0} : RECTL{0, 0, o.width, o.height};
  // The temporary planes hold page lines [top, bottom).
  const RECTL destination = {p.destination.left, p.destination.top - top, p.destination.right,
                             p.destination.bottom - top};
  const RECTL clip = {left, 0, right, lines};
  // The screens stay aligned to the page: phase of the clip's corner on the page.
  ScreenSet screens = pdev.screens[SCREEN_COLOR];
  SetScreenPhase(screens, left, top);
  const DWORD result =
      ScreenBitmapIntoPlanes(pdev, transform, o.dib + o.bitsOffset, reinterpret_cast<const BITMAPINFO*>(o.dib), source,
                             destination, planes, clip, screens);
  if (result != 0) {
    // Only bits 1 to 4, the ink flags, are passed on.
    if (inkUsed) *inkUsed |= result & 0x1E;
    const LONG offset = top - t.firstLine;
    for (int k = colorJob ? 0 : 3; k < 4; ++k) {
      if (!t.plane[k]) continue;
      BYTE* to = t.plane[k] + static_cast<size_t>(offset) * t.rowBytes;
      const BYTE* from = planes.plane[k];
      // OR keeps ink already on the page.
      for (size_t i = 0; i < planeBytes; ++i) to[i] |= from[i];
    }
  }
  // The scratch block is freed whatever the result; a zero result leaves the target untouched and
  // reports failure.
  GlobalFree(reinterpret_cast<HGLOBAL>(scratch));
  return result != 0;
}

void LoadPageOverlay(PDEV& pdev) {
  // The previous overlay is freed first, so reloading for each page does not leak.
  FreePageOverlay(pdev);
  if (std::optional<Overlay> overlay = LoadOverlay(pdev.pOverlayDib, pdev.cbOverlayDib)) pdev.pageOverlay = *overlay;
}

void FreePageOverlay(PDEV& pdev) { FreeOverlay(pdev.pageOverlay); }

OverlayPlacement PageOverlayPlacement(const PDEV& pdev) {
  // Only the back side of a DMDUP_VERTICAL duplex sheet is turned.
  const bool back = pdev.dwDuplexSide == DUPLEX_SIDE_BACK && pdev.dm.dmPublic.dmDuplex == DMDUP_VERTICAL;
  const OverlayPageGeometry page = {
      pdev.ptOverlay.x, pdev.ptOverlay.y, static_cast<DWORD>(pdev.wResolution), Is600x1200(pdev), back,
      pdev.cxPage,      PlaneLines(pdev)};
  return PlaceOverlay(pdev.pageOverlay, page);
}

bool MergePageOverlayIntoPlanes(PDEV& pdev) {
  if (!pdev.pageOverlay.dib) return true;
  OverlayTarget target = {{}, pdev.cbRasterLine, pdev.cxRaster, 0, PlaneLines(pdev)};
  const bool color = IsColorJob(pdev);
  // A monochrome job hands over only the black plane, and without it the merge fails.
  for (int k = 0; k < PLANE_COUNT; ++k) target.plane[k] = (color || k == PLANE_BLACK) ? pdev.pPagePlane[k] : nullptr;
  if (!target.plane[PLANE_BLACK]) return false;
  return MergeOverlay(pdev, pdev.pageOverlay, PageOverlayPlacement(pdev), target, &pdev.dwColorUsed);
}

}  // namespace vdrender
