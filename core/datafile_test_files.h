// Test helper: writes data files onto the test's virtual drive.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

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

}  // namespace vdcore::testfiles
