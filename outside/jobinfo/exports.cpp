// VDJIWMK, the job-information watermark module: whether a printer prints the job-information
// watermark, read from its settings file (section named after the printer, "Watermark" 1 on,
// 0 or missing off).
#include <type_traits>

#include "outside/helper_settings.h"
#include "outside/jobinfo/job_info_watermark_module.h"
#include "platform/kernel/profile.h"

VD_EXPORT BOOL WINAPI JobInfoWMK_IsJobInfoWMK_ONW(const PRINTER_INFO_2W*, LPCWSTR printerName) {
  if (!printerName) return FALSE;
  const std::u16string file = vdoutside::HelperSettingsFile(vdoutside::kJobInfoSettingsFile);
  if (file.empty()) return FALSE;
  return GetPrivateProfileIntW(printerName, u"Watermark", 0, file.c_str()) != 0 ? TRUE : FALSE;
}

static_assert(std::is_same_v<decltype(&JobInfoWMK_IsJobInfoWMK_ONW), PFN_JobInfoWMK_IsJobInfoWMK_ONW>);
