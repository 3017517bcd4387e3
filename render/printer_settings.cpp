// The printer-data settings of the renderer, read with GetPrinterDataW on the PDEV's printer.
#include "render/printer_settings.h"

#include <cstring>
#include <vector>

#include "platform/spooler/printer_data.h"

namespace vdrender {
namespace {

LPWSTR Name(const char16_t* name) { return const_cast<LPWSTR>(reinterpret_cast<const WCHAR*>(name)); }

bool ReadDword(HANDLE printer, const char16_t* name, DWORD* value) {
  DWORD type = 0, needed = 0, data = 0;
  // The value must be exactly four bytes: a larger one fails the read and a smaller one fails the
  // size check, so either leaves the caller's default; its type is not checked.
  if (GetPrinterDataW(printer, Name(name), &type, reinterpret_cast<LPBYTE>(&data), sizeof(data), &needed) !=
          ERROR_SUCCESS ||
      needed != sizeof(data)) {
    return false;
  }
  *value = data;
  return true;
}

}  // namespace

DWORD ReadStringSetting(HANDLE printer, const char16_t* name, WCHAR* field, size_t chars) {
  // Clearing first makes every early return leave the field empty.
  std::memset(field, 0, chars * sizeof(WCHAR));
  DWORD type = 0, needed = 0;
  const DWORD asked = GetPrinterDataW(printer, Name(name), &type, nullptr, 0, &needed);
  if ((asked != ERROR_MORE_DATA && asked != ERROR_SUCCESS) || needed == 0) return 0;
  if (needed > chars * sizeof(WCHAR)) return 0;
  WCHAR value[64] = {};
  static_assert(sizeof(value) >= kDefaultFontChars * sizeof(WCHAR));
  // With the byte check above, needed always fits the 64-character local buffer.
  if (chars > 64) return 0;
  if (GetPrinterDataW(printer, Name(name), &type, reinterpret_cast<LPBYTE>(value), needed, &needed) != ERROR_SUCCESS)
    return 0;
  // The value may fill the field without a terminator: keep at most chars - 1 characters.
  size_t kept = 0;
  const size_t stored = needed / sizeof(WCHAR);
  // Copying stops at the stored length, at a NUL, or one short of the field. Example: "Arial"
  // stored with its terminator in a 32-character field keeps 5 characters and returns their bytes.
  while (kept < stored && kept + 1 < chars && value[kept] != 0) {
    field[kept] = value[kept];
    ++kept;
  }
  field[kept] = 0;
  return static_cast<DWORD>(kept * sizeof(WCHAR));
}

void ReadPrinterSettings(PDEV& pdev) {
  DWORD division = kDefaultDivision;
  // A missing value or one outside 0x10000..0x100000 falls back to 0x80000.
  if (!ReadDword(pdev.hPrinter, u"Division", &division) || division < kMinDivision || division > kMaxDivision)
    division = kDefaultDivision;
  pdev.dwDivision = division;
  pdev.cbDefaultFont = ReadStringSetting(pdev.hPrinter, u"DefaultFont", pdev.wszDefaultFont, kDefaultFontChars);
  DWORD compress = 1;
  // A missing DrvComp, like any nonzero value, turns JBIG on.
  if (!ReadDword(pdev.hPrinter, u"DrvComp", &compress)) compress = 1;
  pdev.bUseJbig = compress != 0 ? TRUE : FALSE;
  // Byte counts of the module names are dropped; an unreadable name leaves its field empty.
  ReadStringSetting(pdev.hPrinter, u"ColorModule3", pdev.wszColorModule, kModuleNameChars);
  ReadStringSetting(pdev.hPrinter, u"SuperColor3", pdev.wszEnhancementModule, kModuleNameChars);
  ReadStringSetting(pdev.hPrinter, u"CompressModule3", pdev.wszCompressModule, kModuleNameChars);
}

}  // namespace vdrender
