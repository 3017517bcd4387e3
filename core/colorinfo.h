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

// The capability file of the printer's driver (GetPrinterDriverW level 3): its full path, or
// the bare name after the last backslash. Returns 1 when found, else 0 with `out` empty.
BOOL FindCapabilityFile(HANDLE printer, WCHAR* out, DWORD size, BOOL fullPath);

// "CCMInfoFile" / "JobInfoWMK" of the model's section of the capability file, with the
// library's folder in front when `fullPath` is set. Returns the characters written (0 and an
// empty `out` when any step is missing).
DWORD FindColorInfoFile(HANDLE printer, const WCHAR* driverName, WCHAR* out, DWORD size, BOOL fullPath);
DWORD FindJobInfoModule(HANDLE printer, const WCHAR* driverName, WCHAR* out, DWORD size, BOOL fullPath);
// "SuperColor" of the model's section of the capability file: nonzero when images go through the
// enhancement module (0 when missing).
INT ReadSuperColorSetting(HANDLE printer, const WCHAR* driverName);

// "SettingNum" of section "Color" or "Gamma" of the colour-matching information file (0 when
// missing).
INT ReadColorSetCount(HANDLE printer, const WCHAR* driverName, const WCHAR* section);
// The name and identifier of set `index` of the section: 1 when "SettingID"index exists, else 0.
BOOL ReadColorSet(HANDLE printer, const WCHAR* driverName, const WCHAR* section, INT index, WCHAR* name,
                  DWORD nameSize, INT* identifier);
// Writes "Update" = "0" into section "Config" of the colour-matching information file.
void ClearColorUpdate(HANDLE printer, const WCHAR* driverName);

// The same lookups from a known capability file (a Windows path) instead of a printer.
std::u16string CapabilityModelValue(const WCHAR* capabilityFile, const WCHAR* driverName, const WCHAR* key);
INT ColorSetCountIn(const WCHAR* colorInfoFile, const WCHAR* section);
BOOL ColorSetIn(const WCHAR* colorInfoFile, const WCHAR* section, INT index, WCHAR* name, DWORD nameSize,
                INT* identifier);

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
