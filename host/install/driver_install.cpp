// The driver's installation: models from its index file (read with the platform's INI reader)
// and their drivers registered with the driver's file names.
#include "host/install/driver_install.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/base/last_error.h"
#include "platform/base/machine.h"
#include "platform/base/unicode.h"
#include "platform/kernel/ini_document.h"
#include "platform/kernel/virtual_drive.h"

namespace vdinstall {

std::vector<std::u16string> ModelsOfIndexFile(const std::filesystem::path& hostFile) {
  std::ifstream in(hostFile, std::ios::binary);
  // An unreadable or missing file gives an empty list, the same result as a file with no model
  // sections.
  if (!in) return {};
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The whole file is handed to the platform's INI parser together with the machine's ANSI code
  // page, so the sections come out as the platform reads every INI file.
  const auto document = vdplatform::IniDocument::Parse(bytes, vdplatform::Machine().ansiCodePage);
  std::vector<std::u16string> models;
  for (auto& name : document.SectionNames()) {
    // Both names are compared without case, so "[GENERAL]" and "[common]" are skipped as well.
    if (!vdplatform::EqualNoCase(name, u"Common") && !vdplatform::EqualNoCase(name, u"General")) {
      models.push_back(std::move(name));
    }
  }
  return models;
}

std::vector<std::u16string> InstalledModels() {
  // HostPath may yield nothing; then there are no installed models.
  auto index = vdplatform::HostPath(std::u16string(vdplatform::kDriverFolder) + u"\\" + std::u16string(kIndexFileName));
  return index ? ModelsOfIndexFile(*index) : std::vector<std::u16string>();
}

bool InstallModelDriver(std::u16string_view modelName) {
  const auto models = InstalledModels();
  // The match ignores case: "vd model a" finds "VD Model A".
  const auto model =
      std::find_if(models.begin(), models.end(), [&](const auto& m) { return vdplatform::EqualNoCase(m, modelName); });
  if (model == models.end()) {
    SetLastError(ERROR_UNKNOWN_PRINTER_DRIVER);
    return false;
  }
  // The driver is registered under the index file's spelling of the name, not the caller's.
  return vdplatform::InstallPrinterDriver(*model, kDriverFiles);
}

}  // namespace vdinstall
