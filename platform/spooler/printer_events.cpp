// The receiver of printer events: a handler set by the program, else the printer's driver.
#include "platform/spooler/printer_events.h"

#include <mutex>

#include "platform/spooler/settings_module.h"

namespace vdplatform {

namespace {

std::mutex& HandlerLock() {
  static std::mutex lock;
  return lock;
}

PrinterEventHandler& Handler() {
  static PrinterEventHandler handler;
  return handler;
}

}  // namespace

void SetPrinterEventHandler(PrinterEventHandler handler) {
  std::lock_guard lock(HandlerLock());
  Handler() = std::move(handler);
}

void DeliverPrinterEvent(const PrinterEvent& event) {
  PrinterEventHandler handler;
  {
    std::lock_guard lock(HandlerLock());
    handler = Handler();
  }
  if (handler) {
    handler(event);
    return;
  }
  // Without a handler of its own the spooler tells the printer's driver, as Windows does.
  PRINTER_EVENT_ATTRIBUTES_INFO attributes = {sizeof attributes, event.oldAttributes, event.newAttributes};
  const LPARAM parameter = event.event == PRINTER_EVENT_ATTRIBUTES_CHANGED ? reinterpret_cast<LPARAM>(&attributes) : 0;
  if (event.event == PRINTER_EVENT_INITIALIZE) StoreDriverDefaultDevmode(event.printerName);
  CallDrvPrinterEvent(event.printerName, event.event, event.flags, parameter);
}

}  // namespace vdplatform
