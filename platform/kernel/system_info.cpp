// Version records, names, clocks and disk space from the machine profile.
#include "platform/kernel/system_info.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/base/codepage.h"
#include "platform/base/last_error.h"
#include "platform/base/machine.h"
#include "platform/kernel/virtual_drive.h"

namespace vdplatform {
namespace {

// The number in "Service Pack 2" (0 when there is none).
WORD ServicePackMajor(std::u16string_view text) {
  // Only the first run of digits counts. "Service Pack 2" gives 2, "Service Pack 12a" gives 12,
  // and "SP 1 2" gives 1 because the scan stops at the first non-digit after a digit.
  WORD value = 0;
  bool seen = false;
  for (char16_t c : text) {
    if (c >= u'0' && c <= u'9') {
      value = static_cast<WORD>(value * 10 + (c - u'0'));
      seen = true;
    } else if (seen) {
      break;
    }
  }
  return value;
}

// Shared by the wide and narrow records; the caller passes the text already in the record's width.
// The field is zeroed first and at most 127 characters are copied, so the last element stays zero
// and the text is always terminated.
template <typename Record, typename Char>
void FillVersion(Record* info, const std::basic_string<Char>& servicePack) {
  const MachineProfile& machine = Machine();
  info->dwMajorVersion = machine.osMajor;
  info->dwMinorVersion = machine.osMinor;
  info->dwBuildNumber = machine.osBuild;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  std::memset(info->szCSDVersion, 0, sizeof(info->szCSDVersion));
  const size_t count = servicePack.size() < 127 ? servicePack.size() : 127;
  std::memcpy(info->szCSDVersion, servicePack.data(), count * sizeof(Char));
}

// Only called for EX records. The minor service pack, suite mask and reserved byte are always
// zero, and the product type is always workstation.
template <typename Extended>
void FillExtended(Extended* info) {
  info->wServicePackMajor = ServicePackMajor(Machine().servicePack);
  info->wServicePackMinor = 0;
  info->wSuiteMask = 0;
  info->wProductType = VER_NT_WORKSTATION;
  info->wReserved = 0;
}

// The ask-size conventions of the two name calls.
template <typename Char>
BOOL CopyName(const std::basic_string<Char>& name, Char* buffer, LPDWORD size, bool countIncludesNul,
              DWORD shortError) {
  // A null size pointer fails before anything else, since there is nowhere to report the needed
  // size.
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // `needed` counts the NUL: "Anna" needs 5.
  const DWORD needed = static_cast<DWORD>(name.size() + 1);
  // A null buffer fails like a short one. Either way the caller learns the needed size and the
  // buffer is left untouched.
  if (!buffer || *size < needed) {
    *size = needed;
    SetLastError(shortError);
    return FALSE;
  }
  std::memcpy(buffer, name.data(), name.size() * sizeof(Char));
  buffer[name.size()] = 0;
  *size = countIncludesNul ? needed : needed - 1;
  return TRUE;
}

// tm_year counts from 1900 and tm_mon from 0, so both are shifted. tm_wday already counts from
// Sunday as 0, as wDayOfWeek does.
void FromTm(const std::tm& tm, int milliseconds, SYSTEMTIME* time) {
  time->wYear = static_cast<WORD>(tm.tm_year + 1900);
  time->wMonth = static_cast<WORD>(tm.tm_mon + 1);
  time->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  time->wDay = static_cast<WORD>(tm.tm_mday);
  time->wHour = static_cast<WORD>(tm.tm_hour);
  time->wMinute = static_cast<WORD>(tm.tm_min);
  time->wSecond = static_cast<WORD>(tm.tm_sec);
  time->wMilliseconds = static_cast<WORD>(milliseconds);
}

void HostTime(SYSTEMTIME* time, bool local) {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // The millisecond part comes from the same `now` as the seconds, so all fields describe one
  // instant.
  const auto milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  if (local) {
    // The _r variants fill the caller's tm rather than shared static storage.
    localtime_r(&seconds, &tm);
  } else {
    gmtime_r(&seconds, &tm);
  }
  FromTm(tm, static_cast<int>(milliseconds), time);
}

// Captured when this file's statics are initialised; GetTickCount counts from here on the
// monotonic clock, so host clock changes do not move it.
const auto processStart = std::chrono::steady_clock::now();

bool IsDriveC(const WCHAR* path) {
  // Otherwise the path must map through HostPath. That rejects other drive letters, paths starting
  // with two separators, forbidden characters and an unset root.
  if (!path || !path[0]) return true;  // the current drive
  return HostPath(path).has_value();
}

// 512 × 8 gives clusters of 4096 bytes.
constexpr DWORD kBytesPerSector = 512;
constexpr DWORD kSectorsPerCluster = 8;

}  // namespace
}  // namespace vdplatform

using vdplatform::Machine;

BOOL GetVersionExW(LPOSVERSIONINFOW info) {
  // The size is checked before any field is written, so a rejected record stays as it was.
  if (!info ||
      (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW) && info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXW))) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  vdplatform::FillVersion(info, Machine().servicePack);
  // Only the EX size gets the extended fields, so memory after a plain record is never written.
  if (info->dwOSVersionInfoSize == sizeof(OSVERSIONINFOEXW)) {
    vdplatform::FillExtended(reinterpret_cast<LPOSVERSIONINFOEXW>(info));
  }
  return TRUE;
}

BOOL GetVersionExA(LPOSVERSIONINFOA info) {
  if (!info ||
      (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA) && info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXA))) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // The service pack is converted to multibyte first, so FillVersion copies narrow characters into
  // the narrow record.
  vdplatform::FillVersion(info, vdplatform::WideToMultiByte(Machine().servicePack));
  if (info->dwOSVersionInfoSize == sizeof(OSVERSIONINFOEXA)) {
    vdplatform::FillExtended(reinterpret_cast<LPOSVERSIONINFOEXA>(info));
  }
  return TRUE;
}

DWORD GetVersion() {
  const auto& machine = Machine();
  // Example: 6.0 build 6002 gives (6002 << 16) | (0 << 8) | 6 = 0x17720006. Masking the build to
  // 15 bits keeps the top bit clear.
  return ((machine.osBuild & 0x7FFF) << 16) | ((machine.osMinor & 0xFF) << 8) | (machine.osMajor & 0xFF);
}

BOOL GetUserNameW(LPWSTR buffer, LPDWORD size) {
  return vdplatform::CopyName(Machine().userName, buffer, size, true, ERROR_INSUFFICIENT_BUFFER);
}

BOOL GetUserNameA(LPSTR buffer, LPDWORD size) {
  return vdplatform::CopyName(vdplatform::WideToMultiByte(Machine().userName), buffer, size, true,
                              ERROR_INSUFFICIENT_BUFFER);
}

BOOL GetComputerNameW(LPWSTR buffer, LPDWORD size) {
  return vdplatform::CopyName(Machine().computerName, buffer, size, false, ERROR_BUFFER_OVERFLOW);
}

BOOL GetComputerNameA(LPSTR buffer, LPDWORD size) {
  return vdplatform::CopyName(vdplatform::WideToMultiByte(Machine().computerName), buffer, size, false,
                              ERROR_BUFFER_OVERFLOW);
}

void GetLocalTime(LPSYSTEMTIME time) {
  if (!time) return;
  // The profile is read on every call, so switching fixedTime takes effect immediately.
  if (Machine().fixedTime) {
    *time = Machine().localTime;
  } else {
    vdplatform::HostTime(time, true);
  }
}

void GetSystemTime(LPSYSTEMTIME time) {
  if (!time) return;
  if (Machine().fixedTime) {
    *time = Machine().localTime;
  } else {
    vdplatform::HostTime(time, false);
  }
}

DWORD GetTickCount() {
  const auto elapsed = std::chrono::steady_clock::now() - vdplatform::processStart;
  // The cast drops bits above 32, so the count wraps after about 49.7 days.
  return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

// Example: 3 GiB free is 3221225472 / 4096 = 786432 clusters. 40000 GiB is 10485760000 clusters,
// above the DWORD range, so it is capped at 0xFFFFFFFF. Each output pointer may be null.
BOOL GetDiskFreeSpaceW(LPCWSTR rootPath, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector, LPDWORD freeClusters,
                       LPDWORD totalClusters) {
  if (!vdplatform::IsDriveC(rootPath)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  constexpr ULONGLONG clusterBytes = vdplatform::kBytesPerSector * vdplatform::kSectorsPerCluster;
  auto clusters = [](ULONGLONG bytes) {
    const ULONGLONG count = bytes / clusterBytes;
    return static_cast<DWORD>(count > 0xFFFFFFFFull ? 0xFFFFFFFFull : count);
  };
  if (sectorsPerCluster) *sectorsPerCluster = vdplatform::kSectorsPerCluster;
  if (bytesPerSector) *bytesPerSector = vdplatform::kBytesPerSector;
  if (freeClusters) *freeClusters = clusters(Machine().freeDiskBytes);
  if (totalClusters) *totalClusters = clusters(Machine().totalDiskBytes);
  return TRUE;
}

BOOL GetDiskFreeSpaceExW(LPCWSTR directory, PULARGE_INTEGER freeBytesAvailable, PULARGE_INTEGER totalBytes,
                         PULARGE_INTEGER totalFreeBytes) {
  if (!vdplatform::IsDriveC(directory)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  // Both the bytes available to the caller and the total free bytes report the same freeDiskBytes.
  if (freeBytesAvailable) freeBytesAvailable->QuadPart = Machine().freeDiskBytes;
  if (totalBytes) totalBytes->QuadPart = Machine().totalDiskBytes;
  if (totalFreeBytes) totalFreeBytes->QuadPart = Machine().freeDiskBytes;
  return TRUE;
}
