// Installing the driver into a root: its files into the driver folder, one driver per model of
// the index file (the driver's name is the model's name), and local printers that use them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"

namespace vdplatform {

// The index file in the driver folder; its sections other than "Common" and "General" are the
// models.
inline constexpr std::u16string_view kIndexFileName = u"VDRX.DAT";
// The driver's own files in the driver folder, as the driver record names them.
inline constexpr std::u16string_view kRenderingModuleName = u"VDRX_UM.DLL";
inline constexpr std::u16string_view kSettingsModuleName = u"VDRX_UI.DLL";

// Copies every file of `hostFolder` (not its subfolders) into the root's driver folder,
// replacing files of the same name. False when the folder cannot be read or a copy fails.
VD_PLATFORM_API bool InstallDriverFiles(const std::filesystem::path& hostFolder);

// The model names of an index file on the host, in file order, each once (names compared
// without regard to case). Empty when the file cannot be read.
VD_PLATFORM_API std::vector<std::u16string> ModelsOfIndexFile(const std::filesystem::path& hostFile);
// The models of the index file installed in the root's driver folder.
VD_PLATFORM_API std::vector<std::u16string> InstalledModels();

// Registers (or re-registers) the driver of a model of the installed index file: rendering
// module, settings module and index file, every other file of the driver folder as a dependent
// file (shared objects under their module names "NAME.DLL"). False, with the error set, for a
// model the index file does not list.
VD_PLATFORM_API bool InstallPrinterDriver(std::u16string_view modelName);

// Adds a local printer that uses the driver of `modelName` on `port`. False, with the error
// set, when the driver is not installed or the printer exists.
VD_PLATFORM_API bool AddLocalPrinter(std::u16string_view printerName, std::u16string_view modelName,
                                     std::u16string_view port);

}  // namespace vdplatform
