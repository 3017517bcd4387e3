// A small settings library for the printer-DC tests: DrvDocumentEvent appends each event to
// printer-calls.log in the machine's root folder (shared with the test rendering library).
// CREATEDCPRE and RESETDCPRE answer with a DEVMODE of its own whose copy count is ten times
// the application's, so the log shows which DEVMODE the rendering library received. At
// STARTDOCPOST it can act on the DC re-entrantly (send an escape, reset the DC, abort the
// document), and STARTPAGE can be made to fail, as TestSettingsSetAction asks.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/base/machine.h"
#include "platform/gdi/printer_dc.h"

namespace {

std::string startDocPostAction;  // "", "escape", "reset", "abort"
bool failStartPage = false;
DEVMODEW createDevmode{};
DEVMODEW resetDevmode{};
DEVMODEW* answered = nullptr;

void Log(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof(line), format, args);
  va_end(args);
  std::ofstream(vdplatform::Machine().root / "printer-calls.log", std::ios::app) << line << '\n';
}

// The DEVMODE the library wants used: the application's with ten times its copies.
DEVMODEW* Answer(DEVMODEW& storage, const DOCEVENT_CREATEDCPRE* in) {
  storage = DEVMODEW{};
  if (in != nullptr && in->pdm != nullptr) std::memcpy(&storage, in->pdm, sizeof(DEVMODEW));
  storage.dmSize = sizeof(DEVMODEW);
  storage.dmDriverExtra = 0;
  storage.dmFields |= DM_COPIES;
  storage.dmCopies = static_cast<SHORT>((storage.dmCopies ? storage.dmCopies : 1) * 10);
  return answered = &storage;
}

const char* Name(int event) {
  switch (event) {
    case DOCUMENTEVENT_CREATEDCPRE:
      return "CREATEDCPRE";
    case DOCUMENTEVENT_CREATEDCPOST:
      return "CREATEDCPOST";
    case DOCUMENTEVENT_RESETDCPRE:
      return "RESETDCPRE";
    case DOCUMENTEVENT_RESETDCPOST:
      return "RESETDCPOST";
    case DOCUMENTEVENT_STARTDOC:
      return "STARTDOC";
    case DOCUMENTEVENT_STARTPAGE:
      return "STARTPAGE";
    case DOCUMENTEVENT_ENDPAGE:
      return "ENDPAGE";
    case DOCUMENTEVENT_ENDDOC:
      return "ENDDOC";
    case DOCUMENTEVENT_ABORTDOC:
      return "ABORTDOC";
    case DOCUMENTEVENT_DELETEDC:
      return "DELETEDC";
    case DOCUMENTEVENT_ENDDOCPOST:
      return "ENDDOCPOST";
    case DOCUMENTEVENT_STARTDOCPOST:
      return "STARTDOCPOST";
    default:
      return "other";
  }
}

void ActAtStartDocPost(HDC hdc) {
  if (startDocPostAction == "escape") {
    char out[4] = {};
    const int result = ExtEscape(hdc, 10001, 3, "abc", sizeof(out), out);
    Log("ui ExtEscape 10001 -> %d out=%.3s", result, out);
  } else if (startDocPostAction == "reset") {
    DEVMODEW settings = *answered;
    settings.dmCopies = 3;
    Log("ui ResetDCW -> %s", ResetDCW(hdc, &settings) == hdc ? "same DC" : "failed");
  } else if (startDocPostAction == "abort") {
    Log("ui AbortDoc -> %d", AbortDoc(hdc));
  }
}

}  // namespace

VD_EXPORT void TestSettingsSetAction(const char* action) {
  const std::string text(action);
  if (text == "fail-startpage") {
    failStartPage = true;
  } else if (text == "defaults") {
    failStartPage = false;
    startDocPostAction.clear();
  } else {
    startDocPostAction = text;
  }
}

VD_EXPORT int DrvDocumentEvent(HANDLE, HDC hdc, int iEsc, ULONG cbIn, PVOID pvIn, ULONG cbOut, PVOID pvOut) {
  switch (iEsc) {
    case DOCUMENTEVENT_CREATEDCPRE:
    case DOCUMENTEVENT_RESETDCPRE: {
      Log("ui %s", Name(iEsc));
      if (cbIn < sizeof(DOCEVENT_CREATEDCPRE) || cbOut < sizeof(DEVMODEW*) || pvOut == nullptr) return -1;
      *static_cast<DEVMODEW**>(pvOut) = Answer(iEsc == DOCUMENTEVENT_CREATEDCPRE ? createDevmode : resetDevmode,
                                               static_cast<const DOCEVENT_CREATEDCPRE*>(pvIn));
      return 1;
    }
    case DOCUMENTEVENT_CREATEDCPOST:
    case DOCUMENTEVENT_RESETDCPOST: {
      const DEVMODEW* used = cbIn >= sizeof(DEVMODEW*) && pvIn ? *static_cast<DEVMODEW**>(pvIn) : nullptr;
      Log("ui %s %s", Name(iEsc), used == nullptr ? "no DEVMODE" : used == answered ? "same DEVMODE" : "other DEVMODE");
      return 1;
    }
    case DOCUMENTEVENT_STARTDOC: {
      const DOCINFOW* info = pvIn ? *static_cast<DOCINFOW**>(pvIn) : nullptr;
      Log("ui STARTDOC");
      // The name the job is created with is read after this event.
      if (info != nullptr) const_cast<DOCINFOW*>(info)->lpszDocName = u"Renamed";
      return 1;
    }
    case DOCUMENTEVENT_STARTDOCPOST: {
      DWORD job = 0;
      if (cbIn >= sizeof(DWORD) && pvIn) std::memcpy(&job, pvIn, sizeof(job));
      Log("ui STARTDOCPOST job=%u", job);
      ActAtStartDocPost(hdc);
      return 1;
    }
    case DOCUMENTEVENT_STARTPAGE:
      Log("ui STARTPAGE%s", failStartPage ? " refused" : "");
      return failStartPage ? -1 : 1;
    default:
      Log("ui %s", Name(iEsc));
      return 1;
  }
}
