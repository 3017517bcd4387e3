// VDRXLDCS, the colour-sensor loader: answers from a script instead of a sensor. Each call
// takes the first status word of "Results" in section "Sensor" of its settings file (decimal
// or 0x hexadecimal, comma-separated) and writes the rest back; an empty script answers 0, no
// reading (as a printer without a sensor reading would), so jobs keep their default curves. A
// status with fresh or usable data fills the density record with a linear response from bare
// paper to full toner.
#include <cstring>
#include <string>
#include <type_traits>

#include "outside/colorcache/color_cache_module.h"
#include "outside/helper_settings.h"
#include "outside/sensor/color_sensor_module.h"
#include "platform/kernel/profile.h"

namespace {

DWORD ParseStatus(const std::u16string& text) {
  DWORD value = 0;
  size_t i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  const bool hex = text.compare(i, 2, u"0x") == 0 || text.compare(i, 2, u"0X") == 0;
  if (hex) i += 2;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    int digit = -1;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    if (hex && c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    if (hex && c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    if (digit < 0 || value > 0x0FFFFFFF) break;
    value = value * (hex ? 16 : 10) + static_cast<DWORD>(digit);
  }
  return value;
}

void FillNominalDensities(PBYTE buffer) {
  DCSDENSITYDATA data = {};
  data.cbSize = DCS_DENSITY_SIZE;
  data.dwPatchCount = 2;
  for (auto& ink : data.awDensity) ink[0] = 80, ink[1] = 1400;  // bare paper, full toner
  std::memcpy(buffer, &data, sizeof data);
}

}  // namespace

VD_EXPORT DWORD WINAPI DCS_GetSensorDensityW(LPCWSTR printerName, PBYTE buffer, DWORD) {
  if (!printerName || !buffer) return DCS_STATUS_NO_PRINTER;
  const std::u16string file = vdoutside::HelperSettingsFile(vdoutside::kSensorSettingsFile);
  WCHAR script[512] = {};
  if (!file.empty()) GetPrivateProfileStringW(u"Sensor", u"Results", u"", script, 512, file.c_str());
  std::u16string results(script);
  DWORD status = 0;
  if (!results.empty()) {
    const size_t comma = results.find(u',');
    status = ParseStatus(results.substr(0, comma));
    const std::u16string rest = comma == std::u16string::npos ? u"" : results.substr(comma + 1);
    WritePrivateProfileStringW(u"Sensor", u"Results", rest.c_str(), file.c_str());
  }
  if (status & (DCS_STATUS_OK | DCS_STATUS_DATA_USABLE)) FillNominalDensities(buffer);
  return status;
}

static_assert(std::is_same_v<decltype(&DCS_GetSensorDensityW), PFN_DCS_GetSensorDensityW>);
