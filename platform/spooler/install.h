// Installing a driver into a root: its files into the driver folder, a driver registered under
// a name with the file names its installation gives, and local printers that use it. What the
// driver's files are called comes from the caller, as it would from an installation script.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/base/types.h"

namespace vdplatform {

// The files of the driver folder a driver record names; every other file of the folder is a
// dependent file.
struct DriverFiles {
  std::u16string_view renderingModule;  // e.g. "NAME.DLL"
  std::u16string_view settingsModule;
  std::u16string_view dataFile;
};

// Copies every file of `hostFolder` (not its subfolders) into the root's driver folder,
// replacing files of the same name. False when the folder cannot be read or a copy fails.
VD_PLATFORM_API bool InstallDriverFiles(const std::filesystem::path& hostFolder);

// Registers (or re-registers) the driver `driverName` with `files` from the driver folder, every
// other file of the folder as a dependent file (shared objects under their module names
// "NAME.DLL"). False, with the error set, when the folder is missing or registration fails.
VD_PLATFORM_API bool InstallPrinterDriver(std::u16string_view driverName, const DriverFiles& files);

// Adds a local printer that uses the driver `driverName` on `port`. False, with the error set,
// when the driver is not installed or the printer exists.
VD_PLATFORM_API bool AddLocalPrinter(std::u16string_view printerName, std::u16string_view driverName,
                                     std::u16string_view port);

}  // namespace vdplatform
