// The sheet context: its memory, its model view and the apply routine.
#include "ui/sheet_context.h"

#include <cstring>

#include "core/data_cache.h"
#include "core/devmode_copy.h"
#include "core/devmode_printer.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/modules.h"
#include "platform/spooler/printers.h"
#include "ui/installed_options.h"
#include "ui/language_resources.h"
#include "ui/printer_devmode.h"
#include "ui/region_picture.h"

namespace vdui {

SheetContext* AllocateSheetContext() {
  // Zero-filled, so every pointer starts null and `initialised` starts FALSE until the sheet sets
  // it.
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(SheetContext));
  if (!block) return nullptr;
  auto* context = static_cast<SheetContext*>(GlobalLock(block));
  // If the lock fails, the block is freed, so the caller sees null exactly as when the allocation
  // fails.
  if (!context) {
    GlobalFree(block);
    return nullptr;
  }
  // The handle is kept inside the context so that FreeSheetContext can unlock and free it from the
  // pointer alone.
  context->block = block;
  return context;
}

void FreeSheetContext(SheetContext* context) {
  if (!context) return;
  // The dialog module may be the string module standing in; each is freed once.
  const bool sameModule = context->dialogs == context->strings;
  if (context->strings) FreeLanguageDll(context->strings);
  if (context->dialogs && !sameModule) FreeLanguageDll(context->dialogs);
  if (context->support) FreeLibrary(context->support);
  UnregisterClassW(kRegionPictureClass, context->self);
  // The handle is read out before the unlock, because the context's memory must not be touched
  // after GlobalUnlock and GlobalFree.
  const HGLOBAL block = context->block;
  GlobalUnlock(block);
  GlobalFree(block);
}

vdcore::DevmodeModel SheetModel(SheetContext* context) {
  return vdcore::ModelRecordView(&context->model, vdcore::LibraryPaperTable());
}

LONG ApplySheetResult(SheetContext* context, bool copyWorking) {
  if (!context || !context->initialised) return -1;
  if (copyWorking) context->saved = *context->working;
  const bool applied = (context->flags & kSheetApplied) != 0;
  // A prompt that was not applied points `working` at `saved`, so the caller receives the last
  // confirmed result rather than the discarded edits.
  if ((context->fMode & DM_PROMPT) && !applied) {
    context->working = &context->saved;
    context->workingPrivate = &context->saved.dmPrivate;
  }
  if ((context->fMode & (DM_UPDATE | DM_COPY)) && context->pdmOut) {
    const DEVMODEW* in = context->pdmIn;
    // The input's claimed size goes along with it, or zero when there is no input DEVMODE.
    const size_t inBytes = in ? ClaimedDevmodeBytes(*in) : 0;
    vdcore::CopyOutDevmode(&context->working->dmPublic, vdcore::kDevmodeTotalSize, in, inBytes, context->pdmOut,
                           vdcore::kDevmodeTotalSize);
  }
  // Only an applied sheet persists anything: a device sheet publishes through level 7 with
  // DSPRINT_UPDATE, and the host is told through CPSFUNC_SET_RESULT.
  if (applied) {
    if (context->flags & kSheetDevice) {
      StoreInstalledOptions(context->printer, context->printerName, *context->working);
      PRINTER_INFO_7W publish = {};
      publish.dwAction = DSPRINT_UPDATE;
      SetPrinterW(context->printer, 7, reinterpret_cast<LPBYTE>(&publish), 0);
    }
    if (context->pfnComPropSheet) context->pfnComPropSheet(context->hComPropSheet, CPSFUNC_SET_RESULT, 0, 1);
  }
  return 1;
}

}  // namespace vdui
