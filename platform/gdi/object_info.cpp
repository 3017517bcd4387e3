// GetObjectW: the logical record of a pen, brush, font or bitmap.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/base/last_error.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/font.h"
#include "platform/gdi/pen.h"
#include "platform/engine/surface.h"

namespace {

// Copies `record` into the caller's buffer of c bytes (at most c); the size when pv is NULL.
template <typename T>
int Give(const T& record, int c, LPVOID pv, int size = sizeof(T)) {
  // With pv NULL the call only asks for the size: the full record size is returned whatever c is.
  if (pv == nullptr) return size;
  if (c <= 0) return 0;
  // Copies are truncated to the buffer. For example, c = 8 for a 16-byte record copies 8 bytes and
  // returns 8.
  const int copied = std::min(c, size);
  std::memcpy(pv, &record, static_cast<size_t>(copied));
  return copied;
}

}  // namespace

int GetObjectW(HANDLE h, int c, LPVOID pv) {
  using namespace vdplatform::gdi;
  std::lock_guard<std::recursive_mutex> guard(GdiLock());
  GdiObject* object = FindObject(h);
  if (object == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  switch (object->type) {
    case OBJ_PEN: {
      const auto* pen = static_cast<PenObject*>(object);
      // The pen width goes in the x of lopnWidth; y is always 0.
      return Give(LOGPEN{pen->style, POINT{pen->width, 0}, pen->color}, c, pv);
    }
    case OBJ_EXTPEN: {
      const auto* pen = static_cast<PenObject*>(object);
      // The header up to elpStyleEntry plus one DWORD per user entry. With 3 entries that is the
      // offset plus 12 bytes.
      const int size = static_cast<int>(offsetof(EXTLOGPEN, elpStyleEntry) + sizeof(DWORD) * pen->userStyle.size());
      // The buffer is at least a whole EXTLOGPEN, so writing the header fields stays in bounds
      // when there are no user entries.
      std::vector<BYTE> bytes(std::max<size_t>(static_cast<size_t>(size), sizeof(EXTLOGPEN)), 0);
      auto* record = reinterpret_cast<EXTLOGPEN*>(bytes.data());
      record->elpPenStyle = pen->style;
      // A width of 0 is reported as 1.
      record->elpWidth = static_cast<DWORD>(pen->width == 0 ? 1 : pen->width);
      record->elpBrushStyle = BS_SOLID;
      record->elpColor = pen->color;
      record->elpNumEntries = static_cast<DWORD>(pen->userStyle.size());
      std::memcpy(bytes.data() + offsetof(EXTLOGPEN, elpStyleEntry), pen->userStyle.data(),
                  sizeof(DWORD) * pen->userStyle.size());
      // Same contract as Give, but with the variable size computed above.
      if (pv == nullptr) return size;
      if (c <= 0) return 0;
      const int copied = std::min(c, size);
      std::memcpy(pv, bytes.data(), static_cast<size_t>(copied));
      return copied;
    }
    case OBJ_BRUSH: {
      const auto* brush = static_cast<BrushObject*>(object);
      return Give(LOGBRUSH{brush->style, brush->color, static_cast<ULONG_PTR>(brush->hatch)}, c, pv);
    }
    case OBJ_FONT:
      return Give(static_cast<FontObject*>(object)->logFont, c, pv);
    case OBJ_BITMAP: {
      const auto* bitmap = static_cast<BitmapObject*>(object);
      BITMAP bm{};
      bm.bmWidth = bitmap->so->sizlBitmap.cx;
      bm.bmHeight = bitmap->so->sizlBitmap.cy;
      bm.bmWidthBytes = static_cast<LONG>(vdplatform::DibRowBytes(bitmap->so->iBitmapFormat, bm.bmWidth));
      bm.bmPlanes = 1;
      bm.bmBitsPixel = bitmap->bitsPixel;
      if (!bitmap->dibSection) {
        // A device bitmap's rows are padded to 16 bits as CreateBitmap takes them.
        bm.bmWidthBytes = ((bm.bmWidth * bm.bmBitsPixel + 15) / 16) * 2;
        return Give(bm, c, pv);
      }
      bm.bmBits = bitmap->so->pvBits;
      // A DIBSECTION is given only when the buffer can hold all of it; a smaller buffer gets the
      // BITMAP, with bmBits set.
      if (c < static_cast<int>(sizeof(DIBSECTION)) || pv == nullptr) return Give(bm, c, pv);
      DIBSECTION ds{};
      ds.dsBm = bm;
      ds.dsBmih = bitmap->dibHeader;
      std::copy(bitmap->bitfields, bitmap->bitfields + 3, ds.dsBitfields);
      return Give(ds, c, pv);
    }
    default:
      // Any other type (regions, DCs) returns 0 without setting a last error.
      return 0;
  }
}
