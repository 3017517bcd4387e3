// The virtual drive: Windows paths (C:\..., either slash) mapped onto a host folder, the root,
// with case-insensitive lookup of every existing component. It also fixes where the standard
// folders of the simulated system live, so every module agrees on them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/types.h"

namespace vdplatform {

// Standard folders, as Windows paths without a trailing backslash.
inline constexpr std::u16string_view kWindowsFolder = u"C:\\WINDOWS";
inline constexpr std::u16string_view kSystemFolder = u"C:\\WINDOWS\\system32";
inline constexpr std::u16string_view kSpoolFolder = u"C:\\WINDOWS\\system32\\spool";
// Where the spooler installs the driver files of this environment (the printer driver
// directory the renderer and the settings library are loaded from).
inline constexpr std::u16string_view kDriverFolder = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3";
inline constexpr std::u16string_view kPrintProcessorFolder = u"C:\\WINDOWS\\system32\\spool\\prtprocs\\w32x86";
inline constexpr std::u16string_view kTempFolder = u"C:\\WINDOWS\\Temp";
// Where the platform keeps its own persistent state (registry hives, spooler database).
inline constexpr std::u16string_view kPlatformStateFolder = u"C:\\WINDOWS\\vdplatform";

// Profile folders depend on the OS version of the machine profile (below 6: "Documents and
// Settings"; 6 and above: "ProgramData" and "Users").
VD_PLATFORM_API std::u16string CommonAppDataFolder();
VD_PLATFORM_API std::u16string UserProfileFolder();
VD_PLATFORM_API std::u16string UserAppDataFolder();

// Maps a Windows path to the host path under the machine's root. Existing components are
// matched case-insensitively; missing ones are kept as written. "." and ".." are resolved and
// cannot climb above C:\. Relative paths are taken from C:\. Other drives, UNC paths, device
// names and an unset root give nullopt.
VD_PLATFORM_API std::optional<std::filesystem::path> HostPath(std::u16string_view windowsPath);
inline std::optional<std::filesystem::path> HostPath(const WCHAR* windowsPath) {
  return windowsPath ? HostPath(std::u16string_view(windowsPath)) : std::nullopt;
}

// The Windows path of a host path under the root (nullopt when outside it).
VD_PLATFORM_API std::optional<std::u16string> WindowsPath(const std::filesystem::path& hostPath);

// Creates the standard folders under `root` (idempotent).
VD_PLATFORM_API bool CreateRootLayout(const std::filesystem::path& root);

}  // namespace vdplatform
