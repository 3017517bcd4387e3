// Locating the index file and reading the names and settings it holds.
#include "core/datafile_index.h"

#include "core/datafile_profile.h"
#include "core/datafile_system.h"

namespace vdcore {
namespace {

// The module handle set by SetDataFileModule. FindDataFile, FindModelDataFiles and
// ReadDataVersionStamp use it, while GetDriverSetting takes its instance as an argument. It starts
// null, so until a library sets it, every lookup goes to the system folder.
HINSTANCE g_dataFileModule = nullptr;

// Key names of the settings, in DriverSettingKey order.
constexpr const WCHAR* kSettingKeys[kDriverSettingKeyCount] = {
    u"VersionINFFile",
    u"CommonVerInfDLL",
    u"StringResDLL",
    u"DialogResDLL",
    u"Help File",
    u"NetworkExtensionFile",
    u"JobAccountingFile",
    u"DCSLoadFile",
    u"DCSExeFile",
    u"DCSService",
    u"DCSDisplay",
    u"RegKey_DCS",
    u"DCSModuleFile",
    u"DCSDataTableFile",
    u"ColorModuleCommonFile",
    u"ColorModuleUserModeFile",
    u"ColorModuleKernelModeFile",
    u"ColorModuleCacheFile",
    u"SuperColorUserModeFile",
    u"SuperColorKernelModeFile",
    u"JBIG_W9x",
    u"JBIG_NT4",
    u"JBIG_W2k",
    u"PrintProcessor_V0",
    u"PrintProcessor_V2",
    u"PrintProcessor_V3",
    u"CCMFile",
    u"DataFolder",
    u"VNSPOOL.DLL",
    u"VNPRINT.INI",
    u"UserDefineInfo",
    u"UserDefPaperInfo",
    u"WatermarkInfo",
    u"WatermarkDir",
    u"MediatypeInfo",
    u"CustomPrinterInfo",
    u"UsermodeDriverName",
    u"OptionInf_Tray",
    u"OptionInf_Duplex",
    u"OptionInf_HD",
    u"OptionInf_Finisher",
    u"OptionInf_RAM",
    u"OptionInf_Flash",
    u"RegKey_Swatch",
    u"SwatchFile",
};

// The index file's name when the library's own name cannot be had: both driver libraries
// share it.
constexpr std::u16string_view kFallbackIndexName = u"VDRX.DAT";

// The position just after the last backslash or slash, where the file name starts. For example,
// "C:\Drv\TESTMOD.DLL" gives 7. It is 0 when there is no separator, and callers read that as "no
// folder".
size_t LastSeparator(const std::u16string& path) {
  size_t at = path.find_last_of(u"\\/");
  return at == std::u16string::npos ? 0 : at + 1;
}

// Computes the index path from `module` on each call, so no path is kept between reads.
std::u16string ReadIndexValue(HINSTANCE module, const WCHAR* section, const WCHAR* key) {
  std::u16string index = IndexFilePath(module);
  return ProfileString(index.c_str(), section, key);
}

// An empty name stays empty instead of becoming the bare folder, so a missing key still reads as
// missing after the folder is added.
std::u16string WithFolder(HINSTANCE module, const std::u16string& name) {
  return name.empty() ? name : DataFileFolder(module) + name;
}

}  // namespace

void SetDataFileModule(HINSTANCE module) { g_dataFileModule = module; }
HINSTANCE DataFileModule() { return g_dataFileModule; }

// The substring keeps the trailing separator. A module whose path cannot be had, or has no
// separator, falls back to the system folder, with a backslash added if it lacks one.
std::u16string DataFileFolder(HINSTANCE module) {
  if (auto path = ModulePath(module)) {
    size_t at = LastSeparator(*path);
    if (at > 0) return path->substr(0, at);
  }
  std::u16string folder = SystemFolder();
  if (folder.empty() || folder.back() != u'\\') folder += u'\\';
  return folder;
}

// Takes up to four characters of the file name: "C:\Drv\TESTMOD.DLL" gives "TEST", so the result
// is "C:\Drv\TEST.DAT". With no usable path the fallback name goes in DataFileFolder, which may
// itself be the system folder.
std::u16string IndexFilePath(HINSTANCE module) {
  if (auto path = ModulePath(module)) {
    size_t at = LastSeparator(*path);
    std::u16string name = path->substr(at, 4);
    if (at > 0 && !name.empty()) return path->substr(0, at) + name + u".DAT";
  }
  return DataFileFolder(module) + std::u16string(kFallbackIndexName);
}

// `out` is emptied before the lookup, so any path that returns 0 leaves an empty string. The count
// comes from CopyTerminated, which cuts to `size` including the terminator: size 8 keeps
// "C:\WIND".
DWORD FindDataFile(const WCHAR* section, const WCHAR* key, WCHAR* out, DWORD size, BOOL withFolder) {
  if (out == nullptr || size == 0) return 0;
  out[0] = 0;
  std::u16string value = ReadIndexValue(g_dataFileModule, section, key);
  if (value.empty()) return 0;
  if (withFolder) value = WithFolder(g_dataFileModule, value);
  return static_cast<DWORD>(CopyTerminated(value, out, size));
}

const WCHAR* DriverSettingKeyName(UINT key) { return key < kDriverSettingKeyCount ? kSettingKeys[key] : nullptr; }

// The model section comes first. "General" is read whenever the model value is empty, so a key
// that the model section gives as empty also falls back.
DWORD GetDriverSetting(UINT key, HINSTANCE instance, const WCHAR* modelName, WCHAR* out, DWORD size) {
  if (out == nullptr || size == 0) return 0;
  out[0] = 0;
  const WCHAR* name = DriverSettingKeyName(key);
  if (name == nullptr) return 0;
  std::u16string value;
  if (modelName != nullptr && modelName[0] != 0) value = ReadIndexValue(instance, modelName, name);
  if (value.empty()) value = ReadIndexValue(instance, u"General", name);
  return static_cast<DWORD>(CopyTerminated(value, out, size));
}

// A null or empty model name returns both names empty without touching the index.
ModelDataFiles FindModelDataFiles(const WCHAR* modelName) {
  ModelDataFiles files;
  if (modelName == nullptr || modelName[0] == 0) return files;
  files.defaultFile = WithFolder(g_dataFileModule, ReadIndexValue(g_dataFileModule, modelName, u"DefaultFile"));
  files.customFile = WithFolder(g_dataFileModule, ReadIndexValue(g_dataFileModule, modelName, u"CustomFile"));
  return files;
}

// The slots are, in order, InitDataFile2, InitDataFile3, DefaultFile and CustomFile. Each file
// without the key keeps ProfileInt's default of 0.
DataVersionStamp ReadDataVersionStamp(const WCHAR* modelName) {
  DataVersionStamp stamp = {};
  ModelDataFiles model = FindModelDataFiles(modelName);
  const std::u16string files[4] = {
      WithFolder(g_dataFileModule, ReadIndexValue(g_dataFileModule, u"Common", u"InitDataFile2")),
      WithFolder(g_dataFileModule, ReadIndexValue(g_dataFileModule, u"Common", u"InitDataFile3")),
      model.defaultFile,
      model.customFile,
  };
  for (int i = 0; i < 4; ++i) {
    // The cast to SHORT keeps negative versions; a file with Ver=-2 gives -2.
    stamp.version[i] = static_cast<SHORT>(ProfileInt(files[i].c_str(), u"VERSION", u"Ver", 0));
  }
  return stamp;
}

}  // namespace vdcore
