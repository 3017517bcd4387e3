// The driver's own installation: which of its files the driver record names, the models its
// index file lists (the sections other than "Common" and "General"), and one driver per model,
// named after the model, registered from the files in the root's driver folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/spooler/install.h"

namespace vdinstall {

// The index file in the driver folder.
inline constexpr std::u16string_view kIndexFileName = u"VDRX.DAT";
// The driver's files as the driver record names them.
inline constexpr vdplatform::DriverFiles kDriverFiles = {u"VDRX_UM.DLL", u"VDRX_UI.DLL", kIndexFileName};

// The model names of an index file on the host, in file order, each once (names compared
// without regard to case). Empty when the file cannot be read.
std::vector<std::u16string> ModelsOfIndexFile(const std::filesystem::path& hostFile);
// The models of the index file installed in the root's driver folder.
std::vector<std::u16string> InstalledModels();

// Registers (or re-registers) the driver of a model of the installed index file. False, with
// the error set, for a model the index file does not list.
bool InstallModelDriver(std::u16string_view modelName);

}  // namespace vdinstall
