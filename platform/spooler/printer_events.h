// Printer events: what the spooler tells a printer's driver when the printer is added,
// deleted or changed (the settings library's DrvPrinterEvent receives them). A program may set
// a handler of its own (tests do); with none set, the driver's settings module gets them.
#pragma once

#include <functional>
#include <string>

#include "platform/base/types.h"

// DrvPrinterEvent event codes and flags.
enum : INT {
  PRINTER_EVENT_ADD_CONNECTION = 1,
  PRINTER_EVENT_DELETE_CONNECTION = 2,
  PRINTER_EVENT_INITIALIZE = 3,
  PRINTER_EVENT_DELETE = 4,
  PRINTER_EVENT_CACHE_REFRESH = 5,
  PRINTER_EVENT_CACHE_DELETE = 6,
  PRINTER_EVENT_ATTRIBUTES_CHANGED = 7,
};
enum : DWORD { PRINTER_EVENT_FLAG_NO_UI = 0x00000001 };

typedef struct _PRINTER_EVENT_ATTRIBUTES_INFO {
  DWORD cbSize;
  DWORD dwOldAttributes;
  DWORD dwNewAttributes;
} PRINTER_EVENT_ATTRIBUTES_INFO, *PPRINTER_EVENT_ATTRIBUTES_INFO;

namespace vdplatform {

struct PrinterEvent {
  std::u16string printerName;
  std::u16string driverName;  // whose settings library gets the event
  INT event = 0;
  DWORD flags = 0;
  // For PRINTER_EVENT_ATTRIBUTES_CHANGED.
  DWORD oldAttributes = 0;
  DWORD newAttributes = 0;
};

using PrinterEventHandler = std::function<void(const PrinterEvent&)>;

// Sets (or, with an empty handler, clears) the receiver of printer events. AddPrinterW sends
// PRINTER_EVENT_INITIALIZE once the printer exists, DeletePrinter PRINTER_EVENT_DELETE while
// it still exists, SetPrinterW PRINTER_EVENT_ATTRIBUTES_CHANGED when the attributes change.
// The handler runs without the spooler's lock and may call any spooler function.
VD_PLATFORM_API void SetPrinterEventHandler(PrinterEventHandler handler);

// Delivers one event to the handler, or, with none, to the printer's settings module.
void DeliverPrinterEvent(const PrinterEvent& event);

}  // namespace vdplatform
