// The per-DC contexts of the document events: one record per printer DC of the process, from
// CREATEDCPRE to DELETEDC, holding the DEVMODE handed to GDI for the DC, the DC's current
// settings, and the per-document state of the job-start sequence and the print-time job dialog.
//
// Each context is a fixed global memory block of its own that never moves while it lives: GDI keeps the
// DEVMODE pointer it was given, so a table that grows must not carry the DEVMODEs inline.
#pragma once

#include <string>

#include "core/devmode.h"
#include "platform/base/types.h"
#include "platform/gdi/printer_dc.h"

namespace vdui {

// State flags of a context.
enum : DWORD {
  kContextDocumentStarted = 0x1,  // STARTDOCPOST seen
  kContextResetForDialog = 0x2,   // the DC was reset after the job dialog at STARTDOCPOST
  kContextResetAfterReset = 0x4,  // the DC was reset after the job dialog at RESETDCPOST
};

struct DocumentContext {
  DWORD serial = 0;
  DWORD creatorThread = 0;
  HDC hdc = nullptr;                      // bound at CREATEDCPOST
  vdcore::DRIVER_DEVMODE devmode = {};    // handed to GDI at CREATEDCPRE and RESETDCPRE
  vdcore::DRIVER_DEVMODE dcDevmode = {};  // the DC's settings, from CREATEDCPOST and RESETDCPOST
  bool hasDcDevmode = false;
  int pageEvents = 0;
  int jobStartCount = 0;  // job-start sequences and pages of this document
  DWORD state = 0;
  bool jobDialogShown = false;
  bool jobDialogActive = false;  // the DEVMODE carries a job name typed at print time
  bool resetPending = false;     // a RESETDC must be followed by the job dialog
  bool documentOk = true;        // false: the next page aborts the document
  std::u16string documentName;   // the last StartDoc's name, at most 255 characters
  // A document name replaced for the length of StartDoc: the DOCINFOW changed, the
  // application's name and the replacement it points to until STARTDOCPOST puts it back.
  DOCINFOW* replacedInfo = nullptr;
  LPCWSTR applicationName = nullptr;
  std::u16string replacementName;
};

// A new context, or null when none can be allocated.
DocumentContext* CreateDocumentContext();
// The context bound to `hdc`, or null.
DocumentContext* FindDocumentContext(HDC hdc);
// The context whose DEVMODE GDI was given at `devmode`, or null.
DocumentContext* FindContextByDevmode(const DEVMODEW* devmode);
// The newest context of the calling thread not yet bound to a DC, or null.
DocumentContext* FindUnboundContextOfThread();
// Puts a replaced document name back into its DOCINFOW and frees the replacement.
void RestoreDocumentName(DocumentContext& context);
void FreeDocumentContext(DocumentContext* context);
// Contexts alive (for tests and the library's detach).
size_t DocumentContextCount();
void FreeAllDocumentContexts();

}  // namespace vdui
