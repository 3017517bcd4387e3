// Folder names from virtual_drive.h with the Windows buffer-size conventions.
#include "platform/kernel/folders.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/base/codepage.h"
#include "platform/base/last_error.h"
#include "platform/kernel/virtual_drive.h"

namespace vdplatform {
namespace {

// Returns the length without the NUL after copying, or, when `buffer` is null or too small, the
// length plus one with nothing written. For a 10-character folder, `size` 10 gives 11, and `size`
// 11 writes 10 characters and the NUL and gives 10.
template <typename Char>
UINT CopyFolder(const std::basic_string<Char>& text, Char* buffer, UINT size) {
  if (!buffer || size <= text.size()) return static_cast<UINT>(text.size() + 1);
  std::memcpy(buffer, text.data(), text.size() * sizeof(Char));
  buffer[text.size()] = 0;
  return static_cast<UINT>(text.size());
}

}  // namespace
}  // namespace vdplatform

using vdplatform::CopyFolder;

UINT GetSystemDirectoryW(LPWSTR buffer, UINT size) {
  return CopyFolder(std::u16string(vdplatform::kSystemFolder), buffer, size);
}

UINT GetSystemDirectoryA(LPSTR buffer, UINT size) {
  // The size rule counts bytes of the converted string, so a folder whose characters take several
  // bytes each needs more than its character count.
  return CopyFolder(vdplatform::WideToMultiByte(vdplatform::kSystemFolder), buffer, size);
}

UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size) {
  return CopyFolder(std::u16string(vdplatform::kWindowsFolder), buffer, size);
}

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size) {
  return CopyFolder(vdplatform::WideToMultiByte(vdplatform::kWindowsFolder), buffer, size);
}

DWORD GetTempPathW(DWORD size, LPWSTR buffer) {
  // The backslash is appended before sizing, so it is counted in both the copied text and the size
  // reported.
  return CopyFolder(std::u16string(vdplatform::kTempFolder) + u"\\", buffer, size);
}

HRESULT SHGetFolderPathW(HWND, int folder, HANDLE, DWORD, LPWSTR path) {
  if (!path) return E_INVALIDARG;
  std::u16string windowsPath;
  // The create flag is masked off to pick the folder, so 0x801A selects CSIDL_APPDATA and also
  // asks for creation.
  switch (folder & ~CSIDL_FLAG_CREATE) {
    case CSIDL_APPDATA:
      windowsPath = vdplatform::UserAppDataFolder();
      break;
    case CSIDL_COMMON_APPDATA:
      windowsPath = vdplatform::CommonAppDataFolder();
      break;
    case CSIDL_PROFILE:
      windowsPath = vdplatform::UserProfileFolder();
      break;
    case CSIDL_WINDOWS:
      windowsPath = vdplatform::kWindowsFolder;
      break;
    case CSIDL_SYSTEM:
      windowsPath = vdplatform::kSystemFolder;
      break;
    default:
      path[0] = 0;
      return E_INVALIDARG;
  }
  // Staying below MAX_PATH lets the text and its NUL fit in the MAX_PATH characters the caller
  // provides.
  if (windowsPath.size() >= MAX_PATH) return E_FAIL;
  if (folder & CSIDL_FLAG_CREATE) {
    // Creation works on the host path that the virtual-drive folder maps to. A folder with no
    // mapping, or a failed create_directories, gives E_FAIL and leaves `path` unwritten.
    const auto host = vdplatform::HostPath(windowsPath);
    std::error_code error;
    if (!host) return E_FAIL;
    std::filesystem::create_directories(*host, error);
    if (error) return E_FAIL;
  }
  std::memcpy(path, windowsPath.data(), windowsPath.size() * sizeof(WCHAR));
  path[windowsPath.size()] = 0;
  return S_OK;
}
