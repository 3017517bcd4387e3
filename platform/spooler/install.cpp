// Installing driver files, drivers and local printers into the current root.
#include "platform/spooler/install.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/base/last_error.h"
#include "platform/base/unicode.h"
#include "platform/kernel/virtual_drive.h"
#include "platform/spooler/drivers.h"
#include "platform/spooler/printers.h"

namespace vdplatform {
namespace fs = std::filesystem;

namespace {

std::optional<fs::path> DriverFolderOnHost() { return HostPath(kDriverFolder); }

// The name a file of the driver folder has in a driver record: shared objects under their
// module name "NAME.DLL", everything else as it is.
std::u16string RecordNameOf(const fs::path& file) {
  // For example, "VDRX_UM.so" becomes "VDRX_UM.DLL". Only the exact extension ".so" is renamed.
  std::u16string name = Utf8ToUtf16(file.filename().string());
  if (file.extension() == ".so") name = Utf8ToUtf16(file.stem().string()) + u".DLL";
  return name;
}

}  // namespace

bool InstallDriverFiles(const fs::path& hostFolder) {
  auto target = DriverFolderOnHost();
  std::error_code error;
  // A root without a host driver folder, or a source that is not a directory, fails before
  // anything is created.
  if (!target || !fs::is_directory(hostFolder, error)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  // An existing folder is not an error, so re-installing into the same root works.
  fs::create_directories(*target, error);
  if (error) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  // Subfolders and other non-regular entries are skipped, and the first failed copy stops the
  // install. Files already copied stay in place.
  for (const auto& entry : fs::directory_iterator(hostFolder, error)) {
    if (!entry.is_regular_file()) continue;
    fs::copy_file(entry.path(), *target / entry.path().filename(), fs::copy_options::overwrite_existing, error);
    if (error) {
      SetLastError(ERROR_ACCESS_DENIED);
      return false;
    }
  }
  // An error here comes from opening or advancing the directory iterator, not from a copy, since
  // copy errors return above.
  if (error) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  return true;
}

bool InstallPrinterDriver(std::u16string_view driverName, const DriverFiles& files) {
  auto folder = DriverFolderOnHost();
  if (!folder) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  std::vector<std::u16string> dependent;
  std::error_code error;
  // Each name is compared in its record form, so a rendering module given as "X.DLL" excludes the
  // host file "X.so".
  for (const auto& entry : fs::directory_iterator(*folder, error)) {
    if (!entry.is_regular_file()) continue;
    std::u16string name = RecordNameOf(entry.path());
    if (EqualNoCase(name, files.renderingModule) || EqualNoCase(name, files.settingsModule) ||
        EqualNoCase(name, files.dataFile))
      continue;
    dependent.push_back(std::move(name));
  }
  // Sorting makes the dependent list independent of directory order, for example A.CAP, A.INI,
  // B.INI, VDRKCMSU.DLL. The list is then built as each name plus a NUL, with one more NUL at the
  // end: "A.CAP\0B.INI\0\0".
  std::sort(dependent.begin(), dependent.end());
  std::u16string dependentList;
  for (const auto& name : dependent) dependentList += name + u'\0';
  dependentList += u'\0';

  // These strings own the text the record points to, and they stay alive until AddPrinterDriverW
  // returns. The record gives bare file names; the tests read them back under the driver folder.
  std::u16string name(driverName), environment(VD_DRIVER_ENVIRONMENT), driverPath(files.renderingModule),
      dataFile(files.dataFile), configFile(files.settingsModule), dataType(u"RAW");
  DRIVER_INFO_3W info{};
  info.cVersion = 3;
  info.pName = name.data();
  info.pEnvironment = environment.data();
  info.pDriverPath = driverPath.data();
  info.pDataFile = dataFile.data();
  info.pConfigFile = configFile.data();
  info.pDependentFiles = dependentList.data();
  info.pDefaultDataType = dataType.data();
  return AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&info));
}

bool AddLocalPrinter(std::u16string_view printerName, std::u16string_view driverName, std::u16string_view port) {
  std::u16string name(printerName), driver(driverName), portName(port), processor(u"WinPrint"), datatype(u"RAW");
  PRINTER_INFO_2W info{};
  info.pPrinterName = name.data();
  info.pPortName = portName.data();
  info.pDriverName = driver.data();
  info.pPrintProcessor = processor.data();
  info.pDatatype = datatype.data();
  info.Attributes = PRINTER_ATTRIBUTE_QUEUED | PRINTER_ATTRIBUTE_LOCAL;
  info.Priority = 1;
  // The printer is only needed as created, so its handle is closed at once. Failures such as an
  // unknown driver or an existing name keep the error AddPrinterW set.
  HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
  if (!printer) return false;
  ClosePrinter(printer);
  return true;
}

}  // namespace vdplatform
