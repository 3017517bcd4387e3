// A stand-in settings module for the property entry-point tests: its document sheet answers
// the silent path with a marked DEVMODE and shows one page (template 100 of its own
// resources); its device sheet shows the same page. Each call's reason is appended to
// testui.log in the root.
#include <fstream>

#include "platform/base/machine.h"
#include "platform/resources/resources.h"
#include "platform/user/compstui.h"
#include "platform/user/printer_properties.h"

namespace {

HINSTANCE ownHandle = nullptr;

void Log(const std::string& line) {
  std::ofstream(vdplatform::Machine().root / "testui.log", std::ios::app) << line << '\n';
}

INT_PTR CALLBACK Page(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

LONG Sheet(PPROPSHEETUI_INFO info, LPARAM lParam, const char* kind) {
  Log(std::string(kind) + " " + std::to_string(info->Reason));
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: {
      PROPSHEETPAGEW page = {};
      page.dwSize = sizeof page;
      page.hInstance = ownHandle;
      page.pszTemplate = MAKEINTRESOURCEW(100);
      page.pfnDlgProc = Page;
      HPROPSHEETPAGE handle = CreatePropertySheetPageW(&page);
      return handle && info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE,
                                             reinterpret_cast<LPARAM>(handle), 0)
                 ? 1
                 : -1;
    }
    case PROPSHEETUI_REASON_SET_RESULT:
      info->Result = static_cast<ULONG_PTR>(reinterpret_cast<const SETRESULT_INFO*>(lParam)->Result);
      return 1;
    default:
      return 1;
  }
}

}  // namespace

VD_EXPORT BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == 1) ownHandle = instance;
  return TRUE;
}

VD_EXPORT LONG DrvDocumentPropertySheets(PPROPSHEETUI_INFO info, LPARAM lParam) {
  if (!info) {
    auto* header = reinterpret_cast<PDOCUMENTPROPERTYHEADER>(lParam);
    Log("silent " + std::to_string(header->fMode));
    header->cbOut = 1724;
    if (header->fMode == 0) return 1724;
    if (header->pdmOut) header->pdmOut->dmCopies = 3;
    return 1;
  }
  return Sheet(info, lParam, "document");
}

VD_EXPORT LONG DrvDevicePropertySheets(PPROPSHEETUI_INFO info, LPARAM lParam) { return Sheet(info, lParam, "device"); }
