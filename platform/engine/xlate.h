// Colour translation objects: how pixel values of a source surface become pixel values of the
// destination. Made from two palettes (identical ones give XO_TRIVIAL; an indexed source gets a
// table) or from an explicit table (for example a monochrome source shown in two colours).
#pragma once

#include <cstddef>

#include "platform/engine/ddi_objects.h"

namespace vdplatform {

// NULL for an unknown palette handle.
VD_PLATFORM_API XLATEOBJ* CreateXlate(HPALETTE source, HPALETTE destination);
// A table translation: source value i becomes table[i]. The palettes, either may be NULL, are
// what XLATEOBJ_cGetPalette reports.
VD_PLATFORM_API XLATEOBJ* CreateTableXlate(const ULONG* table, ULONG count, HPALETTE source, HPALETTE destination);
VD_PLATFORM_API void DeleteXlate(XLATEOBJ* pxlo);
// XLATEOBJ_iXlate over a run of values in place, the object looked up once a run.
VD_PLATFORM_API void XlateRow(XLATEOBJ* pxlo, ULONG* values, size_t count);

}  // namespace vdplatform

// The destination value of source value `iColor`; a NULL or trivial object returns it unchanged,
// an index past a table gives 0.
VD_WINAPI ULONG XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor);
// Copies up to cPal entries of the source or destination palette (XO_SRCPALETTE,
// XO_DESTPALETTE) or its three bit-field masks (XO_SRCBITFIELDS, XO_DESTBITFIELDS) to pPal and
// returns how many were copied; with pPal NULL returns how many there are.
VD_WINAPI ULONG XLATEOBJ_cGetPalette(XLATEOBJ* pxlo, ULONG iPal, ULONG cPal, ULONG* pPal);
