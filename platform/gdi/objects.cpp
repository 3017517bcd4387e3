// The GDI handle table: slots with generation counts, lookup, deferred deletion.
#include "platform/gdi/objects.h"

#include <vector>

#include "platform/base/last_error.h"

namespace vdplatform::gdi {
namespace {

// A handle is (generation << kIndexBits) | (slot + 1); a slot's generation moves on each time
// it is freed, so an old handle to a reused slot no longer matches.
constexpr unsigned kIndexBits = 20;
constexpr size_t kMaxSlots = (size_t{1} << kIndexBits) - 1;
constexpr ULONG_PTR kGenerationMask = 0x7FF;

struct Slot {
  std::unique_ptr<GdiObject> object;
  ULONG_PTR generation = 1;
};

struct Table {
  std::vector<Slot> slots;
  std::vector<size_t> free;  // reused oldest first, so stale handles stay stale long
  size_t freeHead = 0;
};

// Never destroyed: objects still alive at exit (stock objects above all) hold engine surfaces and
// palettes whose registries may already be gone by the time a static table would be torn down.
Table& Objects() {
  static Table* table = new Table;
  return *table;
}

HGDIOBJ MakeHandle(size_t index, ULONG_PTR generation) {
  return reinterpret_cast<HGDIOBJ>((generation << kIndexBits) | (index + 1));
}

Slot* SlotOf(HGDIOBJ handle) {
  const auto value = reinterpret_cast<ULONG_PTR>(handle);
  const size_t index = static_cast<size_t>(value & ((ULONG_PTR{1} << kIndexBits) - 1));
  const ULONG_PTR generation = value >> kIndexBits;
  Table& table = Objects();
  if (index == 0 || index > table.slots.size()) return nullptr;
  Slot& slot = table.slots[index - 1];
  if (!slot.object || slot.generation != generation) return nullptr;
  return &slot;
}

}  // namespace

std::recursive_mutex& GdiLock() {
  static std::recursive_mutex lock;
  return lock;
}

HGDIOBJ AddObject(std::unique_ptr<GdiObject> object) {
  if (!object) return nullptr;
  std::lock_guard<std::recursive_mutex> guard(GdiLock());
  Table& table = Objects();
  try {
    size_t index;
    if (table.freeHead < table.free.size()) {
      index = table.free[table.freeHead++];
      if (table.freeHead == table.free.size()) {
        table.free.clear();
        table.freeHead = 0;
      }
    } else {
      if (table.slots.size() >= kMaxSlots) return nullptr;
      table.slots.emplace_back();
      index = table.slots.size() - 1;
    }
    Slot& slot = table.slots[index];
    slot.object = std::move(object);
    return MakeHandle(index, slot.generation);
  } catch (...) {
    return nullptr;
  }
}

GdiObject* FindObject(HGDIOBJ handle) {
  std::lock_guard<std::recursive_mutex> guard(GdiLock());
  Slot* slot = SlotOf(handle);
  return slot ? slot->object.get() : nullptr;
}

void RemoveObject(HGDIOBJ handle) {
  std::lock_guard<std::recursive_mutex> guard(GdiLock());
  Slot* slot = SlotOf(handle);
  if (slot == nullptr) return;
  std::unique_ptr<GdiObject> doomed = std::move(slot->object);
  slot->generation = slot->generation % kGenerationMask + 1;
  Table& table = Objects();
  try {
    table.free.push_back(static_cast<size_t>(slot - table.slots.data()));
  } catch (...) {
    // The slot is simply not reused.
  }
  doomed.reset();
}

void NoteSelected(HGDIOBJ handle) {
  std::lock_guard<std::recursive_mutex> guard(GdiLock());
  if (GdiObject* object = FindObject(handle)) ++object->selections;
}

void NoteDeselected(HGDIOBJ handle) {
  std::lock_guard<std::recursive_mutex> guard(GdiLock());
  GdiObject* object = FindObject(handle);
  if (object == nullptr) return;
  if (object->selections > 0) --object->selections;
  if (object->selections == 0 && object->deletePending && !object->stock) RemoveObject(handle);
}

}  // namespace vdplatform::gdi

DWORD GetObjectType(HGDIOBJ h) {
  std::lock_guard<std::recursive_mutex> guard(vdplatform::gdi::GdiLock());
  const vdplatform::gdi::GdiObject* object = vdplatform::gdi::FindObject(h);
  if (object == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return object->type;
}

BOOL DeleteObject(HGDIOBJ ho) {
  using namespace vdplatform::gdi;
  std::lock_guard<std::recursive_mutex> guard(GdiLock());
  GdiObject* object = FindObject(ho);
  if (object == nullptr || object->type == OBJ_DC || object->type == OBJ_MEMDC) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (object->stock) return TRUE;
  if (object->selections > 0) {
    // A selected bitmap is still drawn on: refuse. Pens, brushes, fonts go when deselected.
    if (object->type == OBJ_BITMAP) return FALSE;
    object->deletePending = true;
    return TRUE;
  }
  RemoveObject(ho);
  return TRUE;
}
