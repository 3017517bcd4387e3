// The print job of a printer DC: documents, pages, the band loop, resets and escapes, each in
// the order the settings library, the spooler and the rendering library expect, written out
// at each call below.
#include <algorithm>
#include <string>

#include "platform/engine/device.h"
#include "platform/gdi/printer_target.h"
#include "platform/spooler/winspool.h"

namespace vdplatform::gdi {
namespace {

// Most bands one page may have; a library that never ends the page is stopped there.
constexpr int kMaxBandsPerPage = 1 << 16;

}  // namespace

// StartDoc:
//   1. STARTDOC with a pointer to (a copy of) the DOCINFOW; the event may change the name.
//   2. The name is read after the event; the spooler creates the job (StartDocPrinterW).
//   3. DrvStartDoc with the name and the job id; a refusal cancels the job.
//   4. STARTDOCPOST with the job id. The settings library sends its escapes here and may reset
//      the DC (ResetDCW) or abort the document (AbortDoc) from inside the event; a document
//      aborted there makes StartDoc fail.
int PrinterTarget::StartDoc(const DOCINFOW& info) {
  if (documentOpen_) return SP_ERROR;
  DOCINFOW document = info;
  DOCINFOW* documentPointer = &document;
  if (Event(DOCUMENTEVENT_STARTDOC, sizeof(documentPointer), &documentPointer, 0, nullptr) == DOCUMENTEVENT_FAILURE) {
    return SP_ERROR;
  }
  documentName_ = document.lpszDocName != nullptr ? document.lpszDocName : u"";
  std::u16string output = document.lpszOutput != nullptr ? document.lpszOutput : u"";
  std::u16string datatype = document.lpszDatatype != nullptr ? document.lpszDatatype : u"";
  DOC_INFO_1W spooled{documentName_.data(), output.empty() ? nullptr : output.data(),
                      datatype.empty() ? nullptr : datatype.data()};
  const DWORD job = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&spooled));
  if (job == 0) return SP_ERROR;
  EngineDevice* engineDevice = DeviceFromHandle(device_->hdev);
  engineDevice->jobId = job;
  engineDevice->cancelRequested = false;
  auto start = device_->Function<PFN_DrvStartDoc>(INDEX_DrvStartDoc);
  if (start == nullptr || !start(device_->pso, documentName_.data(), job)) {
    AbortPrinter(printer_);
    engineDevice->jobId = 0;
    return SP_ERROR;
  }
  jobId_ = job;
  documentOpen_ = true;
  DWORD jobArgument = job;
  Event(DOCUMENTEVENT_STARTDOCPOST, sizeof(jobArgument), &jobArgument, 0, nullptr);
  if (!documentOpen_ || jobId_ != job) return SP_ERROR;
  return static_cast<int>(job);
}

// StartPage:
//   1. STARTPAGE; a result of -1 fails the page (the settings library may have aborted the
//      document inside the event).
//   2. The spooler's page (StartPagePrinter), then DrvStartPage.
//   3. GDI banding: the page's recording starts empty.
int PrinterTarget::StartPage() {
  if (!documentOpen_ || inPage_) return SP_ERROR;
  if (Event(DOCUMENTEVENT_STARTPAGE, 0, nullptr, 0, nullptr) == DOCUMENTEVENT_FAILURE || !documentOpen_) {
    return SP_ERROR;
  }
  StartPagePrinter(printer_);
  auto start = device_->Function<PFN_DrvStartPage>(INDEX_DrvStartPage);
  if (start == nullptr || !start(device_->pso)) return SP_ERROR;
  if (bandingPage_) bandingPage_->recording->Clear();
  inPage_ = true;
  return 1;
}

// EndPage:
//   1. ENDPAGE (the settings library may still send escapes for the page).
//   2. GDI banding: the band loop, DrvStartBanding then, for every band, the recorded page
//      drawn into the band and DrvNextBand, until DrvNextBand answers (-1, -1). A failed band
//      (for instance a cancelled job) ends the page without DrvSendPage.
//   3. DrvSendPage, then the spooler's EndPagePrinter.
int PrinterTarget::EndPage() {
  if (!inPage_) return SP_ERROR;
  Event(DOCUMENTEVENT_ENDPAGE, 0, nullptr, 0, nullptr);
  if (!inPage_) return SP_ERROR;  // the document was aborted inside the event
  inPage_ = false;
  bool ok = bandingPage_ ? PlayBands() : true;
  if (ok) {
    auto send = device_->Function<PFN_DrvSendPage>(INDEX_DrvSendPage);
    ok = send != nullptr && send(device_->pso);
  }
  EndPagePrinter(printer_);
  if (bandingPage_) bandingPage_->recording->Clear();
  return ok ? 1 : SP_ERROR;
}

bool PrinterTarget::PlayBands() {
  auto startBanding = device_->Function<PFN_DrvStartBanding>(INDEX_DrvStartBanding);
  auto nextBand = device_->Function<PFN_DrvNextBand>(INDEX_DrvNextBand);
  if (startBanding == nullptr || nextBand == nullptr) return false;
  POINTL origin{0, 0};
  if (!startBanding(device_->pso, &origin)) return false;
  for (int band = 0; band < kMaxBandsPerPage; ++band) {
    // A call that fails in one band does not stop the page, as on screen.
    bandingPage_->recording->Replay(device_->pso, origin);
    if (!nextBand(device_->pso, &origin)) return false;
    if (origin.x == -1 && origin.y == -1) return true;
  }
  return false;
}

// EndDoc:
//   1. A page still open is ended first (EndPage).
//   2. ENDDOC, DrvEndDoc, the spooler's EndDocPrinter, ENDDOCPOST.
int PrinterTarget::EndDoc() {
  if (!documentOpen_) return SP_ERROR;
  if (inPage_) EndPage();
  Event(DOCUMENTEVENT_ENDDOC, 0, nullptr, 0, nullptr);
  if (!documentOpen_) return SP_ERROR;  // aborted inside the event
  auto end = device_->Function<PFN_DrvEndDoc>(INDEX_DrvEndDoc);
  const bool ok = end != nullptr && end(device_->pso, 0);
  documentOpen_ = false;
  jobId_ = 0;
  EndDocPrinter(printer_);
  DeviceFromHandle(device_->hdev)->jobId = 0;
  Event(DOCUMENTEVENT_ENDDOCPOST, 0, nullptr, 0, nullptr);
  return ok ? 1 : SP_ERROR;
}

// AbortDoc: ABORTDOC; the job counts as cancelled (EngCheckAbort) from here; DrvEndDoc with
// ED_ABORTDOC; the spooler drops the job (AbortPrinter). A page in progress is dropped.
int PrinterTarget::AbortDoc() {
  if (!documentOpen_) return SP_ERROR;
  Event(DOCUMENTEVENT_ABORTDOC, 0, nullptr, 0, nullptr);
  if (!documentOpen_) return SP_ERROR;  // aborted inside the event already
  EngineDevice* engineDevice = DeviceFromHandle(device_->hdev);
  engineDevice->cancelRequested = true;
  inPage_ = false;
  if (bandingPage_) bandingPage_->recording->Clear();
  if (auto end = device_->Function<PFN_DrvEndDoc>(INDEX_DrvEndDoc)) end(device_->pso, ED_ABORTDOC);
  documentOpen_ = false;
  jobId_ = 0;
  AbortPrinter(printer_);
  engineDevice->jobId = 0;
  return 1;
}

// ResetDCW (between pages; in the middle of a document too):
//   1. RESETDCPRE with the new DEVMODE; the DEVMODE it answers is the one used.
//   2. The new PDEV: DrvEnablePDEV, DrvCompletePDEV.
//   3. DrvResetPDEV(old, new) moves the document's state to the new PDEV; a refusal keeps the
//      old PDEV and fails the reset.
//   4. DrvEnableSurface of the new PDEV.
//   5. The old PDEV goes: DrvDisableSurface, DrvDisablePDEV.
//   6. In a document, the new PDEV continues it: DrvStartDoc with the same name and job id.
//   7. RESETDCPOST with a pointer to the DEVMODE pointer used (a null pointer after a failure).
bool PrinterTarget::Reset(const DEVMODEW* devmode) {
  if (inPage_ || devmode == nullptr) return false;
  DOCEVENT_CREATEDCPRE pre{driverName_.data(), deviceName_.data(), const_cast<DEVMODEW*>(devmode), FALSE};
  DEVMODEW* chosen = nullptr;
  if (Event(DOCUMENTEVENT_RESETDCPRE, sizeof(pre), &pre, sizeof(chosen), &chosen) == DOCUMENTEVENT_FAILURE) {
    return false;
  }
  DEVMODEW* used = chosen != nullptr ? chosen : const_cast<DEVMODEW*>(devmode);
  auto failed = [this]() {
    DEVMODEW* none = nullptr;
    Event(DOCUMENTEVENT_RESETDCPOST, sizeof(none), &none, 0, nullptr);
    return false;
  };
  if (inPage_) return failed();  // a page was started inside the event

  std::unique_ptr<PrinterDevice> fresh =
      EnablePrinterDevice(library_, used, deviceName_, port_.empty() ? nullptr : port_.data(), printer_);
  if (fresh == nullptr) return failed();
  if (auto reset = device_->Function<PFN_DrvResetPDEV>(INDEX_DrvResetPDEV)) {
    if (!reset(device_->dhpdev, fresh->dhpdev)) {
      DisablePrinterDevice(*fresh);
      return failed();
    }
  }
  std::unique_ptr<BandingPage> page;
  if (!EnablePrinterSurface(*fresh) || (fresh->banding && (page = MakeBandingPage(*fresh)) == nullptr)) {
    DisablePrinterDevice(*fresh);
    return failed();
  }
  EngineDevice* engineDevice = DeviceFromHandle(fresh->hdev);
  engineDevice->jobId = DeviceFromHandle(device_->hdev)->jobId;
  bandingPage_.reset();
  DisablePrinterDevice(*device_);
  device_ = std::move(fresh);
  bandingPage_ = std::move(page);
  usedDevmode_ = used;

  bool ok = true;
  if (documentOpen_) {
    auto start = device_->Function<PFN_DrvStartDoc>(INDEX_DrvStartDoc);
    ok = start != nullptr && start(device_->pso, documentName_.data(), jobId_);
  }
  Event(DOCUMENTEVENT_RESETDCPOST, sizeof(used), &used, 0, nullptr);
  return ok;
}

// Escapes go to DrvEscape on the DC's surface; a library without it offers none (0).
int PrinterTarget::Escape(ULONG iEscape, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
  auto escape = device_->Function<PFN_DrvEscape>(INDEX_DrvEscape);
  if (escape == nullptr) return 0;
  return static_cast<int>(escape(device_->pso, iEscape, cjIn, pvIn, cjOut, pvOut));
}

// DeleteDC: a document still open is aborted; DELETEDC; then DrvDisableSurface,
// DrvDisablePDEV, and the libraries and the printer handle are let go.
void PrinterTarget::OnDeleteDC() {
  if (documentOpen_) AbortDoc();
  Event(DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr);
  Close();
}

}  // namespace vdplatform::gdi
