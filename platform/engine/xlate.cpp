// Colour translation objects and their two services.
#include "platform/engine/xlate.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <vector>

#include "platform/engine/object_registry.h"
#include "platform/engine/palette.h"

namespace vdplatform {
namespace {

// The record behind each translation object. Both palettes are held as copies, so later use does
// not need the palette handles. The table is non-empty only for an indexed source or an explicit
// table. Register points pulXlate at the table's storage, so the vector must not change size once
// the record is registered.
struct EngineXlate {
  XLATEOBJ obj{};  // first: the XLATEOBJ* handed out is the record's address
  std::optional<EnginePalette> source;
  std::optional<EnginePalette> destination;
  std::vector<ULONG> table;
};

// Every service looks up a caller's XLATEOBJ* here. When Find gives nullptr, the service does
// nothing or returns its input unchanged.
engine::ObjectRegistry<EngineXlate>& Xlates() {
  static engine::ObjectRegistry<EngineXlate> registry;
  return registry;
}

// The counter is atomic, so objects created at the same time still get distinct iUniq values. The
// post-increment hands out the old value: the first object gets 1, the second 2.
ULONG NextUniq() {
  static std::atomic<ULONG> counter{1};
  return counter++;
}

// Indexed palettes must match entry by entry, and vector equality also requires equal lengths.
// Bit-field palettes compare their three masks. Any other mode, such as two PAL_RGB palettes,
// matches on mode alone.
bool SamePalette(const EnginePalette& a, const EnginePalette& b) {
  if (a.mode != b.mode) return false;
  if (a.mode == PAL_INDEXED) return a.colors == b.colors;
  if (a.mode == PAL_BITFIELDS) return std::equal(a.masks, a.masks + 3, b.masks);
  return true;
}

XLATEOBJ* Register(EngineXlate* xlate) {
  xlate->obj.iUniq = NextUniq();
  // A palette that is absent, as a table translation with a NULL handle can have, reports type 0.
  xlate->obj.iSrcType = static_cast<USHORT>(xlate->source ? xlate->source->mode : 0);
  xlate->obj.iDstType = static_cast<USHORT>(xlate->destination ? xlate->destination->mode : 0);
  // The flag is ORed in, so an XO_TRIVIAL set earlier is kept. CreateXlate never builds a table
  // for a trivial pair.
  if (!xlate->table.empty()) {
    xlate->obj.flXlate |= XO_TABLE;
    xlate->obj.cEntries = static_cast<ULONG>(xlate->table.size());
    xlate->obj.pulXlate = xlate->table.data();
  }
  Xlates().Add(xlate);
  return &xlate->obj;
}

// Channel 0 is red, 1 green and 2 blue. PAL_RGB keeps red in the low byte (channel 0 gives
// 0x0000FF), while PAL_BGR puts it high (channel 0 gives 0xFF0000). Indexed palettes give 0.
ULONG BitFieldMask(const EnginePalette& palette, int channel) {
  switch (palette.mode) {
    case PAL_BITFIELDS:
      return palette.masks[channel];
    case PAL_RGB:
      return 0xFFu << (8 * channel);
    case PAL_BGR:
      return 0xFFu << (8 * (2 - channel));
    default:
      return 0;
  }
}

}  // namespace

// Both handles must resolve, or nothing is created. Identical palettes are marked trivial. An
// indexed source gets one table entry per source colour. Every other pair, such as BGR to RGB or
// bit fields, keeps no table and is converted per value through the two palettes. An allocation
// failure returns NULL.
XLATEOBJ* CreateXlate(HPALETTE source, HPALETTE destination) {
  const EnginePalette* from = PaletteFromHandle(source);
  const EnginePalette* to = PaletteFromHandle(destination);
  if (from == nullptr || to == nullptr) return nullptr;
  try {
    auto* xlate = new EngineXlate;
    xlate->source = *from;
    xlate->destination = *to;
    if (SamePalette(*from, *to)) {
      xlate->obj.flXlate = XO_TRIVIAL;
    } else if (from->mode == PAL_INDEXED) {
      // The mask drops any high byte before the lookup. For example, entry 2 (red, 0x0000FF) into
      // a BGR destination becomes 0xFF0000.
      for (ULONG color : from->colors) xlate->table.push_back(PaletteValue(*to, color & 0xFFFFFF));
    }
    return Register(xlate);
  } catch (...) {
    return nullptr;
  }
}

// The caller's table is copied, so it need not outlive the object. A NULL or unknown palette
// handle just leaves that palette empty. Because the table is non-empty, it decides every
// translation, and the palettes matter only to XLATEOBJ_cGetPalette and the type fields.
XLATEOBJ* CreateTableXlate(const ULONG* table, ULONG count, HPALETTE source, HPALETTE destination) {
  if (table == nullptr || count == 0) return nullptr;
  try {
    auto* xlate = new EngineXlate;
    xlate->table.assign(table, table + count);
    if (const EnginePalette* from = PaletteFromHandle(source)) xlate->source = *from;
    if (const EnginePalette* to = PaletteFromHandle(destination)) xlate->destination = *to;
    return Register(xlate);
  } catch (...) {
    return nullptr;
  }
}

void DeleteXlate(XLATEOBJ* pxlo) {
  EngineXlate* xlate = Xlates().Find(pxlo);
  // Pointers that are unknown or already deleted are ignored. After a delete, pulXlate no longer
  // points at live storage.
  if (xlate != nullptr && Xlates().Remove(xlate)) delete xlate;
}

// The cases are checked in the same order as in XLATEOBJ_iXlate, so each value comes out exactly
// as the single-value call would give it.
void XlateRow(XLATEOBJ* pxlo, ULONG* values, size_t count) {
  if (pxlo == nullptr || (pxlo->flXlate & XO_TRIVIAL)) return;
  const EngineXlate* xlate = Xlates().Find(pxlo);
  if (xlate == nullptr) return;
  if (!xlate->table.empty()) {
    const size_t size = xlate->table.size();
    // An index past the table becomes 0. For example, a 3-entry table maps 7 to 0.
    for (size_t i = 0; i < count; ++i) values[i] = values[i] < size ? xlate->table[values[i]] : 0;
    return;
  }
  // With neither a table nor both palettes, the values are left as they are.
  if (!xlate->source || !xlate->destination) return;
  const auto byteOrder = [](ULONG mode) { return mode == PAL_RGB || mode == PAL_BGR; };
  if (byteOrder(xlate->source->mode) && byteOrder(xlate->destination->mode)) {
    // Between byte-order palettes red and blue change places when the orders differ.
    const bool swap = xlate->source->mode != xlate->destination->mode;
    for (size_t i = 0; i < count; ++i) {
      const ULONG v = values[i];
      // Without a swap, the high byte is still cleared. For example, 0xFF123456 becomes 0x123456,
      // and with a swap it becomes 0x563412.
      values[i] = swap ? ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF) : v & 0xFFFFFF;
    }
    return;
  }
  // Neighbouring pixels often share a value: translate each run of equal values once.
  ULONG last = 0, lastOut = PaletteValue(*xlate->destination, PaletteColor(*xlate->source, 0));
  for (size_t i = 0; i < count; ++i) {
    if (values[i] != last) {
      last = values[i];
      lastOut = PaletteValue(*xlate->destination, PaletteColor(*xlate->source, last));
    }
    values[i] = lastOut;
  }
}

}  // namespace vdplatform

ULONG XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor) {
  // The checks run in this order: trivial or NULL, unknown object, table, missing palette,
  // palette-to-palette conversion.
  if (pxlo == nullptr || (pxlo->flXlate & XO_TRIVIAL)) return iColor;
  vdplatform::EngineXlate* xlate = vdplatform::Xlates().Find(pxlo);
  if (xlate == nullptr) return iColor;
  if (!xlate->table.empty()) return iColor < xlate->table.size() ? xlate->table[iColor] : 0;
  if (!xlate->source || !xlate->destination) return iColor;
  return vdplatform::PaletteValue(*xlate->destination, vdplatform::PaletteColor(*xlate->source, iColor));
}

// Only the two source constants read the source palette. Any other iPal reads the destination
// palette, and an unrecognised iPal then falls through to 0.
ULONG XLATEOBJ_cGetPalette(XLATEOBJ* pxlo, ULONG iPal, ULONG cPal, ULONG* pPal) {
  vdplatform::EngineXlate* xlate = vdplatform::Xlates().Find(pxlo);
  if (xlate == nullptr) return 0;
  const bool fromSource = iPal == XO_SRCPALETTE || iPal == XO_SRCBITFIELDS;
  const auto& palette = fromSource ? xlate->source : xlate->destination;
  if (!palette) return 0;
  if (iPal == XO_SRCPALETTE || iPal == XO_DESTPALETTE) {
    // Entries exist only for indexed palettes. Bit-field queries are the reverse: RGB and BGR
    // report the masks that BitFieldMask makes up for them.
    if (palette->mode != PAL_INDEXED) return 0;
    const ULONG count = static_cast<ULONG>(palette->colors.size());
    if (pPal == nullptr) return count;
    // Copies stop at cPal. For example, 3 entries with cPal 2 copies and returns 2.
    const ULONG copied = std::min(count, cPal);
    std::copy_n(palette->colors.begin(), copied, pPal);
    return copied;
  }
  if (iPal == XO_SRCBITFIELDS || iPal == XO_DESTBITFIELDS) {
    if (palette->mode == PAL_INDEXED) return 0;
    if (pPal == nullptr) return 3;
    // The three masks are written all together or not at all, so a smaller buffer is left
    // untouched.
    if (cPal < 3) return 0;
    for (int channel = 0; channel < 3; ++channel) pPal[channel] = vdplatform::BitFieldMask(*palette, channel);
    return 3;
  }
  return 0;
}
