// Installing the driver files, the model drivers and local printers into the current root.
#include "platform/spooler/install.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/base/last_error.h"
#include "platform/base/unicode.h"
#include "platform/kernel/virtual_drive.h"
#include "platform/spooler/drivers.h"
#include "platform/spooler/printers.h"

namespace vdplatform {
namespace fs = std::filesystem;

namespace {

// The section names of an INI text, in order. The text is UTF-16LE when it starts with its
// byte-order mark, else UTF-8 (ASCII names read the same in any ANSI code page).
std::vector<std::u16string> SectionNames(const std::string& bytes) {
  std::u16string text;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    }
  } else {
    std::string_view utf8 = bytes;
    if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
    text = Utf8ToUtf16(utf8);
  }
  auto isSpace = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r'; };
  std::vector<std::u16string> names;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    std::u16string_view line(text.data() + start, end - start);
    start = end + 1;
    while (!line.empty() && isSpace(line.front())) line.remove_prefix(1);
    if (line.empty() || line.front() != u'[') continue;
    const size_t close = line.find(u']');
    if (close == std::u16string_view::npos) continue;
    std::u16string_view name = line.substr(1, close - 1);
    while (!name.empty() && isSpace(name.front())) name.remove_prefix(1);
    while (!name.empty() && isSpace(name.back())) name.remove_suffix(1);
    const bool seen =
        std::any_of(names.begin(), names.end(), [&](const std::u16string& n) { return EqualNoCase(n, name); });
    if (!seen) names.emplace_back(name);
  }
  return names;
}

std::optional<fs::path> DriverFolderOnHost() { return HostPath(kDriverFolder); }

// The name a file of the driver folder has in a driver record: shared objects under their
// module name "NAME.DLL", everything else as it is.
std::u16string RecordNameOf(const fs::path& file) {
  std::u16string name = Utf8ToUtf16(file.filename().string());
  if (file.extension() == ".so") name = Utf8ToUtf16(file.stem().string()) + u".DLL";
  return name;
}

}  // namespace

bool InstallDriverFiles(const fs::path& hostFolder) {
  auto target = DriverFolderOnHost();
  std::error_code error;
  if (!target || !fs::is_directory(hostFolder, error)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  fs::create_directories(*target, error);
  if (error) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  for (const auto& entry : fs::directory_iterator(hostFolder, error)) {
    if (!entry.is_regular_file()) continue;
    fs::copy_file(entry.path(), *target / entry.path().filename(), fs::copy_options::overwrite_existing, error);
    if (error) {
      SetLastError(ERROR_ACCESS_DENIED);
      return false;
    }
  }
  if (error) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  return true;
}

std::vector<std::u16string> ModelsOfIndexFile(const fs::path& hostFile) {
  std::ifstream in(hostFile, std::ios::binary);
  if (!in) return {};
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::u16string> models;
  for (auto& name : SectionNames(bytes)) {
    if (!EqualNoCase(name, u"Common") && !EqualNoCase(name, u"General")) models.push_back(std::move(name));
  }
  return models;
}

std::vector<std::u16string> InstalledModels() {
  auto index = HostPath(std::u16string(kDriverFolder) + u"\\" + std::u16string(kIndexFileName));
  return index ? ModelsOfIndexFile(*index) : std::vector<std::u16string>();
}

bool InstallPrinterDriver(std::u16string_view modelName) {
  const auto models = InstalledModels();
  const auto model =
      std::find_if(models.begin(), models.end(), [&](const auto& m) { return EqualNoCase(m, modelName); });
  if (model == models.end()) {
    SetLastError(ERROR_UNKNOWN_PRINTER_DRIVER);
    return false;
  }
  auto folder = DriverFolderOnHost();
  if (!folder) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  std::vector<std::u16string> dependent;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(*folder, error)) {
    if (!entry.is_regular_file()) continue;
    std::u16string name = RecordNameOf(entry.path());
    if (EqualNoCase(name, kRenderingModuleName) || EqualNoCase(name, kSettingsModuleName) ||
        EqualNoCase(name, kIndexFileName))
      continue;
    dependent.push_back(std::move(name));
  }
  std::sort(dependent.begin(), dependent.end());
  std::u16string dependentList;
  for (const auto& name : dependent) dependentList += name + u'\0';
  dependentList += u'\0';

  std::u16string name(*model), environment(VD_DRIVER_ENVIRONMENT), driverPath(kRenderingModuleName),
      dataFile(kIndexFileName), configFile(kSettingsModuleName), dataType(u"RAW");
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

bool AddLocalPrinter(std::u16string_view printerName, std::u16string_view modelName, std::u16string_view port) {
  std::u16string name(printerName), driver(modelName), portName(port), processor(u"WinPrint"), datatype(u"RAW");
  PRINTER_INFO_2W info{};
  info.pPrinterName = name.data();
  info.pPortName = portName.data();
  info.pDriverName = driver.data();
  info.pPrintProcessor = processor.data();
  info.pDatatype = datatype.data();
  info.Attributes = PRINTER_ATTRIBUTE_QUEUED | PRINTER_ATTRIBUTE_LOCAL;
  info.Priority = 1;
  HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
  if (!printer) return false;
  ClosePrinter(printer);
  return true;
}

}  // namespace vdplatform
