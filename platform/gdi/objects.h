// The GDI handle table: every pen, brush, font, bitmap, region and device context handed out
// as a handle, checked on the way back in (a deleted or foreign handle is refused, never
// dereferenced), the stock objects, and deletion that waits while an object is selected.
// All client GDI state is guarded by one lock, taken by every Windows call of this module.
#pragma once

#include <memory>
#include <mutex>

#include "platform/gdi/gdi_types.h"

namespace vdplatform::gdi {

struct GdiObject {
  virtual ~GdiObject() = default;
  DWORD type = 0;              // OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP, OBJ_REGION, OBJ_DC, OBJ_MEMDC
  bool stock = false;          // never deleted
  LONG selections = 0;         // device contexts it is selected into
  bool deletePending = false;  // DeleteObject came while it was selected
};

// The lock over all client GDI state (recursive: drivers called from GDI may call back).
std::recursive_mutex& GdiLock();

// Enters the object into the table; NULL when the table is full or allocation fails.
HGDIOBJ AddObject(std::unique_ptr<GdiObject> object);
// The live object of a handle, of any type, else nullptr.
GdiObject* FindObject(HGDIOBJ handle);
// The live object of a handle when it has one of the types, else nullptr.
template <typename T>
T* Find(HGDIOBJ handle, DWORD type, DWORD otherType = 0) {
  GdiObject* object = FindObject(handle);
  if (object == nullptr || (object->type != type && (otherType == 0 || object->type != otherType))) return nullptr;
  return static_cast<T*>(object);
}
// Removes the object from the table and frees it.
void RemoveObject(HGDIOBJ handle);

// Selection bookkeeping: a DC selects and deselects an object by handle; the last deselection
// of an object whose deletion was asked for frees it.
void NoteSelected(HGDIOBJ handle);
void NoteDeselected(HGDIOBJ handle);

// The stock object `index` (made on first use), else NULL.
HGDIOBJ StockObject(int index);

}  // namespace vdplatform::gdi

VD_WINAPI HGDIOBJ GetStockObject(int i);
// OBJ_* of a live handle, 0 otherwise.
VD_WINAPI DWORD GetObjectType(HGDIOBJ h);
// Frees a pen, brush, font, bitmap or region. FALSE for an unknown or stale handle and for a
// bitmap selected into a DC; another selected object is freed when it is deselected. Stock
// objects stay (TRUE).
VD_WINAPI BOOL DeleteObject(HGDIOBJ ho);
