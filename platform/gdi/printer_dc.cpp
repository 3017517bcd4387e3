// The Windows calls of printer DCs: each finds the DC's printer target under the GDI lock
// (held through the call, so that the settings library's calls back into the same DC from
// inside a document event run in order) and hands over.
#include "platform/gdi/printer_dc.h"

#include <cstring>
#include <mutex>

#include "platform/base/last_error.h"
#include "platform/base/unicode.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/printer_target.h"

using vdplatform::gdi::PrinterTarget;
using vdplatform::gdi::PrinterTargetOf;

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Only printers are reached through a driver name here: none, or the spooler's "WINSPOOL".
bool PrinterDriverName(LPCWSTR name) {
  return name == nullptr || *name == 0 || vdplatform::EqualNoCase(vdplatform::WideView(name), u"WINSPOOL");
}

}  // namespace

HDC CreateDCW(LPCWSTR pwszDriver, LPCWSTR pwszDevice, LPCWSTR pszPort, const DEVMODEW* pdm) {
  if (pwszDevice == nullptr || *pwszDevice == 0 || !PrinterDriverName(pwszDriver)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Guard guard(vdplatform::gdi::GdiLock());
  std::unique_ptr<PrinterTarget> target = PrinterTarget::Open(pwszDevice, pszPort, pdm);
  if (target == nullptr) return nullptr;
  PrinterTarget* printer = target.get();
  HDC hdc = vdplatform::CreateDeviceContext(std::move(target), OBJ_DC);
  if (hdc != nullptr) printer->Created(hdc);  // on failure the target is gone and has said so
  return hdc;
}

int StartDocW(HDC hdc, const DOCINFOW* lpdi) {
  Guard guard(vdplatform::gdi::GdiLock());
  PrinterTarget* printer = PrinterTargetOf(hdc);
  if (printer == nullptr || lpdi == nullptr) return SP_ERROR;
  return printer->StartDoc(*lpdi);
}

int StartPage(HDC hdc) {
  Guard guard(vdplatform::gdi::GdiLock());
  PrinterTarget* printer = PrinterTargetOf(hdc);
  return printer ? printer->StartPage() : SP_ERROR;
}

int EndPage(HDC hdc) {
  Guard guard(vdplatform::gdi::GdiLock());
  PrinterTarget* printer = PrinterTargetOf(hdc);
  return printer ? printer->EndPage() : SP_ERROR;
}

int EndDoc(HDC hdc) {
  Guard guard(vdplatform::gdi::GdiLock());
  PrinterTarget* printer = PrinterTargetOf(hdc);
  return printer ? printer->EndDoc() : SP_ERROR;
}

int AbortDoc(HDC hdc) {
  Guard guard(vdplatform::gdi::GdiLock());
  PrinterTarget* printer = PrinterTargetOf(hdc);
  return printer ? printer->AbortDoc() : SP_ERROR;
}

HDC ResetDCW(HDC hdc, const DEVMODEW* lpdm) {
  Guard guard(vdplatform::gdi::GdiLock());
  PrinterTarget* printer = PrinterTargetOf(hdc);
  return printer && printer->Reset(lpdm) ? hdc : nullptr;
}

int ExtEscape(HDC hdc, int iEscape, int cjInput, LPCSTR lpInData, int cjOutput, LPSTR lpOutData) {
  if (cjInput < 0 || cjOutput < 0 || (cjInput > 0 && lpInData == nullptr) || (cjOutput > 0 && lpOutData == nullptr)) {
    return SP_ERROR;
  }
  Guard guard(vdplatform::gdi::GdiLock());
  PrinterTarget* printer = PrinterTargetOf(hdc);
  if (printer == nullptr) return 0;
  return printer->Escape(static_cast<ULONG>(iEscape), static_cast<ULONG>(cjInput), const_cast<LPSTR>(lpInData),
                         static_cast<ULONG>(cjOutput), lpOutData);
}

// PASSTHROUGH data begin with their byte count (a 16-bit word); the rendering library gets the
// word and the data, so the size it is told is the count plus two. A count beyond the bytes the
// caller gave is refused rather than read past them.
int Escape(HDC hdc, int iEscape, int cjIn, LPCSTR pvIn, LPVOID pvOut) {
  if (cjIn < 0 || (cjIn > 0 && pvIn == nullptr)) return SP_ERROR;
  ULONG size = static_cast<ULONG>(cjIn);
  if (iEscape == PASSTHROUGH) {
    if (cjIn < static_cast<int>(sizeof(WORD))) return SP_ERROR;
    WORD count = 0;
    std::memcpy(&count, pvIn, sizeof(count));
    if (count > static_cast<ULONG>(cjIn) - sizeof(WORD)) return SP_ERROR;
    size = count + sizeof(WORD);
  }
  Guard guard(vdplatform::gdi::GdiLock());
  PrinterTarget* printer = PrinterTargetOf(hdc);
  if (printer == nullptr) return 0;
  return printer->Escape(static_cast<ULONG>(iEscape), size, const_cast<LPSTR>(pvIn), 0, pvOut);
}
