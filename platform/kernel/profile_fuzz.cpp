// Fuzz target: any bytes as an INI file are read, listed and edited without a fault, in every
// encoding the reader recognises and with a double-byte ANSI code page.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/machine.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/virtual_drive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("vdprofile-fuzz-" + std::to_string(getpid()));
  static const bool ready = vdplatform::CreateRootLayout(root);
  if (!ready) return 0;
  vdplatform::Machine().root = root;
  vdplatform::Machine().ansiCodePage = (size % 2) ? 932 : 1252;
  {
    std::ofstream out(root / "WINDOWS" / "fuzz.ini", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  WCHAR names[512];
  WCHAR value[64];
  GetPrivateProfileStringW(nullptr, nullptr, nullptr, names, 512, u"fuzz.ini");
  // The first section's keys and the first key's value.
  const WCHAR* section = names[0] ? names : u"S";
  WCHAR keys[512];
  GetPrivateProfileStringW(section, nullptr, nullptr, keys, 512, u"fuzz.ini");
  GetPrivateProfileStringW(section, keys[0] ? keys : u"K", u"d", value, 64, u"fuzz.ini");
  GetPrivateProfileIntW(section, keys[0] ? keys : u"K", 7, u"fuzz.ini");
  GetPrivateProfileSectionW(section, keys, 3, u"fuzz.ini");
  WritePrivateProfileStringW(section, u"Added", u"\u65E5", u"fuzz.ini");
  WritePrivateProfileStringW(section, nullptr, nullptr, u"fuzz.ini");
  return 0;
}
