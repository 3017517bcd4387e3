// The index file: where the driver's data files are named. It lies in the folder of the
// library that reads it and is named after the first four characters of that library's file
// name (VDRX.DAT for both driver libraries). Section "Common" names the shared files,
// "General" the modules and settings files, and a model's own section overrides "General".
#pragma once

#include <string>

#include "platform/base/types.h"

namespace vdcore {

// The library whose folder and name locate the index file: each driver library sets its own
// module handle when it is loaded. Without one, the index file is looked for in the system
// folder.
void SetDataFileModule(HINSTANCE module);
HINSTANCE DataFileModule();

// The folder of `module` with a trailing backslash, or the system folder when the module's
// path cannot be had.
std::u16string DataFileFolder(HINSTANCE module);
// The index file of `module`: its folder, the first four characters of its file name, ".DAT".
std::u16string IndexFilePath(HINSTANCE module);

// Reads `key` of `section` of the index file into `out` (at most `size` characters with the
// terminator), with the library's folder put in front when `withFolder` is set. Returns the
// number of characters written, 0 when the key is missing (then `out` is empty).
DWORD FindDataFile(const WCHAR* section, const WCHAR* key, WCHAR* out, DWORD size, BOOL withFolder);

// The keys of "General" and the model sections, numbered in this order.
enum DriverSettingKey : UINT {
  kSettingVersionINFFile,
  kSettingCommonVerInfDLL,
  kSettingStringResDLL,
  kSettingDialogResDLL,
  kSettingHelpFile,
  kSettingNetworkExtensionFile,
  kSettingJobAccountingFile,
  kSettingDCSLoadFile,
  kSettingDCSExeFile,
  kSettingDCSService,
  kSettingDCSDisplay,
  kSettingRegKey_DCS,
  kSettingDCSModuleFile,
  kSettingDCSDataTableFile,
  kSettingColorModuleCommonFile,
  kSettingColorModuleUserModeFile,
  kSettingColorModuleKernelModeFile,
  kSettingColorModuleCacheFile,
  kSettingSuperColorUserModeFile,
  kSettingSuperColorKernelModeFile,
  kSettingJBIG_W9x,
  kSettingJBIG_NT4,
  kSettingJBIG_W2k,
  kSettingPrintProcessor_V0,
  kSettingPrintProcessor_V2,
  kSettingPrintProcessor_V3,
  kSettingCCMFile,
  kSettingDataFolder,
  kSettingVNSPOOL,
  kSettingVNPRINT,
  kSettingUserDefineInfo,
  kSettingUserDefPaperInfo,
  kSettingWatermarkInfo,
  kSettingWatermarkDir,
  kSettingMediatypeInfo,
  kSettingCustomPrinterInfo,
  kSettingUsermodeDriverName,
  kSettingOptionInf_Tray,
  kSettingOptionInf_Duplex,
  kSettingOptionInf_HD,
  kSettingOptionInf_Finisher,
  kSettingOptionInf_RAM,
  kSettingOptionInf_Flash,
  kSettingRegKey_Swatch,
  kSettingSwatchFile,
  kDriverSettingKeyCount,
};
// The key name of a setting number, or null for an unknown number.
const WCHAR* DriverSettingKeyName(UINT key);

// Reads setting `key` of the index file of `instance`: from the model's section when
// `modelName` is given and has it, else from "General". Returns the characters written to
// `out` (at most `size` with the terminator); unknown numbers and missing keys give 0 and an
// empty string.
DWORD GetDriverSetting(UINT key, HINSTANCE instance, const WCHAR* modelName, WCHAR* out, DWORD size);

// The model's two data files, each with the library's folder in front (empty when the index
// file does not name them).
struct ModelDataFiles {
  std::u16string defaultFile;
  std::u16string customFile;
};
ModelDataFiles FindModelDataFiles(const WCHAR* modelName);

// The data version stamp: "Ver" of section VERSION of InitDataFile2, InitDataFile3, DefaultFile
// and CustomFile, 0 for each that is missing.
struct DataVersionStamp {
  SHORT version[4];
};
DataVersionStamp ReadDataVersionStamp(const WCHAR* modelName);

}  // namespace vdcore
