// The printer set-up and the printer-data writer.
#include "ui/printer_setup.h"

#include <string>

#include "core/colorinfo.h"
#include "core/data_cache.h"
#include "core/datafile_index.h"
#include "core/datafile_model.h"
#include "platform/base/unicode.h"
#include "platform/spooler/winspool.h"
#include "ui/display_names.h"
#include "ui/file_access.h"
#include "ui/installed_options.h"
#include "ui/language_resources.h"
#include "ui/print_processor_install.h"
#include "ui/process_state.h"
#include "ui/sensor_service.h"
#include "ui/spooler_queries.h"

namespace vdui {
namespace {

// The longest default font name kept, in characters; a longer string from the string module is cut
// to its first 63.
constexpr size_t kDefaultFontChars = 63;

// Reads driver setting `key` for the model. A result that starts with a terminator gives the
// built-in fallback. For example, writing NEWCMS.DLL as the index file's ColorModuleUserModeFile
// turns ColorModule3 from VDRKCMSU.DLL into NEWCMS.DLL.
std::u16string Setting(UINT key, const WCHAR* modelName, const char16_t* fallback) {
  WCHAR value[MAX_PATH] = {};
  vdcore::GetDriverSetting(key, SelfModule(), modelName, value, MAX_PATH);
  return value[0] ? std::u16string(value) : std::u16string(fallback);
}

// Empty when the model's string module cannot be loaded. The module is freed again once the font
// name has been copied out.
std::u16string DefaultFont(const WCHAR* modelName) {
  HMODULE strings = LoadModelStringModule(modelName);
  if (!strings) return {};
  const std::u16string font = LanguageString(strings, kStringDefaultFont).substr(0, kDefaultFontChars);
  FreeLanguageDll(strings);
  return font;
}

// "SuperColor" of the model's section of the capability file.
bool ModelHasSuperColor(HANDLE printer, const WCHAR* driverName) {
  WCHAR capabilityFile[MAX_PATH] = {};
  if (!vdcore::FindCapabilityFile(printer, capabilityFile, MAX_PATH, TRUE)) return false;
  const std::u16string value = vdcore::CapabilityModelValue(capabilityFile, driverName, u"SuperColor");
  INT number = 0;
  size_t i = 0;
  const bool negative = !value.empty() && value[0] == u'-';
  if (negative) i = 1;
  for (; i < value.size() && value[i] >= u'0' && value[i] <= u'9' && number < 100000; ++i)
    number = number * 10 + (value[i] - u'0');
  return number != 0;
}

// Case-insensitive suffix test; a text shorter than the tail never matches.
bool EndsWithNoCase(const std::u16string& text, std::u16string_view tail) {
  return text.size() >= tail.size() &&
         vdplatform::EqualNoCase(std::u16string_view(text).substr(text.size() - tail.size()), tail);
}

}  // namespace

// The data cache is refreshed first, so changed data files are read before the model record is
// looked up. Values are then written in the order of kPrinterDataOrder, which the tests compare
// with the spooler's enumeration. Returns false before writing any printer data when the driver
// name or the model record is missing.
bool WritePrinterSetupData(HANDLE printer) {
  CreateSettingsFolder();
  const auto info = ReadPrinterInfo2(printer);
  if (!info || !(*info)->pDriverName) return false;
  const WCHAR* driver = (*info)->pDriverName;
  vdcore::RefreshDataCache(driver, nullptr, TRUE);
  const vdcore::MODEL_RECORD* record = vdcore::FindModelRecord(driver);
  if (!record) return false;
  // The font substitution table of a resident-font model is the printer's own set-up and
  // does not decide whether the values below are written.
  MakeWritableForEveryone(SettingsFilePath());
  WCHAR colorInfo[MAX_PATH] = {};
  if (vdcore::FindColorInfoFile(printer, driver, colorInfo, MAX_PATH, TRUE) && EndsWithNoCase(colorInfo, u".CCM")) {
    MakeWritableForEveryone(colorInfo);
  }
  const vdcore::MODEL_DESCRIPTION& model = record->Description;
  WritePrinterDword(printer, u"PrinterData", 1);
  WritePrinterDword(printer, u"FreeMem", static_cast<DWORD>(model.dwDefAvlMemory));
  // 2 when the model carries the direct-raster flag, else 0.
  WritePrinterDword(printer, u"DirectRaster", (model.PrinterInfoFlags & vdcore::kFlagDirectRaster) ? 2 : 0);
  WritePrinterString(printer, u"DefaultFont", DefaultFont(driver));
  WritePrinterString(printer, u"ColorModule2",
                     Setting(vdcore::kSettingColorModuleKernelModeFile, driver, u"VDRKCMSK.DLL"));
  WritePrinterString(printer, u"ColorModule3",
                     Setting(vdcore::kSettingColorModuleUserModeFile, driver, u"VDRKCMSU.DLL"));
  // A model without SuperColor gets neither SuperColor value, so both drop out of the order.
  if (ModelHasSuperColor(printer, driver)) {
    WritePrinterString(printer, u"SuperColor2",
                       Setting(vdcore::kSettingSuperColorKernelModeFile, driver, u"VDRKCSCK.DLL"));
    WritePrinterString(printer, u"SuperColor3",
                       Setting(vdcore::kSettingSuperColorUserModeFile, driver, u"VDRKCSCU.DLL"));
  }
  WritePrinterString(printer, u"CompressModule2", Setting(vdcore::kSettingJBIG_NT4, driver, u"VDRXSQMK.DLL"));
  WritePrinterString(printer, u"CompressModule3", Setting(vdcore::kSettingJBIG_W2k, driver, u"VDRXSQMU.DLL"));
  // The print processor is installed only on major version 4.
  if (WindowsVersion().dwMajorVersion == 4) {
    InstallPrintProcessor(printer, **info, Setting(vdcore::kSettingPrintProcessor_V2, driver, u"VDRXPP2"));
  }
  return true;
}

// Does nothing when the printer's record cannot be read. The writer's result is not checked, so
// the installer's options are still taken over when the model record is missing.
void SetUpPrinter(HANDLE printer) {
  const auto info = ReadPrinterInfo2(printer);
  if (!info) return;
  if ((*info)->Attributes & PRINTER_ATTRIBUTE_SHARED) InstallSensorService(printer);
  WritePrinterSetupData(printer);
  TakeOverInstallerOptions(printer, (*info)->pPrinterName);
}

}  // namespace vdui
