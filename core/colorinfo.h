// The colour information files of a model: the capability file among the printer driver's
// dependent files, which names per driver the model's section and there the colour-matching
// information file (named colour and gamma sets), the job-information watermark module and the
// enhancement switch; and the colour-matching presets of the model's data files.
#pragma once

#include <optional>
#include <string>

#include "platform/base/types.h"

namespace vdcore {

// The capability file among a double-NUL-terminated list of dependent files: the first name
// longer than four characters that ends in a dot and C, A, P (any case). `listChars` bounds the
// list; a list without its final terminator ends there.
std::optional<std::u16string> PickCapabilityFile(const WCHAR* dependentFiles, size_t listChars);

// Lookups in a known capability file or colour-matching information file (Windows paths):
// the model's value of a key of the capability file ("CCMInfoFile", "JobInfoWMK", "SuperColor"),
// the number of sets of a section, and one set's name and identifier (1 when "SettingID"index
// exists, else 0).
std::u16string CapabilityModelValue(const WCHAR* capabilityFile, const WCHAR* driverName, const WCHAR* key);
INT ColorSetCountIn(const WCHAR* colorInfoFile, const WCHAR* section);
BOOL ColorSetIn(const WCHAR* colorInfoFile, const WCHAR* section, INT index, WCHAR* name, DWORD nameSize,
                INT* identifier);

// Lookups by printer handle. The capability file is found among the dependent files of the
// printer's driver (GetPrinterDriverW, level 3); without one every lookup gives empty values.
// The colour-matching information file and the job-information module are named relative to
// the folder of the library that reads the data files (SetDataFileModule).
//
// FindCapabilityFile: the capability file's path as the driver record gives it (`fullPath`) or
// its bare name (after the last backslash). 1 when found and it fits `nameSize` characters with
// the terminator; else 0 and an empty name.
BOOL FindCapabilityFile(HANDLE printer, WCHAR* name, DWORD nameSize, BOOL fullPath);
// The capability file's "CCMInfoFile" (FindColorInfoFile) or "JobInfoWMK" (FindJobInfoModule)
// of the model `driverName`, with the library's folder in front when `fullPath` is set. Returns
// the characters written; 0 and an empty `path` when there is none or it does not fit.
DWORD FindColorInfoFile(HANDLE printer, const WCHAR* driverName, WCHAR* path, DWORD pathSize, BOOL fullPath);
DWORD FindJobInfoModule(HANDLE printer, const WCHAR* driverName, WCHAR* path, DWORD pathSize, BOOL fullPath);
// "SettingNum" of `section` ("Color" or "Gamma") of the colour-matching information file, 0
// when there is no such file.
INT ReadColorSetCount(HANDLE printer, const WCHAR* driverName, const WCHAR* section);
// 1 and the set's name and identifier when "SettingID"index exists, else 0.
BOOL ReadColorSet(HANDLE printer, const WCHAR* driverName, const WCHAR* section, INT index, WCHAR* name, DWORD nameSize,
                  INT* identifier);
// Writes "Update" = "0" in section "Config" of the colour-matching information file; FALSE
// when there is no such file or it cannot be written.
BOOL ClearColorUpdate(HANDLE printer, const WCHAR* driverName);

// Colour-matching presets, in `wColorAdjustOpt` order.
enum ColorMatchingPreset : INT {
  kPresetStdMonitor,
  kPresetVivid,
  kPresetHighBrightness,
  kPresetDigitalCamera,
  kPresetSRGB,
  kPresetAuto,
  kPresetCount,
};
// The two record numbers of a preset ("..._NT", "..._NV" of section COLORMATCHING, CustomFile
// first). A value that is one of the words DigitalCamera, Light, Natural, sRGB, Vivid (any
// case) is looked up in section COLORMATCHING_FILE, CustomFile first. -1 for a value that is
// missing or names no record.
struct PresetRecords {
  INT nt = -1;
  INT nv = -1;
};
PresetRecords ReadColorMatchingPreset(const WCHAR* defaultFile, const WCHAR* customFile, INT preset);

}  // namespace vdcore
