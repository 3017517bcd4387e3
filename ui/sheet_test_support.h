// The fixture of the property-sheet tests: the library loaded with its sheet entry points, a
// document sheet run with a scripted person (robot actions queued for each modal window in
// the order they open), the silent path, and the printer's stored default read back.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/devmode.h"
#include "platform/base/machine.h"
#include "platform/spooler/printers.h"
#include "platform/user/compstui.h"
#include "platform/user/printer_properties.h"
#include "platform/user/robot.h"
#include "ui/ui_test_support.h"

namespace vdui {

class SheetTest : public SettingsLibraryTest {
 protected:
  using Action = std::function<void(vdplatform::Robot&)>;

  // A metric machine: the millimetre paper lists, A4 first.
  void PrepareMachine() override { vdplatform::Machine().userDefaultLcid = 0x0809; }
  void SetUp() override {
    SettingsLibraryTest::SetUp();
    if (HasFatalFailure()) return;
    BindSheets();
  }
  void BindSheets() {
    documentSheets_ = Bind<PFNPROPSHEETUI>("DrvDocumentPropertySheets");
    deviceSheets_ = Bind<PFNPROPSHEETUI>("DrvDevicePropertySheets");
  }
  // Reloads the library after a change of the machine that it reads when it loads.
  void Reload() {
    Unload();
    Load();
    BindSheets();
  }

  // The printer of the model whose name holds `part`.
  std::u16string PrinterOf(const char16_t* part) const {
    for (const std::u16string& model : models_) {
      if (model.find(part) != std::u16string::npos) return model;
    }
    return {};
  }
  std::u16string A4Printer() const { return PrinterOf(u"C2300"); }

  // Queues the person's actions on the next modal windows, in the order they open.
  void Script(std::vector<Action> actions) {
    for (Action& action : actions) {
      vdplatform::Machine().dialogActions.push_back([action](HWND window) {
        vdplatform::Robot robot(window);
        action(robot);
      });
    }
  }

  struct SheetRun {
    LONG shown = 0;    // CommonPropertySheetUIW's answer
    DWORD result = 0;  // the sheet's result after DESTROY
    vdcore::DRIVER_DEVMODE out = {};
  };
  SheetRun RunDocumentSheet(const std::u16string& printer, DWORD mode, const DEVMODEW* input = nullptr) {
    SheetRun run;
    HANDLE handle = Open(printer);
    DOCUMENTPROPERTYHEADER header = {sizeof(DOCUMENTPROPERTYHEADER),
                                     0,
                                     handle,
                                     const_cast<LPWSTR>(printer.c_str()),
                                     const_cast<DEVMODEW*>(input),
                                     &run.out.dmPublic,
                                     0,
                                     mode};
    run.shown = CommonPropertySheetUIW(nullptr, documentSheets_, reinterpret_cast<LPARAM>(&header), &run.result);
    ClosePrinter(handle);
    return run;
  }
  SheetRun RunDeviceSheet(const std::u16string& printer) {
    SheetRun run;
    HANDLE handle = Open(printer);
    run.shown = PrinterPropertiesW(nullptr, handle);
    ClosePrinter(handle);
    return run;
  }

  // The silent path; `answer` receives the return value.
  vdcore::DRIVER_DEVMODE Silent(const std::u16string& printer, DWORD mode, const DEVMODEW* input, LONG* answer,
                                DWORD* cbOut = nullptr) {
    vdcore::DRIVER_DEVMODE out = {};
    HANDLE handle = Open(printer);
    DOCUMENTPROPERTYHEADER header = {sizeof(DOCUMENTPROPERTYHEADER),
                                     0,
                                     handle,
                                     const_cast<LPWSTR>(printer.c_str()),
                                     const_cast<DEVMODEW*>(input),
                                     &out.dmPublic,
                                     0,
                                     mode};
    *answer = documentSheets_(nullptr, reinterpret_cast<LPARAM>(&header));
    if (cbOut) *cbOut = header.cbOut;
    ClosePrinter(handle);
    return out;
  }

  // The printer's stored default DEVMODE (zeroed when none).
  vdcore::DRIVER_DEVMODE StoredDefault(const std::u16string& printer) {
    vdcore::DRIVER_DEVMODE stored = {};
    HANDLE handle = Open(printer);
    DWORD needed = 0;
    GetPrinterW(handle, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    if (needed && GetPrinterW(handle, 2, buffer.data(), needed, &needed)) {
      const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
      if (info->pDevMode && info->pDevMode->dmSize + info->pDevMode->dmDriverExtra == sizeof stored) {
        std::memcpy(&stored, info->pDevMode, sizeof stored);
      }
    }
    ClosePrinter(handle);
    return stored;
  }
  void StoreDefault(const std::u16string& printer, const vdcore::DRIVER_DEVMODE& devmode) {
    HANDLE handle = Open(printer);
    DWORD needed = 0;
    GetPrinterW(handle, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(GetPrinterW(handle, 2, buffer.data(), needed, &needed));
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
    vdcore::DRIVER_DEVMODE copy = devmode;
    info->pDevMode = &copy.dmPublic;
    ASSERT_TRUE(SetPrinterW(handle, 2, buffer.data(), 0));
    ClosePrinter(handle);
  }

  PFNPROPSHEETUI documentSheets_ = nullptr;
  PFNPROPSHEETUI deviceSheets_ = nullptr;
};

}  // namespace vdui
