// The context of one open property sheet: the working, saved and default DEVMODEs the pages
// edit, the model record, the language modules, the sheet's caller and host, and the scratch
// of the conflict check. Allocated zero-filled from the movable global heap when the sheet is
// initialised and locked for its whole life; its address is the sheet's user data and every
// page's parameter. Also the apply routine that writes the result back.
#pragma once

#include "core/devmode.h"
#include "core/devmode_model.h"
#include "core/model_record.h"
#include "platform/base/devmode.h"
#include "platform/base/types.h"
#include "platform/user/compstui.h"
#include "platform/user/window.h"

namespace vdui {

// Flags word bits.
inline constexpr WORD kSheetApplied = 0x0001;
inline constexpr WORD kSheetDevice = 0x8000;

inline constexpr size_t kSheetPrinterNameChars = 64;
inline constexpr size_t kSheetSecondNameChars = 520;
inline constexpr size_t kSheetHelpPathChars = 260;

struct SheetContext {
  HGLOBAL block;                    // the context's own memory
  vdcore::DRIVER_DEVMODE* working;  // the copy the pages edit (workingCopy, or saved after a prompt)
  vdcore::DEVMODE_PRIVATE* workingPrivate;
  vdcore::DRIVER_DEVMODE workingCopy;
  vdcore::DRIVER_DEVMODE saved;     // the last confirmed result
  vdcore::DRIVER_DEVMODE defaults;  // the printer's default with the data-table stamp
  vdcore::MODEL_RECORD model;       // copy of the model record of the DEVMODE's device name
  HINSTANCE self;
  HMODULE strings;
  HMODULE dialogs;  // equal to `strings` when the dialog module could not be loaded
  HMODULE support;  // the support page's module, or null
  WORD flags;
  BOOL mayChange;
  DWORD measurement;  // LOCALE_IMEASURE: 0 metric, 1 U.S.
  HANDLE printer;
  WCHAR printerName[kSheetPrinterNameChars];
  WCHAR secondName[kSheetSecondNameChars];
  WCHAR helpFile[kSheetHelpPathChars];  // empty when there is none
  PDEVMODEW pdmIn;
  PDEVMODEW pdmOut;
  DWORD fMode;
  DWORD printerAttributes;  // PRINTER_INFO_2.Attributes when the sheet opened
  HANDLE hComPropSheet;
  PFNCOMPROPSHEET pfnComPropSheet;
  HFONT font;
  DWORD conflictChange;  // kind in the low word, new value in the high word
  DWORD conflictMask;
  BOOL initialised;
};

// A fresh zero-filled context, locked; null when the memory cannot be had.
SheetContext* AllocateSheetContext();
// Frees the language and support modules and the context itself.
void FreeSheetContext(SheetContext* context);

// The model view of the context's model record.
vdcore::DevmodeModel SheetModel(SheetContext* context);

// The apply routine: with `copyWorking`, the working DEVMODE becomes the saved one; the
// result goes to the caller's output DEVMODE; an applied device sheet stores its installed
// options and refreshes a published printer; an applied sheet tells its host. -1 without an
// initialised context, else 1.
LONG ApplySheetResult(SheetContext* context, bool copyWorking);

}  // namespace vdui
