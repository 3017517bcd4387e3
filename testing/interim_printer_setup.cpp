// INTERIM — remove when the settings library's printer events land. See the header.
#include "testing/interim_printer_setup.h"

#include <string>

#include "core/colorinfo.h"
#include "core/data_cache.h"
#include "core/datafile_index.h"
#include "platform/spooler/drivers.h"
#include "platform/spooler/printer_data.h"
#include "platform/spooler/printers.h"

namespace vdtesting {
namespace {

// Lets the u"" literals pass as the non-const LPWSTR value names that the printer-data calls
// declare; the cast drops const and does not copy the text.
LPWSTR Name(const char16_t* text) { return const_cast<LPWSTR>(reinterpret_cast<const WCHAR*>(text)); }

// A key of the model's section of the index file, else of "General", else the default.
std::u16string IndexValue(const WCHAR* model, const char16_t* key, const char16_t* fallback) {
  // The key is looked up in the model's section, then in "General". The fallback is returned only
  // when FindDataFile gives 0 for both. For example, a model section without
  // ColorModuleUserModeFile takes General's entry if General has one, else VDRKCMSU.DLL.
  WCHAR value[260] = {};
  if (vdcore::FindDataFile(model, reinterpret_cast<const WCHAR*>(key), value, 260, FALSE) == 0 &&
      vdcore::FindDataFile(reinterpret_cast<const WCHAR*>(u"General"), reinterpret_cast<const WCHAR*>(key), value, 260,
                           FALSE) == 0) {
    return fallback;
  }
  return std::u16string(reinterpret_cast<const char16_t*>(value));
}

void SetString(HANDLE printer, const char16_t* name, const std::u16string& value) {
  // The byte count written leaves the terminator out.
  SetPrinterDataW(printer, Name(name), REG_SZ, reinterpret_cast<LPBYTE>(const_cast<char16_t*>(value.data())),
                  static_cast<DWORD>(value.size() * sizeof(char16_t)));
}

// Writes the four bytes of the local copy as a REG_DWORD value.
void SetDword(HANDLE printer, const char16_t* name, DWORD value) {
  SetPrinterDataW(printer, Name(name), REG_DWORD, reinterpret_cast<LPBYTE>(&value), sizeof(value));
}

}  // namespace

// The order is: read the printer's driver name as the model, rebuild that model's cache with the
// settings library's rules and check that the model is known, restore the caller's rules, then
// write the printer data. Nothing is written for an unknown model.
bool InterimPrinterSetup(const WCHAR* printerName, const vdcore::DataCacheRules& restoreRules) {
  // Full access is requested because the printer data is written through this handle.
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(printerName), &printer, &all)) return false;
  WCHAR model[vdcore::kModelNameChars + 1] = {};
  {
    DWORD needed = 0;
    // Sizing call: needed stays 0 when the driver cannot be queried, and the next check treats
    // that as a failure.
    GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
    std::basic_string<BYTE> buffer(needed, 0);
    if (needed == 0 || !GetPrinterDriverW(printer, nullptr, 2, buffer.data(), needed, &needed)) {
      ClosePrinter(printer);
      return false;
    }
    const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
    // Copies at most kModelNameChars characters of the driver name. The extra zeroed element keeps
    // model terminated when the name is that long or longer.
    for (size_t i = 0; info->pName != nullptr && info->pName[i] != 0 && i < vdcore::kModelNameChars; ++i)
      model[i] = info->pName[i];
  }
  // The cache files, rebuilt from the data files as the settings library does.
  vdcore::ConfigureDataCache(vdcore::kSettingsLibraryCacheRules);
  vdcore::RefreshDataCache(model, nullptr, TRUE);
  // The model record is looked up while the rebuilt cache is still loaded, because FreeDataCache
  // empties it on the next line.
  const bool known = vdcore::FindModelRecord(model) != nullptr;
  vdcore::FreeDataCache();
  // The caller's rules are restored before either return, so they are back in place even for an
  // unknown model.
  vdcore::ConfigureDataCache(restoreRules);
  if (!known) {
    ClosePrinter(printer);
    return false;
  }
  SetDword(printer, u"PrinterData", 1);
  SetString(printer, u"DefaultFont", u"");
  SetString(printer, u"ColorModule3", IndexValue(model, u"ColorModuleUserModeFile", u"VDRKCMSU.DLL"));
  WCHAR capability[260] = {};
  bool superColor = false;
  // SuperColor3 is written only when the printer's capability file gives the model a SuperColor
  // value that is neither empty nor "0". Without a capability file it is left out.
  if (vdcore::FindCapabilityFile(printer, capability, 260, TRUE)) {
    const std::u16string value =
        vdcore::CapabilityModelValue(capability, model, reinterpret_cast<const WCHAR*>(u"SuperColor"));
    superColor = !value.empty() && value != u"0";
  }
  if (superColor) SetString(printer, u"SuperColor3", IndexValue(model, u"SuperColorUserModeFile", u"VDRKCSCU.DLL"));
  SetString(printer, u"CompressModule3", IndexValue(model, u"JBIG_W2k", u"VDRXSQMU.DLL"));
  ClosePrinter(printer);
  return true;
}

}  // namespace vdtesting
