// The rendering libraries printer DCs draw through: loaded once per process while any DC uses
// them, asked whether they run in user mode (DrvQueryDriverInfo), enabled (DrvEnableDriver) on
// the first use and disabled (DrvDisableDriver) after the last.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/ddi_driver.h"

namespace vdplatform::gdi {

// The engine version the DCs announce to DrvEnableDriver.
inline constexpr ULONG kEngineVersion = 0x00030100;

struct RenderingLibrary {
  std::u16string path;
  HMODULE module = nullptr;
  std::vector<DRVFN> functions;  // the hook table DrvEnableDriver returned
  int users = 0;
};

// The library at Windows path `path`, loaded and enabled on first use; nullptr when it cannot be
// loaded, says it is not a user-mode driver, or DrvEnableDriver fails.
RenderingLibrary* AcquireRenderingLibrary(const std::u16string& path);
// Gives up one use; the last one disables and unloads the library.
void ReleaseRenderingLibrary(RenderingLibrary* library);

}  // namespace vdplatform::gdi
