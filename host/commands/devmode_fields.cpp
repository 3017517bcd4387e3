// The DEVMODE's field table and the field-by-name reads and writes of the host commands.
#include "host/commands/devmode_fields.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/devmode.h"
#include "platform/base/unicode.h"

namespace vdrx {
namespace {

using vdcore::DEVMODE_PRIVATE;
using vdcore::DRIVER_DEVMODE;

// Builds a table entry from a public DEVMODEW member: its name as text by stringising, its offset
// and size within DEVMODEW, and its display kind.
#define VD_PUBLIC(field, kind) \
  { #field, offsetof(DEVMODEW, field), sizeof(DEVMODEW::field), Kind::kind }
// A private member's offset is where dmPrivate sits in DRIVER_DEVMODE plus the member's offset
// inside DEVMODE_PRIVATE, so every offset counts from the start of the whole record.
#define VD_PRIVATE(field, kind)                                                                                     \
  {                                                                                                                 \
#field, offsetof(DRIVER_DEVMODE, dmPrivate) + offsetof(DEVMODE_PRIVATE, field), sizeof(DEVMODE_PRIVATE::field), \
        Kind::kind                                                                                                  \
  }

// Every named field of the record, in the record's order: name, offset, size, how it is shown.
const Field kFieldTable[] = {
    VD_PUBLIC(dmDeviceName, kText),
    VD_PUBLIC(dmSpecVersion, kU16),
    VD_PUBLIC(dmDriverVersion, kU16),
    VD_PUBLIC(dmSize, kU16),
    VD_PUBLIC(dmDriverExtra, kU16),
    VD_PUBLIC(dmFields, kU32),
    VD_PUBLIC(dmOrientation, kI16),
    VD_PUBLIC(dmPaperSize, kI16),
    VD_PUBLIC(dmPaperLength, kI16),
    VD_PUBLIC(dmPaperWidth, kI16),
    VD_PUBLIC(dmScale, kI16),
    VD_PUBLIC(dmCopies, kI16),
    VD_PUBLIC(dmDefaultSource, kI16),
    VD_PUBLIC(dmPrintQuality, kI16),
    VD_PUBLIC(dmColor, kI16),
    VD_PUBLIC(dmDuplex, kI16),
    VD_PUBLIC(dmYResolution, kI16),
    VD_PUBLIC(dmTTOption, kI16),
    VD_PUBLIC(dmCollate, kI16),
    VD_PUBLIC(dmFormName, kText),
    VD_PUBLIC(dmLogPixels, kU16),
    VD_PUBLIC(dmBitsPerPel, kU32),
    VD_PUBLIC(dmPelsWidth, kU32),
    VD_PUBLIC(dmPelsHeight, kU32),
    VD_PUBLIC(dmDisplayFlags, kU32),
    VD_PUBLIC(dmDisplayFrequency, kU32),
    VD_PUBLIC(dmICMMethod, kU32),
    VD_PUBLIC(dmICMIntent, kU32),
    VD_PUBLIC(dmMediaType, kU32),
    VD_PUBLIC(dmDitherType, kU32),
    VD_PUBLIC(dmReserved1, kU32),
    VD_PUBLIC(dmReserved2, kU32),
    VD_PUBLIC(dmPanningWidth, kU32),
    VD_PUBLIC(dmPanningHeight, kU32),
    VD_PRIVATE(dwFinishingMode, kI32),
    VD_PRIVATE(dwNupPages, kI32),
    VD_PRIVATE(dwNupColumns, kI32),
    VD_PRIVATE(dwNupRows, kI32),
    VD_PRIVATE(dwPageOrder, kU32),
    VD_PRIVATE(dwPageBorder, kI32),
    VD_PRIVATE(dwMultiPage, kI32),
    VD_PRIVATE(dwReserved1, kI32),
    VD_PRIVATE(dwSignature, kI32),
    VD_PRIVATE(dwBookletFlags, kU32),
    VD_PRIVATE(dwReserved2, kI32),
    VD_PRIVATE(dwReserved3, kI32),
    VD_PRIVATE(dwFitPaperSize, kU32),
    VD_PRIVATE(dwFitPageFlags, kU32),
    VD_PRIVATE(wFitPaperWidth, kI16),
    VD_PRIVATE(wFitPaperLength, kI16),
    VD_PRIVATE(dwPosterTiles, kI32),
    VD_PRIVATE(dwPosterColumns, kI32),
    VD_PRIVATE(dwPosterRows, kI32),
    VD_PRIVATE(dwPosterFlags, kU32),
    VD_PRIVATE(dwRegistColor, kU32),
    VD_PRIVATE(dwOverlapWidth, kI32),
    VD_PRIVATE(dwEnlarge, kI32),
    VD_PRIVATE(dwReserved4, kI32),
    VD_PRIVATE(dwLayoutFlag, kU32),
    VD_PRIVATE(wImageEscFlags, kU16),
    VD_PRIVATE(wDizaling, kU16),
    VD_PRIVATE(wMonoTone1, kI16),
    VD_PRIVATE(wImageOption1, kI16),
    VD_PRIVATE(wImageOption2, kI16),
    VD_PRIVATE(wReserved5, kI16),
    VD_PRIVATE(wColorFlags, kI16),
    VD_PRIVATE(wMonoTone2, kI16),
    VD_PRIVATE(wImageOption3, kI16),
    VD_PRIVATE(wCustomWidth, kI16),
    VD_PRIVATE(wCustomLength, kI16),
    VD_PRIVATE(wExpand, kI16),
    VD_PRIVATE(wNupLayout, kI16),
    VD_PRIVATE(wPageBorder, kI16),
    VD_PRIVATE(wHbrMode, kI16),
    VD_PRIVATE(wReserved6, kI16),
    VD_PRIVATE(wUserDefPaper, kI16),
    VD_PRIVATE(wResOption, kI16),
    VD_PRIVATE(wImageOption4, kI16),
    VD_PRIVATE(wPrDensity, kI16),
    VD_PRIVATE(wMediaType, kU16),
    VD_PRIVATE(wLayoutOption, kI16),
    VD_PRIVATE(wImageOption5, kI16),
    VD_PRIVATE(wPaperKind, kI16),
    VD_PRIVATE(wHbrMode2, kI16),
    VD_PRIVATE(wReserved7, kI16),
    VD_PRIVATE(wTonerSave, kI16),
    VD_PRIVATE(wSettingFlags, kU16),
    VD_PRIVATE(szSettingName, kText),
    VD_PRIVATE(szWatermarkText, kText),
    VD_PRIVATE(szWatermarkFace, kText),
    VD_PRIVATE(wWatermarkReserved, kI16),
    VD_PRIVATE(wWatermarkSize, kI16),
    VD_PRIVATE(wWatermarkAngle, kI16),
    VD_PRIVATE(dwWatermarkColor, kU32),
    VD_PRIVATE(wWatermarkX, kI16),
    VD_PRIVATE(wWatermarkY, kI16),
    VD_PRIVATE(wWatermarkItalic, kI16),
    VD_PRIVATE(dwWatermarkWeight, kI32),
    VD_PRIVATE(wWatermarkCharSet, kI16),
    VD_PRIVATE(wWatermarkBasePos, kI16),
    VD_PRIVATE(wWatermarkFrame, kI16),
    VD_PRIVATE(wWatermarkOption, kI16),
    VD_PRIVATE(wMiscOption1, kI16),
    VD_PRIVATE(wMiscOption2, kI16),
    VD_PRIVATE(wAutoTray, kI16),
    VD_PRIVATE(wLandDirect, kI16),
    VD_PRIVATE(wReserved8, kI16),
    VD_PRIVATE(wReserved9, kI16),
    VD_PRIVATE(wPrintMode, kI16),
    VD_PRIVATE(wFontSubst, kI16),
    VD_PRIVATE(wPrintMode2, kI16),
    VD_PRIVATE(szModelName, kText),
    VD_PRIVATE(dwMemoryValue, kU32),
    VD_PRIVATE(wReserved10, kI16),
    VD_PRIVATE(wBandArea, kI16),
    VD_PRIVATE(wBandArea_Nup, kI16),
    VD_PRIVATE(wBandArea_BookLet, kI16),
    VD_PRIVATE(wBandWidth, kI16),
    VD_PRIVATE(wBandWidth_Nup, kI16),
    VD_PRIVATE(wBandWidth_BookLet, kI16),
    VD_PRIVATE(wColorPrint, kI16),
    VD_PRIVATE(wBlackMode, kI16),
    VD_PRIVATE(wColorOption1, kI16),
    VD_PRIVATE(wColorOption2, kI16),
    VD_PRIVATE(wHalftone, kI16),
    VD_PRIVATE(wColorManual, kI16),
    VD_PRIVATE(wColorAdjust, kI16),
    VD_PRIVATE(wColorAdjustOpt, kI16),
    VD_PRIVATE(wColorOption3, kI16),
    VD_PRIVATE(wColorLevel, kI16),
    VD_PRIVATE(wColorTone1, kI16),
    VD_PRIVATE(wColorTone2, kI16),
    VD_PRIVATE(wColorOption4, kI16),
    VD_PRIVATE(wColorOption5, kI16),
    VD_PRIVATE(wJobType, kI16),
    VD_PRIVATE(wOutputBin, kI16),
    VD_PRIVATE(wOptions, kU16),
    VD_PRIVATE(wTrayOption, kU16),
    VD_PRIVATE(wColorMode, kI16),
    VD_PRIVATE(dwJobPassword, kU32),
    VD_PRIVATE(szJobName, kText),
    VD_PRIVATE(szJobNameSaved, kText),
    VD_PRIVATE(dwJobTypeOption, kU32),
    VD_PRIVATE(wResVariant, kI16),
    VD_PRIVATE(wBlackFinish2, kI16),
    VD_PRIVATE(dwOverlayID, kU32s),
    VD_PRIVATE(wOverlayMode, kI16),
    VD_PRIVATE(wColorOption6, kI16),
    VD_PRIVATE(wCollate, kI16),
    VD_PRIVATE(wColorProcessMode, kI16),
    VD_PRIVATE(wImageThinOut, kI16),
    VD_PRIVATE(wPortDirect, kI16),
    VD_PRIVATE(wDetailFlags, kU16),
    VD_PRIVATE(wBlackFinish, kU16),
    VD_PRIVATE(wMaxValue, kI16),
    VD_PRIVATE(wOverPrint, kU16),
    VD_PRIVATE(dwFinishing, kU32),
    VD_PRIVATE(wDataVersion, kI16s),
    VD_PRIVATE(wDataVersionPad, kI16s),
    VD_PRIVATE(wCoverPrint, kI16),
    VD_PRIVATE(wSourceCover, kI16),
    VD_PRIVATE(wCoverPrintThick, kU16),
    VD_PRIVATE(wCoverExtra1, kI16),
    VD_PRIVATE(wCoverExtra2, kI16),
    VD_PRIVATE(wMPFisManual, kI16),
    VD_PRIVATE(wReserved11, kU16),
    VD_PRIVATE(wEnvWarningDlg, kI16),
    VD_PRIVATE(wFreeHdd_General32, kI16),
    VD_PRIVATE(wFreeMem_General32, kI16),
    VD_PRIVATE(wFreeGdi_General32, kI16),
    VD_PRIVATE(wFreeHdd_DTP32, kI16),
    VD_PRIVATE(wFreeMem_DTP32, kI16),
    VD_PRIVATE(wFreeGdi_DTP32, kI16),
    VD_PRIVATE(wDriverSettingIndex, kI16),
    VD_PRIVATE(szDriverSettingLabel, kText),
    VD_PRIVATE(wDriverSettingCount, kI16),
    VD_PRIVATE(wDriverSetting_Pinfof, kI16),
    VD_PRIVATE(wEnableEnv, kI16),
    VD_PRIVATE(ColorData, kBytes),
    VD_PRIVATE(wColorDataLen, kI16),
    VD_PRIVATE(ColorData2, kBytes),
    VD_PRIVATE(wColorData2Len, kI16),
    VD_PRIVATE(wPaperFlags, kU16),
    VD_PRIVATE(wColorDensity, kI16),
    VD_PRIVATE(wSuperColor, kI16),
    VD_PRIVATE(wBlankPaperSkip, kI16),
    VD_PRIVATE(wWatermarkJobInfo, kI16),
    VD_PRIVATE(wIgnoreDCS, kI16),
};
#undef VD_PUBLIC
#undef VD_PRIVATE

// memcpy copies the bytes into an aligned local, so at need not be aligned for T. Values are read
// in the host's byte order.
template <typename T>
T Read(const BYTE* at) {
  T value;
  std::memcpy(&value, at, sizeof(value));
  return value;
}

// Capital hex digits with a 0x prefix: 1724 gives 0x6BC. 24 bytes hold the longest 64-bit value
// with its terminator.
std::string Hex(unsigned long long value) {
  char text[24];
  std::snprintf(text, sizeof(text), "0x%llX", value);
  return text;
}

}  // namespace

std::string Show(const BYTE* record, const Field& field) {
  // Offsets count from the start of the record, so record must point at a buffer the size of the
  // whole DRIVER_DEVMODE.
  const BYTE* at = record + field.offset;
  switch (field.kind) {
    // Signed 16-bit fields are read as SHORT, so stored bytes FF FF print as -1.
    case Kind::kI16:
      return std::to_string(Read<SHORT>(at));
    case Kind::kU16:
      // Unsigned kinds show decimal and then hex, e.g. a WORD of 255 prints 255 (0xFF). Signed
      // kinds show decimal only.
      return std::to_string(Read<WORD>(at)) + " (" + Hex(Read<WORD>(at)) + ")";
    case Kind::kI32:
      return std::to_string(Read<INT>(at));
    case Kind::kU32:
      return std::to_string(Read<DWORD>(at)) + " (" + Hex(Read<DWORD>(at)) + ")";
    // Text is read as UTF-16, two bytes at a time, up to the first zero character or the end of
    // the field. It is then converted to UTF-8 and put in quotes, and an odd last byte is skipped.
    case Kind::kText: {
      std::u16string text;
      for (size_t i = 0; i + 1 < field.size; i += 2) {
        WCHAR c = Read<WCHAR>(at + i);
        if (c == 0) break;
        text += c;
      }
      return "\"" + vdplatform::Utf16ToUtf8(text) + "\"";
    }
    // List kinds show every element of the array, zeros included, separated by spaces: a four-byte
    // kI16s field holding 1 and 2 prints "1 2".
    case Kind::kI16s: {
      std::string list;
      for (size_t i = 0; i < field.size; i += 2)
        list += (list.empty() ? "" : " ") + std::to_string(Read<SHORT>(at + i));
      return list;
    }
    case Kind::kU32s: {
      std::string list;
      // Elements are four bytes wide, so an eight-byte kU32s field shows two numbers.
      for (size_t i = 0; i < field.size; i += 4)
        list += (list.empty() ? "" : " ") + std::to_string(Read<DWORD>(at + i));
      return list;
    }
    // Trailing zero bytes are dropped: bytes 01 00 02 00 00 print as 010002, and an all-zero field
    // prints a dash.
    case Kind::kBytes: {
      // Up to the last byte that is not zero, in hex.
      size_t used = field.size;
      while (used > 0 && at[used - 1] == 0) --used;
      if (used == 0) return "-";
      std::string hex;
      char pair[3];
      // Two capital hex digits per byte. pair holds the two digits and the terminator.
      for (size_t i = 0; i < used; ++i) {
        std::snprintf(pair, sizeof(pair), "%02X", at[i]);
        hex += pair;
      }
      return hex;
    }
  }
  // Reached only for a kind outside the switch.
  return {};
}

// The span views the static table, so it stays valid for the life of the program.
std::span<const Field> DevmodeFields() { return kFieldTable; }

bool SetField(BYTE* record, const std::string& name, const std::string& value, std::string& error) {
  const Field* field = nullptr;
  // The name must match exactly, case included. The loop runs to the end, so a repeated name would
  // resolve to its last entry.
  for (const Field& candidate : kFieldTable) {
    if (name == candidate.name) field = &candidate;
  }
  if (field == nullptr) {
    // The message points at the devmode command, which prints every valid name.
    error = "unknown DEVMODE field '" + name + "' (see vdrx devmode for the names)";
    return false;
  }
  // Only the four numeric kinds have bounds, and every other kind is refused. Unsigned kinds keep
  // a minimum of 0.
  long long minimum = 0, maximum = 0;
  switch (field->kind) {
    case Kind::kI16:
      // Bounds come from the field's C type, e.g. -32768 to 32767 for SHORT.
      minimum = std::numeric_limits<SHORT>::min();
      maximum = std::numeric_limits<SHORT>::max();
      break;
    case Kind::kU16:
      maximum = std::numeric_limits<WORD>::max();
      break;
    case Kind::kI32:
      minimum = std::numeric_limits<INT>::min();
      maximum = std::numeric_limits<INT>::max();
      break;
    case Kind::kU32:
      // DWORD's maximum, 4294967295, fits in long long, so unsigned 32-bit values are checked
      // against their full range.
      maximum = std::numeric_limits<DWORD>::max();
      break;
    default:
      error = "field '" + name + "' is not a number and cannot be set";
      return false;
  }
  char* end = nullptr;
  errno = 0;
  // Base 0 accepts decimal, 0x hex or leading-zero octal: "0x10", "16" and "020" all give 16.
  const long long number = std::strtoll(value.c_str(), &end, 0);
  // The whole string must be used and the value must be in range. "12abc" leaves end at 'a' and is
  // refused, as are "-1" for an unsigned field and 70000 for a 16-bit one.
  if (value.empty() || end == nullptr || *end != 0 || errno != 0 || number < minimum || number > maximum) {
    // The message gives the field's full range, e.g. "from 0 to 65535" for a WORD.
    error = "value '" + value + "' of " + name + " is not a number from " + std::to_string(minimum) + " to " +
            std::to_string(maximum);
    return false;
  }
  // Writes at the same offset that Show reads from, so Show after SetField prints the new value.
  BYTE* at = record + field->offset;
  // A 2-byte field gets the low 16 bits and any other size gets 4 bytes, in host byte order, so -1
  // in a kI16 field becomes bytes FF FF.
  if (field->size == 2) {
    const uint16_t bits = static_cast<uint16_t>(number);
    std::memcpy(at, &bits, 2);
  } else {
    const uint32_t bits = static_cast<uint32_t>(number);
    std::memcpy(at, &bits, 4);
  }
  // Only the named field changes, and the rest of the record is left as it was.
  return true;
}

}  // namespace vdrx
