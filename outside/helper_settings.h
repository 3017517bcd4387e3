// Where the small helper modules (job accounting, colour sensor, job-information watermark)
// keep what they answer: one INI file each in the Windows folder, which a person, a tool or a
// test writes. The file names are part of each module's interface.
#pragma once

#include <string>

#include "platform/base/types.h"
#include "platform/kernel/folders.h"

namespace vdoutside {

// "<Windows folder>\<fileName>", or empty when the Windows folder is unknown.
inline std::u16string HelperSettingsFile(const WCHAR* fileName) {
  WCHAR folder[MAX_PATH] = {};
  if (GetWindowsDirectoryW(folder, MAX_PATH) == 0) return {};
  return std::u16string(folder) + u"\\" + fileName;
}

inline constexpr const WCHAR* kAccountingSettingsFile = u"VDLOGEXT.INI";  // [printer] AccountID=, UserID=
inline constexpr const WCHAR* kSensorSettingsFile = u"VDRXLDCS.INI";      // [Sensor] Results=s1,s2,...
inline constexpr const WCHAR* kJobInfoSettingsFile = u"VDJIWMK.INI";      // [printer] Watermark=0|1

}  // namespace vdoutside
