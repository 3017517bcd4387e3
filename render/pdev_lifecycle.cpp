// The PDEV's life: DrvEnablePDEV (driver and model lookup, working DEVMODE and its
// normalisation, geometry, dither pattern, GDIINFO, printer-data settings, DEVINFO),
// DrvCompletePDEV, DrvResetPDEV (a document carried over to a new PDEV) and DrvDisablePDEV.
#include <cstring>
#include <new>

#include "core/data_cache.h"
#include "core/datafile_global.h"
#include "core/devmode_printer.h"
#include "platform/base/last_error.h"
#include "platform/engine/palette.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/modules.h"
#include "platform/spooler/drivers.h"
#include "render/device_caps.h"
#include "render/dither_pattern.h"
#include "render/hooks.h"
#include "render/imposition.h"
#include "render/module_state.h"
#include "render/pdev_setup.h"
#include "render/printer_settings.h"
#include "render/surface.h"

namespace vdrender {
namespace {

// Null blocks are skipped, so every release helper can run on a PDEV whose allocations stopped
// part way, because fields never set are still null from the value-initialised record.
void FreeBlock(void* block) {
  if (block != nullptr) GlobalFree(block);
}

template <typename T>
void FreeAndClear(T*& pointer) {
  // The const is cast away so the helper also takes fields declared as pointers to const, such as
  // the screen thresholds. Clearing the pointer makes a second release of the same field do
  // nothing.
  FreeBlock(const_cast<void*>(static_cast<const void*>(pointer)));
  pointer = nullptr;
}

void FreeScreenSets(PDEV& pdev) {
  for (ScreenSet& set : pdev.screens) {
    // Only the threshold blocks are freed; the set and matrix records themselves stay in the PDEV.
    for (ScreenMatrix& matrix : set.matrix) FreeAndClear(matrix.thresholds);
  }
}

void FreeEscapeData(PDEV& pdev) {
  for (EscapeString& string : pdev.strings) {
    FreeAndClear(string.pData);
    // Each size is zeroed with its pointer, so a cleared entry never reports bytes it no longer
    // has.
    string.cbData = 0;
  }
  FreeAndClear(pdev.wideJobText.pData);
  pdev.wideJobText.cbData = 0;
  FreeAndClear(pdev.pOverlayDib);
  pdev.cbOverlayDib = 0;
}

void ReleaseModules(PDEV& pdev) {
  ColorModuleBinding& color = pdev.color;
  // Transforms are freed before either library is unloaded. Without a free function the handles
  // are only cleared.
  if (color.pfnFreeColorTransform != nullptr) {
    if (color.hTransformA != nullptr) color.pfnFreeColorTransform(color.hTransformA);
    if (color.hTransformB != nullptr) color.pfnFreeColorTransform(color.hTransformB);
  }
  color.hTransformA = color.hTransformB = nullptr;
  for (int slot = 0; slot < 4; ++slot) {
    FreeAndClear(color.pColorData[slot]);
    color.cbColorData[slot] = 0;
  }
  // Both module handles are cleared after unloading, so a second call unloads nothing twice.
  if (color.hEnhancementModule != nullptr) FreeLibrary(color.hEnhancementModule);
  if (color.hModule != nullptr) FreeLibrary(color.hModule);
  color.hEnhancementModule = color.hModule = nullptr;
  if (pdev.jbig.hModule != nullptr) FreeLibrary(pdev.jbig.hModule);
  // The whole binding returns to its default value, not just the module handle.
  pdev.jbig = JbigBinding{};
}

void FreeOutputBlocks(PDEV& pdev) {
  FreeAndClear(pdev.pOutBuf);
  // The write cursor is cleared with the buffer; the test sets it to the buffer's start, so it
  // would dangle once the buffer is freed.
  pdev.pOutWrite = nullptr;
  pdev.cbOutBuf = 0;
  for (PlaneBlock& block : pdev.blocks) {
    FreeAndClear(block.pBase);
    block = PlaneBlock{};
  }
}

// Everything the PDEV holds, and the record itself.
void ReleasePdev(PDEV* pdev) {
  // The record leaves the registry before anything it holds is freed. Each helper tolerates null
  // fields, so this serves both a full disable and a failed enable.
  UnregisterPdev(pdev);
  FreeDitherPattern(*pdev);
  ReleaseModules(*pdev);
  FreeAndClear(pdev->pScratch);
  if (pdev->hpalDefault != nullptr) EngDeletePalette(pdev->hpalDefault);
  pdev->hpalDefault = nullptr;
  FreeEscapeData(*pdev);
  FreeScreenSets(*pdev);
  FreeOutputBlocks(*pdev);
  FreePagePlanes(*pdev);
  FreeAndClear(pdev->pBandBits);
  FreeAndClear(pdev->pCachedBrush);
  FreeAndClear(pdev->pwszDocName);
  // Both signatures are cleared just before the memory itself goes back with GlobalFree.
  pdev->dwPdevMagic = pdev->dwPdevMagic2 = 0;
  GlobalFree(pdev);
}

// The driver's path and name from the spooler; false unless the size question fails as asked.
bool DriverNames(HANDLE printer, WCHAR* name, size_t nameChars) {
  // The first call asks only for the size. It must fail with ERROR_INSUFFICIENT_BUFFER and report
  // a non-zero size; success, any other error or a zero size gives false.
  DWORD needed = 0;
  if (GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER ||
      needed == 0) {
    return false;
  }
  // LPTR returns zeroed memory, so unset string pointers in the structure read as null.
  auto* info = static_cast<DRIVER_INFO_2W*>(LocalAlloc(LPTR, needed));
  if (info == nullptr) return false;
  bool ok =
      GetPrinterDriverW(printer, nullptr, 2, reinterpret_cast<LPBYTE>(info), needed, &needed) && info->pName != nullptr;
  if (ok) {
    ModuleState& module = Module();
    // The path is written into module-wide state, not the PDEV. It is zero-filled first so a copy
    // cut at kDriverPathChars - 1 characters stays terminated, and a null path leaves it empty.
    std::memset(module.wszDriverPath, 0, sizeof(module.wszDriverPath));
    for (size_t i = 0; info->pDriverPath != nullptr && info->pDriverPath[i] != 0 && i + 1 < kDriverPathChars; ++i)
      module.wszDriverPath[i] = info->pDriverPath[i];
    size_t i = 0;
    // At most nameChars - 1 characters are copied and the result is always terminated; here that
    // is kModelNameChars, and a longer name is cut there.
    for (; info->pName[i] != 0 && i + 1 < nameChars; ++i) name[i] = info->pName[i];
    name[i] = 0;
  }
  LocalFree(info);
  return ok;
}

}  // namespace

DHPDEV DrvEnablePDEV(DEVMODEW* pdm, LPWSTR, ULONG cPat, HSURF* phsurfPatterns, ULONG cjCaps, ULONG* pdevcaps,
                     ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev, LPWSTR pwszDeviceName, HANDLE hDriver) {
  // hDriver is the printer handle that the spooler calls are made with.
  if (hDriver == nullptr || pwszDeviceName == nullptr || hdev == nullptr) return nullptr;
  WCHAR driverName[vdcore::kModelNameChars + 1] = {};
  if (!DriverNames(hDriver, driverName, vdcore::kModelNameChars + 1)) return nullptr;
  // The data cache is refreshed before the lookup. An unknown model fails here, before any block
  // is allocated.
  vdcore::RefreshDataCache(driverName, nullptr, FALSE);
  vdcore::MODEL_RECORD* model = vdcore::FindModelRecord(driverName);
  if (model == nullptr) return nullptr;

  // GPTR memory is zero-filled, and the placement new then value-initialises the record, so every
  // pointer starts null.
  void* block = GlobalAlloc(GPTR, sizeof(PDEV));
  if (block == nullptr) return nullptr;
  PDEV* pdev = new (block) PDEV{};
  pdev->hPrinter = hDriver;
  pdev->pModel = model;
  // On a failed registration only the raw block exists, so it is freed directly rather than
  // through ReleasePdev, which would first unregister it.
  if (!RegisterPdev(pdev)) {
    GlobalFree(block);
    return nullptr;
  }
  // From here every failure goes through ReleasePdev, which frees whatever the earlier steps had
  // allocated.
  const auto fail = [&]() -> DHPDEV {
    ReleasePdev(pdev);
    return nullptr;
  };

  if (!InitialisePdev(*pdev, pdm, pwszDeviceName)) return fail();
  if (!MakeDitherPattern(*pdev)) return fail();
  GDIINFO gdi{};
  if (!FillGdiInfo(*pdev, &gdi)) return fail();
  // At most cjCaps bytes are copied. A smaller caller buffer gets a prefix of GDIINFO, and a
  // larger one keeps its extra bytes untouched.
  if (pdevcaps != nullptr) std::memcpy(pdevcaps, &gdi, std::min<size_t>(cjCaps, sizeof(gdi)));
  // Its result is not checked, so missing or rejected printer data never fails the enable. It runs
  // before FillDevInfo because the default font in DEVINFO comes from these settings.
  ReadPrinterSettings(*pdev);
  DEVINFO info{};
  if (!FillDevInfo(*pdev, &info)) return fail();
  if (pdi != nullptr) std::memcpy(pdi, &info, std::min<size_t>(cjDevInfo, sizeof(info)));
  // Every pattern surface slot is returned as null.
  for (ULONG i = 0; phsurfPatterns != nullptr && i < cPat; ++i) phsurfPatterns[i] = nullptr;
  return HandleOfPdev(pdev);
}

void DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev) {
  // A handle that is not a live PDEV is ignored; the test shows hdev left unchanged.
  if (PDEV* pdev = PdevFromHandle(dhpdev)) pdev->hdev = hdev;
}

void DrvDisablePDEV(DHPDEV dhpdev) {
  // A record that PdevFromHandle refuses is not released; the test shows its blocks still held.
  if (PDEV* pdev = PdevFromHandle(dhpdev)) ReleasePdev(pdev);
}

namespace {

template <typename T>
void Move(T& to, T& from) {
  // After the copy the source is reset, so ownership of any pointer passes to the target and
  // releasing the source frees nothing twice.
  to = from;
  from = T{};
}

bool SameSheetSettings(const PDEV& a, const PDEV& b) {
  const DEVMODEW &pa = a.dm.dmPublic, &pb = b.dm.dmPublic;
  const vdcore::DEVMODE_PRIVATE &qa = a.dm.dmPrivate, &qb = b.dm.dmPrivate;
  // Paper size is ignored when the new PDEV has finishing mode 1, the booklet case in the tests.
  // For example, A4 to Letter still counts as the same sheet there, as long as source, duplex,
  // media and N-up grid match.
  const bool booklet = qb.dwFinishingMode == 1;
  return pa.dmDefaultSource == pb.dmDefaultSource && pa.dmDuplex == pb.dmDuplex && qa.wMediaType == qb.wMediaType &&
         qa.dwNupColumns == qb.dwNupColumns && qa.dwNupRows == qb.dwNupRows &&
         (booklet || pa.dmPaperSize == pb.dmPaperSize);
}

void MoveDocument(PDEV& from, PDEV& to) {
  Move(to.dwPageCount, from.dwPageCount);
  // The job id is copied, unlike the page count, which is moved and reset to zero in the old PDEV.
  to.dwJobId = from.dwJobId;
  // Colour module binding, transforms (both handles move with it), colour data and curves.
  Move(to.color, from.color);
  // Screening sets: the thresholds move when the old colour set is complete.
  const ScreenSet& colorSet = from.screens[SCREEN_COLOR];
  // The sets move only when all four colour matrices have thresholds. Otherwise the new PDEV keeps
  // its own sets, and the old ones are freed when the old PDEV is released.
  const bool valid = colorSet.matrix[0].thresholds && colorSet.matrix[1].thresholds && colorSet.matrix[2].thresholds &&
                     colorSet.matrix[3].thresholds;
  if (valid) {
    // The new PDEV's own thresholds are freed first, or overwriting them in the moves would lose
    // those blocks.
    FreeScreenSets(to);
    for (int i = 0; i < SCREEN_SET_COUNT; ++i) Move(to.screens[i], from.screens[i]);
  }
  Move(to.jbig, from.jbig);
  for (int i = 0; i < ESC_STRING_COUNT; ++i) {
    // Each target string is freed before being overwritten, for the same reason.
    FreeAndClear(to.strings[i].pData);
    Move(to.strings[i], from.strings[i]);
  }
  FreeAndClear(to.wideJobText.pData);
  Move(to.wideJobText, from.wideJobText);
  to.dwDivision = from.dwDivision;
  FreeAndClear(to.pOverlayDib);
  Move(to.pOverlayDib, from.pOverlayDib);
  Move(to.cbOverlayDib, from.cbOverlayDib);
  to.ptOverlay = from.ptOverlay;
  to.dwKeyCommand = from.dwKeyCommand;
  to.bPageBlank = from.bPageBlank;
}

}  // namespace

BOOL DrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew) {
  PDEV* from = PdevFromHandle(dhpdevOld);
  PDEV* to = PdevFromHandle(dhpdevNew);
  // The same handle for both is refused, so nothing is moved onto itself.
  if (from == nullptr || to == nullptr || from == to) return FALSE;
  // Without an open document only the image escape flags at the end are considered.
  if (from->dwState & PDEV_STATE_DOC_OPEN) {
    // 1. The document name.
    FreeAndClear(to->pwszDocName);
    Move(to->pwszDocName, from->pwszDocName);
    // 2. A sheet with logical pages pending continues in the new PDEV, or is sent first.
    const bool nupActive = (from->dwNupState & NUP_ACTIVE) != 0;
    // This applies only to an active N-up sheet with at least one logical page already placed.
    if (nupActive && from->dwNupIndex > 0) {
      if (!SameSheetSettings(*from, *to)) {
        // When the sheet settings differ, the pending sheet is sent from the old PDEV, and the new
        // one starts with an empty sheet.
        if (!SendPendingSheet(*from)) return FALSE;
      } else {
        // The new PDEV's own planes are freed before the old ones replace them; the test checks
        // the new PDEV then holds the very same pointer.
        FreePagePlanes(*to);
        for (int i = 0; i < PLANE_COUNT; ++i) Move(to->pPagePlane[i], from->pPagePlane[i]);
        // The band buffer and its size move only when orientation matches and the old PDEV has
        // one. Otherwise the new PDEV keeps its own bands.
        if (from->bLandscape == to->bLandscape && from->pBandBits != nullptr) {
          FreeAndClear(to->pBandBits);
          Move(to->pBandBits, from->pBandBits);
          to->cxBand = from->cxBand;
          to->cyBand = from->cyBand;
          to->dwBandCount = from->dwBandCount;
        }
        to->layout.cxGrid = from->layout.cxGrid;
        to->layout.cyGrid = from->layout.cyGrid;
        to->ptPageOrigin = from->ptPageOrigin;
        to->ptGutter = from->ptGutter;
        to->cxPage = from->cxPage;
        to->cyPage = from->cyPage;
        to->dwNupIndex = from->dwNupIndex;
        to->dwColorUsed = from->dwColorUsed;
        to->bUcrFlag = from->bUcrFlag;
        // The planes now belong to the new PDEV; the old one keeps no pointer to them.
        to->dwState |= PDEV_STATE_SHARED_PLANES;
      }
    }
    // 3. The N-up order and binding of the sheet.
    if (nupActive) {
      // Page directions and order come from the old device, so the sheet continues in the same
      // layout. BindingMargin then works out the new PDEV's margin from them.
      to->dm.dmPrivate.wLandDirect = from->dm.dmPrivate.wLandDirect;
      to->dm.dmPrivate.wPortDirect = from->dm.dmPrivate.wPortDirect;
      to->dm.dmPrivate.dwPageOrder = from->dm.dmPrivate.dwPageOrder;
      to->dwNupIndex = from->dwNupIndex;
      to->layout.dwOrderFront = from->layout.dwOrderFront;
      to->layout.dwOrderBack = from->layout.dwOrderBack;
      to->layout.dwOrderComputed = from->layout.dwOrderComputed;
      BindingMargin(*to, true);
    }
    // 4. N-up state: bit 0 of its own, bit 2 from the old one.
    to->dwNupState = (to->dwNupState & NUP_ACTIVE) | (from->dwNupState & NUP_LANDSCAPE_SHEET);
    // 5. Duplex side and page flip carry over only on the same paper, source, duplex and media.
    const DEVMODEW &pa = from->dm.dmPublic, &pb = to->dm.dmPublic;
    // Unlike SameSheetSettings, this check has no booklet exception for paper size. For example,
    // A4 to Letter marks both PDEVs as changed and resets the duplex side to 0.
    if (pa.dmPaperSize == pb.dmPaperSize && pa.dmDefaultSource == pb.dmDefaultSource && pa.dmDuplex == pb.dmDuplex &&
        from->dm.dmPrivate.wMediaType == to->dm.dmPrivate.wMediaType) {
      to->dwDuplexSide = from->dwDuplexSide;
      to->dm.dmPrivate.wImageOption1 = from->dm.dmPrivate.wImageOption1;
    } else {
      from->dwState |= PDEV_STATE_SETTINGS_CHANGED;
      to->dwState |= PDEV_STATE_SETTINGS_CHANGED;
      to->dwDuplexSide = 0;
    }
    // 6. The old output goes out; its buffers are released.
    if (!FlushOutputBuffer(*from)) return FALSE;
    FreeOutputBlocks(*from);
    // 7. Bindings, job data and escape data move.
    MoveDocument(*from, *to);
    // 8. Document state.
    to->dwState |= PDEV_STATE_CONTINUED | (from->dwState & (PDEV_STATE_DOC_OPEN | PDEV_STATE_HEADER_SENT));
  }
  // This runs with or without a document. The new PDEV keeps its own flags only when bit 2 is set
  // in them; otherwise they are replaced whole. For example, 0 in the new PDEV and 8 in the old
  // gives 8.
  if ((to->dm.dmPrivate.wImageEscFlags & 2) == 0) to->dm.dmPrivate.wImageEscFlags = from->dm.dmPrivate.wImageEscFlags;
  return TRUE;
}

}  // namespace vdrender
