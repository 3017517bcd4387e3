// vdrx layout: enables the renderer's device for a printer's DEVMODE (optionally merged from a
// file and with named fields set) and prints where pages will land: physical and logical page,
// printable offsets, raster and band sizes, N-up cells in sheet order, sheet sides and flips.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/devmode_printer.h"
#include "host/commands/arguments.h"
#include "host/commands/command.h"
#include "host/commands/devmode_fields.h"
#include "host/commands/root.h"
#include "platform/base/machine.h"
#include "platform/base/unicode.h"
#include "platform/engine/device.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/virtual_drive.h"
#include "platform/spooler/printers.h"
#include "render/hooks.h"
#include "render/imposition.h"
#include "render/pdev.h"
#include "render/surface.h"

namespace vdrx {
namespace {

using vdrender::PDEV;

// Any side value other than front or back prints as "simplex".
const char* SideName(DWORD side) {
  switch (side) {
    case vdrender::DUPLEX_SIDE_FRONT:
      return "front";
    case vdrender::DUPLEX_SIDE_BACK:
      return "back";
    default:
      return "simplex";
  }
}

// Prints the enabled device's geometry, then walks four sheet sides through the renderer's
// imposition calls, printing where each logical page lands.
void PrintLayout(PDEV& pdev, const GDIINFO& gdi) {
  const bool lines1200 = vdrender::Is600x1200(pdev);
  std::printf("resolution            %d dpi%s\n", pdev.wResolution, lines1200 ? " (600 x 1200 lines)" : "");
  std::printf("paper                 %d%s\n", pdev.dm.dmPublic.dmPaperSize, pdev.bLandscape ? ", landscape page" : "");
  std::printf("physical page         %d x %d pixels\n", pdev.cxPage, pdev.cyPage);
  // Shown only when the layout page differs from the physical page, which the label ties to a
  // binding margin.
  if (pdev.layout.cxLayout != pdev.cxPage || pdev.layout.cyLayout != pdev.cyPage)
    std::printf("layout page           %d x %d pixels (binding margin)\n", pdev.layout.cxLayout, pdev.layout.cyLayout);
  std::printf("logical page          %d x %d pixels, %lu x %lu mm, %lu dpi\n", pdev.cxLogical, pdev.cyLogical,
              static_cast<unsigned long>(gdi.ulHorzSize), static_cast<unsigned long>(gdi.ulVertSize),
              static_cast<unsigned long>(gdi.ulLogPixelsX));
  std::printf("printable offset      %d, %d of %d x %d\n", gdi.ptlPhysOffset.x, gdi.ptlPhysOffset.y, gdi.szlPhysSize.cx,
              gdi.szlPhysSize.cy);
  std::printf("raster                %d x %d, %d bytes a line, planes of %d lines\n", pdev.cxRaster, pdev.cyRaster,
              pdev.cbRasterLine, vdrender::PlaneLines(pdev));
  const SIZEL direct = vdrender::DirectSurfaceSize(pdev);
  std::printf("direct surface        %d x %d\n", direct.cx, direct.cy);
  const vdrender::BandLayout band = vdrender::FirstBandSize(pdev);
  std::printf("banding band          %d x %d, %u bands (more when memory is short)\n", band.cx, band.cy, band.count);
  std::printf("surface mode          %s\n", vdrender::IsBandingMode(pdev) ? "GDI banding" : "direct rendering");
  if (pdev.layout.dwBindingEdge != 0)
    std::printf("binding               edge %u, margin %d, centring %d\n", pdev.layout.dwBindingEdge,
                pdev.layout.lBindingMargin, pdev.layout.lBindingCentre);

  // Four sheet sides: the side, its flip, and where each logical page of the side lands.
  const bool nup = (pdev.dwNupState & vdrender::NUP_ACTIVE) != 0;
  // With N-up active each side holds columns times rows logical pages, so 2 x 2 gives 4; otherwise
  // one.
  const LONG perSide = nup ? pdev.dm.dmPrivate.dwNupColumns * pdev.dm.dmPrivate.dwNupRows : 1;
  // Duplex counts only when dmDuplex is not simplex and DM_DUPLEX is marked in dmFields.
  const bool duplex = pdev.dm.dmPublic.dmDuplex != DMDUP_SIMPLEX && (pdev.dm.dmPublic.dmFields & DM_DUPLEX) != 0;
  // For duplex the side state is advanced once before the loop and again after each side, so the
  // four sides shown follow from that first step.
  if (duplex) vdrender::NextSheetSide(pdev);
  // Page numbers run on across sides: with 4 a side, side 2 shows pages 5 to 8.
  DWORD page = 1;
  for (int side = 0; side < 4; ++side) {
    vdrender::StartSheetOrder(pdev);
    // Sheet order and binding margin are set up at each side's start, before the side's flip and
    // order code are read.
    vdrender::BindingMargin(pdev, false);
    std::printf("side %d                %s, %s, order code 0x%X\n", side + 1, SideName(pdev.dwDuplexSide),
                vdrender::PageFlipped(pdev) ? "turned 180" : "upright", vdrender::CurrentOrderCode(pdev));
    for (LONG k = 0; k < perSide; ++k, ++page) {
      // The cell index and page shift are set before PlaceLogicalPage, which places the page by
      // them. MapRect then maps the whole logical page, (0, 0) to its size, into raster pixels.
      pdev.dwNupIndex = static_cast<DWORD>(k);
      vdrender::PageShift(pdev, page);
      vdrender::PlaceLogicalPage(pdev);
      const RECTL whole = vdrender::MapRect(pdev, {0, 0, pdev.cxLogical, pdev.cyLogical});
      std::printf("  page %-3u            at (%d, %d) to (%d, %d)%s\n", page, whole.left, whole.top, whole.right,
                  whole.bottom, vdrender::PageFlipped(pdev) ? " turned" : "");
    }
    vdrender::NextSheetSide(pdev);
  }
}

// ok tells an unopenable file from an empty one; an empty file returns an empty vector with ok
// true.
std::vector<BYTE> ReadFileBytes(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  if (!ok) return {};
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

int RunLayout(const std::vector<std::string>& args) {
  // --set may be given many times; it is taken out before the other options are read.
  std::vector<std::string> rest, sets;
  // Takes both "--set FIELD=VALUE" and "--set=FIELD=VALUE". The second form keeps everything after
  // its first six characters, so "--set=dmCopies=2" gives "dmCopies=2".
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--set") {
      // A trailing --set with nothing after it is a usage error.
      if (i + 1 >= args.size()) return Fail(kExitUsage, "--set needs FIELD=VALUE");
      sets.push_back(args[++i]);
    } else if (args[i].rfind("--set=", 0) == 0) {
      sets.push_back(args[i].substr(6));
    } else {
      rest.push_back(args[i]);
    }
  }
  std::string error;
  auto parsed = ParseArguments(rest, {"--printer", "--merge"}, {}, error);
  if (!parsed) return Fail(kExitUsage, error);
  if (!parsed->positional.empty())
    return Fail(kExitUsage, "'layout' takes no arguments (got '" + parsed->positional[0] + "')");
  const auto printerOption = parsed->Value("--printer");
  if (!printerOption) return Fail(kExitUsage, "'layout' needs --printer NAME");
  if (int status = UseRoot(true); status != kExitOk) return status;

  // The renderer reads the cache files beside the installed driver.
  vdplatform::Machine().applicationPath = std::u16string(vdplatform::kDriverFolder) + u"\\vdrx.exe";
  vdrender::ProcessAttach(reinterpret_cast<HINSTANCE>(GetModuleHandleW(nullptr)));

  std::u16string name = vdplatform::Utf8ToUtf16(*printerOption);
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name.data(), &printer, nullptr)) return Fail(kExitFailed, "no printer '" + *printerOption + "'");
  // Later exits go through done, which closes the printer and calls ProcessDetach. Fail returns
  // its code, so done(Fail(...)) reports and cleans up in one step.
  const auto done = [&](int code) {
    ClosePrinter(printer);
    vdrender::ProcessDetach();
    return code;
  };
  // The renderer's rules serve both for building the default and for the merge below.
  const vdcore::DevmodeRules rules = vdcore::RendererRules();
  vdcore::DRIVER_DEVMODE dm{};
  if (!vdcore::BuildDefaultDevmodeForPrinter(&dm, name.c_str(), printer, rules)) {
    Fail(kExitFailed,
         "the model of printer '" + *printerOption + "' has no cache files (add it with vdrx printer add)");
    return done(kExitFailed);
  }
  // The merge runs before the --set fields, so a named field overrides the file's value.
  if (auto merge = parsed->Value("--merge")) {
    bool ok = false;
    const std::vector<BYTE> input = ReadFileBytes(*merge, ok);
    if (!ok) return done(Fail(kExitFailed, "cannot read '" + *merge + "'"));
    if (!vdcore::MergeDevmodeForModel(&dm, input.data(), input.size(), rules))
      return done(Fail(kExitFailed, "cannot merge '" + *merge + "'"));
  }
  for (const std::string& set : sets) {
    // Splits at the first "=", so the value may itself hold "="; "dmCopies=2" sets dmCopies from
    // "2". A field that cannot be set is a usage error.
    const size_t equals = set.find('=');
    if (equals == std::string::npos) return done(Fail(kExitUsage, "--set needs FIELD=VALUE (got '" + set + "')"));
    if (!SetField(reinterpret_cast<BYTE*>(&dm), set.substr(0, equals), set.substr(equals + 1), error))
      return done(Fail(kExitUsage, error));
  }

  // DrvEnablePDEV needs the engine device and fills gdi and info; on failure the device is deleted
  // before done runs.
  HDEV hdev = vdplatform::CreateEngineDevice(nullptr);
  GDIINFO gdi{};
  DEVINFO info{};
  DHPDEV handle =
      vdrender::DrvEnablePDEV(&dm.dmPublic, nullptr, 0, nullptr, sizeof(gdi), reinterpret_cast<ULONG*>(&gdi),
                              sizeof(info), &info, hdev, name.data(), printer);
  if (handle == nullptr) {
    vdplatform::DeleteEngineDevice(hdev);
    return done(Fail(kExitFailed, "the renderer cannot set up a device for '" + *printerOption + "'"));
  }
  // Printing reads the live PDEV and moves its side state. The PDEV is disabled before the engine
  // device it was enabled on is deleted.
  PrintLayout(*vdrender::PdevFromHandle(handle), gdi);
  vdrender::DrvDisablePDEV(handle);
  vdplatform::DeleteEngineDevice(hdev);
  return done(kExitOk);
}

// The usage line lists --set as repeatable, which the hand parsing in RunLayout allows.
const CommandRegistration kRegistration({
    {"layout"},
    "--printer NAME [--merge FILE] [--set FIELD=VALUE ...]",
    "show where pages land on the sheet for a printer's DEVMODE",
    "Sets up the renderer's device for the printer's default DEVMODE (merged with FILE, with the\n"
    "named fields set; the names are those vdrx devmode prints) and prints the physical and\n"
    "logical page, the printable offsets, raster and band sizes, and for four sheet sides the\n"
    "side, its turn and where each logical page lands in raster pixels.",
    RunLayout,
});

}  // namespace
}  // namespace vdrx
