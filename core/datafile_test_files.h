// Test helpers: writes data files onto the test's virtual drive, and loads a module from a
// folder of it.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/kernel/modules.h"
#include "platform/kernel/virtual_drive.h"

namespace vdcore::testfiles {

// Writes `text` to the Windows path `file` (folders made as needed); returns the path again so
// that a test can pass it on.
inline const char16_t* Write(const char16_t* file, std::string_view text) {
  auto host = vdplatform::HostPath(file);
  if (!host) return file;
  std::filesystem::create_directories(host->parent_path());
  std::ofstream(*host, std::ios::binary | std::ios::trunc) << text;
  return file;
}

// Copies the platform's test module to the Windows path `file` (a name ending in ".DLL"; the
// shared object is written beside it as NAME.so) and loads it from there. The handle stands
// for a driver library: its folder and file name are what the data-file readers go by. NULL
// when the module cannot be copied or loaded.
inline HMODULE LoadTestModuleAs(std::u16string_view file) {
  if (file.size() < 4) return nullptr;
  auto host = vdplatform::HostPath(std::u16string(file.substr(0, file.size() - 4)) + u".so");
  if (!host) return nullptr;
  std::error_code error;
  std::filesystem::create_directories(host->parent_path(), error);
  std::filesystem::copy_file(std::filesystem::path(VD_TEST_MODULE_DIR) / "TESTMOD.so", *host,
                             std::filesystem::copy_options::overwrite_existing, error);
  if (error) return nullptr;
  return LoadLibraryW(std::u16string(file).c_str());
}

}  // namespace vdcore::testfiles
