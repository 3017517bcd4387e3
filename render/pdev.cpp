// The table of live PDEVs and the check every hook makes before it reads through a handle, and
// the raster geometry every later step derives from the physical page.
#include "render/pdev.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace vdrender {
namespace {

struct LiveTable {
  // Every read and write of pdevs is made under this mutex.
  std::mutex mutex;
  std::vector<PDEV*> pdevs;
};

LiveTable& Live() {
  // A function-local static, built on first use.
  static LiveTable table;
  return table;
}

}  // namespace

bool RegisterPdev(PDEV* pdev) {
  LiveTable& table = Live();
  std::lock_guard lock(table.mutex);
  try {
    table.pdevs.push_back(pdev);
  } catch (...) {
    // A failed push_back returns false rather than throwing, and the PDEV stays out of the table,
    // so PdevFromHandle rejects it.
    return false;
  }
  return true;
}

void UnregisterPdev(PDEV* pdev) {
  LiveTable& table = Live();
  std::lock_guard lock(table.mutex);
  // Removes every copy of the pointer, so a duplicate registration is undone by one call.
  std::erase(table.pdevs, pdev);
}

PDEV* PdevFromHandle(DHPDEV dhpdev) {
  if (dhpdev == nullptr) return nullptr;
  auto* pdev = reinterpret_cast<PDEV*>(dhpdev);
  LiveTable& table = Live();
  {
    std::lock_guard lock(table.mutex);
    // The signature words are read only after the pointer is found in the table, and the lock is
    // released before they are read.
    if (std::find(table.pdevs.begin(), table.pdevs.end(), pdev) == table.pdevs.end()) return nullptr;
  }
  if (pdev->dwPdevMagic != kPdevMagic || pdev->dwPdevMagic2 != kPdevMagic) return nullptr;
  return pdev;
}

PDEV* PdevFromSurface(const SURFOBJ* pso) { return pso == nullptr ? nullptr : PdevFromHandle(pso->dhpdev); }

bool Is600x1200(const PDEV& pdev) { return pdev.wResolution == 600 && (pdev.wResolutionFlags & 1) != 0; }

// 4961 pixels round up to 4968.
LONG RasterWidth(LONG cxPage) { return (cxPage + 7) / 8 * 8; }

LONG RasterHeight(LONG cyPage, bool lines1200) {
  // A cyPage of 6600 rounds up to 26 blocks, 6656 lines, or 13312 in 600 x 1200.
  const LONG rounded = (cyPage + kBlockLines - 1) / kBlockLines * kBlockLines;
  return lines1200 ? rounded * 2 : rounded;
}

// Unlike RasterHeight, these lines are not rounded up to whole blocks.
LONG PlaneLines(const PDEV& pdev) { return Is600x1200(pdev) ? pdev.cyPage * 2 : pdev.cyPage; }

bool IsColorJob(const PDEV& pdev) { return pdev.dm.dmPrivate.wColorPrint == 1; }

bool IsBandingDevmode(const vdcore::DRIVER_DEVMODE& dm) { return (dm.dmPrivate.wBlackFinish & 0x100) != 0; }

bool IsBandingMode(const PDEV& pdev) { return IsBandingDevmode(pdev.dm); }

bool ComposesSheetInPlanes(const PDEV& pdev) {
  if (!IsBandingMode(pdev)) return false;
  // A wZoom of 0 counts as no reduction, the same as 1000.
  return (pdev.dwNupState & NUP_ACTIVE) != 0 || (pdev.wZoom != 0 && pdev.wZoom != 1000);
}

}  // namespace vdrender
