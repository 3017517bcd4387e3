// The receiver of printer events.
#include "platform/spooler/printer_events.h"

#include <mutex>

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
  if (handler) handler(event);
}

}  // namespace vdplatform
