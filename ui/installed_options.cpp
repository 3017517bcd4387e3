// Installed options: printer data, the settings file and the installer's option file.
#include "ui/installed_options.h"

#include <optional>
#include <string>

#include "platform/kernel/folders.h"
#include "platform/kernel/profile.h"
#include "ui/process_state.h"
#include "ui/spooler_queries.h"

namespace vdui {
namespace {

// A printer named P gives the section "P, Device Option".
std::u16string OptionSection(const WCHAR* printerName) { return std::u16string(printerName) + u", Device Option"; }

// Digits are put in front one at a time: 43 gives "3", then "43". The do-while makes 0 give "0".
std::u16string Decimal(DWORD value) {
  std::u16string text;
  do {
    text.insert(text.begin(), static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value);
  return text;
}

// The settings file's value, on Windows from major version 6.
std::optional<DWORD> SettingsFileValue(const WCHAR* printerName, const WCHAR* key) {
  // Gives no value on an older Windows, without a printer name, or when the key is missing or
  // empty, because zero characters were copied.
  if (WindowsVersion().dwMajorVersion < 6 || !printerName) return std::nullopt;
  WCHAR text[32] = {};
  const std::u16string file = SettingsFilePath();
  if (GetPrivateProfileStringW(OptionSection(printerName).c_str(), key, u"", text, 32, file.c_str()) == 0) {
    return std::nullopt;
  }
  DWORD value = 0;
  // Reads leading decimal digits and stops at the first non-digit, so "12ab" gives 12, and text
  // that starts with a non-digit gives 0 rather than no value. No digit is added once the value
  // reaches 0x10000000, so value * 10 + 9 stays within a DWORD.
  for (const WCHAR* c = text; *c >= u'0' && *c <= u'9' && value < 0x10000000; ++c) value = value * 10 + (*c - u'0');
  return value;
}

void WriteSettingsFileValue(const WCHAR* printerName, const WCHAR* key, DWORD value) {
  if (WindowsVersion().dwMajorVersion < 6 || !printerName) return;
  // The folder is created first so the write has a place to go.
  CreateSettingsFolder();
  const std::u16string file = SettingsFilePath();
  WritePrivateProfileStringW(OptionSection(printerName).c_str(), key, Decimal(value).c_str(), file.c_str());
}

}  // namespace

// Each value comes from the settings file first, then from printer data. When neither has it, the
// DEVMODE's current value is written back as printer data.
void ApplyInstalledOptions(HANDLE printer, const WCHAR* printerName, vdcore::DRIVER_DEVMODE* devmode) {
  if (!devmode) return;
  vdcore::DEVMODE_PRIVATE& p = devmode->dmPrivate;
  std::optional<DWORD> device = SettingsFileValue(printerName, u"DeviceOption");
  if (!device) device = ReadPrinterDword(printer, u"DeviceOption");
  if (device) {
    // Only the bits in kInstalledOptionBits (0x2B) are replaced. For wOptions 0x0104 and a device
    // value of 0x03: (0x0104 & ~0x2B) | (0x03 & 0x2B) = 0x0107.
    p.wOptions = static_cast<WORD>((p.wOptions & ~kInstalledOptionBits) | (*device & kInstalledOptionBits));
  } else {
    WritePrinterDword(printer, u"DeviceOption", p.wOptions & kInstalledOptionBits);
  }
  std::optional<DWORD> source = SettingsFileValue(printerName, u"SourceOption");
  if (!source) source = ReadPrinterDword(printer, u"SourceOption");
  if (source) {
    p.wTrayOption = static_cast<WORD>(*source);
  } else {
    WritePrinterDword(printer, u"SourceOption", p.wTrayOption);
  }
  // The two PC-environment values are read from printer data only, never from the settings file.
  if (auto contents = ReadPrinterDword(printer, u"EnvDocContents")) {
    p.wReserved11 = static_cast<SHORT>(*contents);
  } else {
    WritePrinterDword(printer, u"EnvDocContents", static_cast<WORD>(p.wReserved11));
  }
  if (auto warning = ReadPrinterDword(printer, u"EnvWarningDisplay")) {
    p.wEnvWarningDlg = static_cast<SHORT>(*warning);
  } else {
    WritePrinterDword(printer, u"EnvWarningDisplay", static_cast<WORD>(p.wEnvWarningDlg));
  }
}

// Writes both stores every time; the settings-file writes do nothing before Windows major version
// 6.
void StoreInstalledOptions(HANDLE printer, const WCHAR* printerName, const vdcore::DRIVER_DEVMODE& devmode) {
  const DWORD device = devmode.dmPrivate.wOptions & kInstalledOptionBits;
  const DWORD trays = devmode.dmPrivate.wTrayOption;
  WritePrinterDword(printer, u"DeviceOption", device);
  WritePrinterDword(printer, u"SourceOption", trays);
  WriteSettingsFileValue(printerName, u"DeviceOption", device);
  WriteSettingsFileValue(printerName, u"SourceOption", trays);
}

// For 0xE0: 0x80 gives 0x02, 0x20 gives 0x08 and 0x40 gives 0x01, so the result is 0x0B.
DWORD DeviceOptionFromInstalled(DWORD installed) {
  DWORD options = 0;
  if (installed & 0x80) options |= 0x02;
  if (installed & 0x20) options |= 0x08;
  if (installed & 0x40) options |= 0x01;
  return options;
}

// Counts trays up to the first bit that is missing. 0x5 (first and third tray) gives 1, 0x7 gives
// 3 and 0xF gives 4.
DWORD SourceOptionFromInstalled(DWORD installed) {
  if (!(installed & 0x1)) return 0;
  if (!(installed & 0x2)) return 1;
  if (!(installed & 0x4)) return 2;
  if (installed & 0x8) return 4;
  return 3;
}

void TakeOverInstallerOptions(HANDLE printer, const WCHAR* printerName) {
  if (!printerName) return;
  WCHAR windows[MAX_PATH] = {};
  if (GetWindowsDirectoryW(windows, MAX_PATH) == 0) return;
  const std::u16string file = std::u16string(windows) + u"\\ZAVOPT.DAT";
  // A missing file, section or key reads as 0, and then nothing is taken over.
  const DWORD installed = GetPrivateProfileIntW(printerName, u"Installed", 0, file.c_str());
  if (installed == 0) return;
  const DWORD device = DeviceOptionFromInstalled(installed);
  const bool written = WritePrinterDword(printer, u"DeviceOption", device);
  WriteSettingsFileValue(printerName, u"DeviceOption", device);
  // The settings file gets DeviceOption either way. SourceOption is written only when DeviceOption
  // reached printer data.
  if (!written) return;
  const DWORD trays = SourceOptionFromInstalled(installed);
  WritePrinterDword(printer, u"SourceOption", trays);
  WriteSettingsFileValue(printerName, u"SourceOption", trays);
}

// For trayOption 0x102: code 258 (the 0x100 bit) and codes 259 and 260 (one and two trays) are
// there, while 261 and 262 are not.
bool SourceInstalled(int code, WORD trayOption) {
  const int optionalTrays = trayOption & 0xFF;
  switch (code) {
    case 258:
      return (trayOption & 0x100) != 0;
    case 259:
      return optionalTrays >= 1;
    case 260:
      return optionalTrays >= 2;
    case 261:
      return optionalTrays >= 3;
    case 262:
      return optionalTrays >= 4;
    default:
      return true;
  }
}

}  // namespace vdui
