// vdrx printer data: lists a printer's data values (name, type, value) in the spooler's order.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/commands/arguments.h"
#include "host/commands/command.h"
#include "host/commands/root.h"
#include "platform/base/unicode.h"
#include "platform/spooler/printer_data.h"
#include "platform/spooler/printers.h"

namespace vdrx {
namespace {

using vdplatform::Utf16ToUtf8;

// Lists each data value a printer stores as one line of name, type and value text, in the index
// order the spooler enumerates them. The run opens the printer with default access and reads value
// after value into fixed buffers until the spooler reports anything but success. It prints 'no
// printer data' when nothing was read. ValueText shows a 4-byte REG_DWORD in decimal and hex, for
// example 4096 (0x1000), a REG_SZ as quoted text cut at its first NUL, and anything else by its
// byte count. TypeName maps the common registry types to their names.
std::string ValueText(DWORD type, const std::vector<BYTE>& data) {
  switch (type) {
    case REG_DWORD:
      if (data.size() == 4) {
        DWORD value = 0;
        std::memcpy(&value, data.data(), 4);
        return std::to_string(value) + " (0x" + [&] {
          char hex[16];
          std::snprintf(hex, sizeof hex, "%X", value);
          return std::string(hex);
        }() + ")";
      }
      break;
    case REG_SZ: {
      std::u16string text(reinterpret_cast<const char16_t*>(data.data()), data.size() / 2);
      text.resize(std::char_traits<char16_t>::length(text.c_str()));
      return "\"" + Utf16ToUtf8(text) + "\"";
    }
    default:
      break;
  }
  return std::to_string(data.size()) + " bytes";
}

const char* TypeName(DWORD type) {
  switch (type) {
    case REG_SZ:
      return "REG_SZ";
    case REG_DWORD:
      return "REG_DWORD";
    case REG_BINARY:
      return "REG_BINARY";
    case REG_MULTI_SZ:
      return "REG_MULTI_SZ";
    case REG_EXPAND_SZ:
      return "REG_EXPAND_SZ";
    default:
      return "other";
  }
}

int RunPrinterData(const std::vector<std::string>& args) {
  std::string error;
  auto parsed = ParseArguments(args, {}, {}, error);
  if (!parsed) return Fail(kExitUsage, error);
  if (parsed->positional.size() != 1) return Fail(kExitUsage, "'printer data' needs one printer name");
  if (int status = UseRoot(true); status != kExitOk) return status;
  std::u16string name = vdplatform::Utf8ToUtf16(parsed->positional[0]);
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name.data(), &printer, nullptr)) {
    return Fail(kExitFailed, "no printer '" + parsed->positional[0] + "' (see vdrx printers)");
  }
  size_t shown = 0;
  // The loop ends on the first result that is not success: the end of the list, but also any value
  // whose name or data outgrows the buffers.
  for (DWORD index = 0;; ++index) {
    WCHAR valueName[256];
    DWORD nameBytes = 0, type = 0, dataBytes = 0;
    std::vector<BYTE> data(4096);
    if (EnumPrinterDataW(printer, index, valueName, sizeof valueName, &nameBytes, &type, data.data(),
                         static_cast<DWORD>(data.size()), &dataBytes) != ERROR_SUCCESS) {
      break;
    }
    // The buffer is trimmed to the bytes the spooler wrote, so ValueText sees the value's real
    // size; for REG_SZ an odd trailing byte is dropped.
    data.resize(dataBytes);
    std::printf("%-20s %-10s %s\n", Utf16ToUtf8(valueName).c_str(), TypeName(type), ValueText(type, data).c_str());
    ++shown;
  }
  ClosePrinter(printer);
  if (shown == 0) std::printf("no printer data\n");
  return kExitOk;
}

const CommandRegistration kRegistration({
    {"printer", "data"},
    "NAME",
    "list a printer's data values (name, type, value)",
    "The values the driver's printer events wrote (module names, default font, installed options).",
    RunPrinterData,
});

}  // namespace
}  // namespace vdrx
