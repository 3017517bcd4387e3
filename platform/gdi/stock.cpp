// Stock objects: made on first use, marked stock so DeleteObject leaves them.
#include "platform/gdi/stock.h"

#include <array>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/font.h"
#include "platform/gdi/pen.h"

namespace vdplatform::gdi {
namespace {

// Only the type, style and colour are set; every other field of the PenObject keeps its default.
std::unique_ptr<GdiObject> Pen(DWORD style, COLORREF color) {
  auto pen = std::make_unique<PenObject>();
  pen->type = OBJ_PEN;
  pen->style = style;
  pen->color = color;
  return pen;
}

std::unique_ptr<GdiObject> Brush(UINT style, COLORREF color) {
  auto brush = std::make_unique<BrushObject>();
  brush->type = OBJ_BRUSH;
  brush->style = style;
  brush->color = color;
  return brush;
}

// The face name is copied one UTF-16 unit at a time, at most LF_FACESIZE - 1 units, and the weight
// is always FW_NORMAL.
std::unique_ptr<GdiObject> Font(LONG height, const char16_t* face, BYTE pitch) {
  auto font = std::make_unique<FontObject>();
  font->type = OBJ_FONT;
  font->logFont.lfHeight = height;
  font->logFont.lfWeight = FW_NORMAL;
  font->logFont.lfPitchAndFamily = pitch;
  for (int i = 0; face[i] != 0 && i < LF_FACESIZE - 1; ++i) font->logFont.lfFaceName[i] = face[i];
  return font;
}

// An index with no case returns nullptr. Because StockObject caches nullptr, such an index goes
// through Make again on every request.
HGDIOBJ Make(int index) {
  std::unique_ptr<GdiObject> object;
  switch (index) {
    case WHITE_BRUSH:
      object = Brush(BS_SOLID, 0xFFFFFF);
      break;
    case LTGRAY_BRUSH:
      object = Brush(BS_SOLID, 0xC0C0C0);
      break;
    case GRAY_BRUSH:
      object = Brush(BS_SOLID, 0x808080);
      break;
    case DKGRAY_BRUSH:
      object = Brush(BS_SOLID, 0x404040);
      break;
    case BLACK_BRUSH:
      object = Brush(BS_SOLID, 0x000000);
      break;
    case NULL_BRUSH:
      object = Brush(BS_NULL, 0);
      break;
    case WHITE_PEN:
      object = Pen(PS_SOLID, 0xFFFFFF);
      break;
    case BLACK_PEN:
      object = Pen(PS_SOLID, 0x000000);
      break;
    case NULL_PEN:
      object = Pen(PS_NULL, 0);
      break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
      object = Font(-13, u"Courier New", 0x31);
      break;  // fixed pitch, modern
    case ANSI_VAR_FONT:
    case DEFAULT_GUI_FONT:
      object = Font(-11, u"MS Shell Dlg", 0x22);
      break;  // variable pitch, swiss
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
      object = Font(-16, u"System", 0x22);
      break;
    case kStockBitmap: {
      // The bitmap comes back from NewBitmap already registered, so it is looked up by handle to
      // be marked stock. Every other object is marked before AddObject.
      HBITMAP bitmap = NewBitmap(1, 1, 1, nullptr, 0);
      if (auto* record = Find<BitmapObject>(bitmap, OBJ_BITMAP)) record->stock = true;
      return bitmap;
    }
    default:
      return nullptr;
  }
  object->stock = true;
  return AddObject(std::move(object));
}

}  // namespace

HGDIOBJ StockObject(int index) {
  // There is one cached handle per index from 0 through kStockBitmap, shared by all callers under
  // the GDI lock.
  static std::array<HGDIOBJ, kStockBitmap + 1> made{};
  if (index < 0 || index > kStockBitmap) return nullptr;
  std::lock_guard<std::recursive_mutex> guard(GdiLock());
  // A cached handle that FindObject no longer resolves is made again, so a stock object that has
  // gone from the object table is replaced.
  if (made[index] == nullptr || FindObject(made[index]) == nullptr) made[index] = Make(index);
  return made[index];
}

}  // namespace vdplatform::gdi

// GetStockObject returns nullptr for the bitmap index (21). Only StockObject hands out that
// bitmap.
HGDIOBJ GetStockObject(int i) { return i == vdplatform::gdi::kStockBitmap ? nullptr : vdplatform::gdi::StockObject(i); }
