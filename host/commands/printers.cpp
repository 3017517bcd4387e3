// vdrx printers: lists the root's printers with their model, port and the key facts of their
// default settings (paper, orientation, copies, colour) from the stored DEVMODE.
#include <algorithm>
#include <cstdio>

#include "host/commands/arguments.h"
#include "host/commands/command.h"
#include "host/commands/root.h"
#include "platform/base/last_error.h"
#include "platform/base/unicode.h"
#include "platform/spooler/printers.h"

namespace vdrx {
namespace {

using vdplatform::Utf16ToUtf8;

// Paper names of the common DEVMODE paper codes: code, name.
struct PaperName {
  // Prints the local printers as an aligned table, one row per printer under a header row. The
  // printers come from two EnumPrintersW calls at level 2: the first asks for the size, and the
  // second fills a buffer of that size. Describe turns each entry into a Row of text cells. It
  // takes paper, orientation, copies and colour from the stored DEVMODE only where the dmFields
  // bits mark them as set, and uses '-' otherwise. Cell escapes control bytes so each printer
  // stays on one line. Store damage found during the run makes the command fail, even after the
  // table has been printed.
  SHORT code;
  const char* name;
};
const PaperName kPaperNames[] = {
    {1, "Letter"}, {5, "Legal"},  {7, "Executive"}, {8, "A3"},     {9, "A4"},          {11, "A5"}, {12, "B4"},
    {13, "B5"},    {20, "Env10"}, {27, "EnvDL"},    {28, "EnvC5"}, {37, "EnvMonarch"}, {70, "A6"}, {256, "custom"},
};

struct Row {
  std::string name, model, port, paper, orientation, copies, colour;
};

// A name as a table cell: control characters (which would break the table's lines) as \xHH.
std::string Cell(const WCHAR* text) {
  std::string cell;
  // Control bytes are checked after the UTF-8 conversion. The bytes of a multi-byte character are
  // all 0x80 or above, so only ASCII controls change: a tab becomes \x09.
  for (char c : Utf16ToUtf8(vdplatform::WideView(text))) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      cell += escaped;
    } else {
      cell += c;
    }
  }
  return cell;
}

Row Describe(const PRINTER_INFO_2W& p) {
  Row row{Cell(p.pPrinterName), Cell(p.pDriverName), Cell(p.pPortName), "-", "-", "-", "-"};
  const DEVMODEW* dm = p.pDevMode;
  // A DEVMODE shorter than the offset of dmYResolution lacks fields that are read below, so its
  // row keeps '-' for every setting.
  if (!dm || dm->dmSize < offsetof(DEVMODEW, dmYResolution)) return row;
  if (dm->dmFields & DM_PAPERSIZE) {
    row.paper = "paper " + std::to_string(dm->dmPaperSize);
    // The whole table is searched, so code 9 gives A4 and an unlisted code such as 3 stays 'paper
    // 3'; any code above 256 is then shown as a driver paper.
    for (const auto& paper : kPaperNames) {
      if (paper.code == dm->dmPaperSize) row.paper = paper.name;
    }
    if (dm->dmPaperSize > 256) row.paper = "driver paper " + std::to_string(dm->dmPaperSize);
  }
  if (dm->dmFields & DM_ORIENTATION) {
    row.orientation = dm->dmOrientation == DMORIENT_LANDSCAPE  ? "landscape"
                      : dm->dmOrientation == DMORIENT_PORTRAIT ? "portrait"
                                                               : "orientation " + std::to_string(dm->dmOrientation);
  }
  if (dm->dmFields & DM_COPIES) row.copies = std::to_string(dm->dmCopies);
  if (dm->dmFields & DM_COLOR) {
    row.colour = dm->dmColor == DMCOLOR_COLOR ? "colour" : dm->dmColor == DMCOLOR_MONOCHROME ? "mono" : "?";
  }
  return row;
}

int RunPrinters(const std::vector<std::string>& args) {
  std::string error;
  auto parsed = ParseArguments(args, {}, {}, error);
  if (!parsed) return Fail(kExitUsage, error);
  if (!parsed->positional.empty())
    return Fail(kExitUsage, "'printers' takes no arguments (got '" + parsed->positional[0] + "')");
  if (int status = UseRoot(true); status != kExitOk) return status;

  DWORD needed = 0, returned = 0;
  std::vector<BYTE> buffer;
  // A first call with a zero-size buffer succeeds only when there is nothing to list, and returned
  // then leads to the no-printers message.
  if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned)) {
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return Fail(kExitFailed, "cannot list the printers");
    buffer.resize(needed);
    if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed, &needed, &returned)) {
      return Fail(kExitFailed, "cannot list the printers");
    }
  }
  // A damaged spooler database was recovered: the list may lack printers, so the run fails.
  if (returned == 0) {
    std::printf("no printers (add one with 'vdrx printer add NAME --model MODEL')\n");
    return ReportRootDamage() > 0 ? kExitFailed : kExitOk;
  }
  std::vector<Row> rows = {{"NAME", "MODEL", "PORT", "PAPER", "ORIENTATION", "COPIES", "COLOUR"}};
  const auto* printers = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < returned; ++i) rows.push_back(Describe(printers[i]));
  // The widths cover the header and every row. The colour column comes last and is not padded, so
  // only six widths are kept.
  size_t widths[6] = {};
  for (const auto& row : rows) {
    const std::string* cells[6] = {&row.name, &row.model, &row.port, &row.paper, &row.orientation, &row.copies};
    for (int c = 0; c < 6; ++c) widths[c] = std::max(widths[c], cells[c]->size());
  }
  for (const auto& row : rows) {
    std::printf("%-*s  %-*s  %-*s  %-*s  %-*s  %-*s  %s\n", static_cast<int>(widths[0]), row.name.c_str(),
                static_cast<int>(widths[1]), row.model.c_str(), static_cast<int>(widths[2]), row.port.c_str(),
                static_cast<int>(widths[3]), row.paper.c_str(), static_cast<int>(widths[4]), row.orientation.c_str(),
                static_cast<int>(widths[5]), row.copies.c_str(), row.colour.c_str());
  }
  return ReportRootDamage() > 0 ? kExitFailed : kExitOk;
}

const CommandRegistration kRegistration({
    {"printers"},
    "",
    "list the printers with their model, port and default settings",
    "Settings come from the printer's stored default DEVMODE; '-' where it has none.",
    RunPrinters,
});

}  // namespace
}  // namespace vdrx
