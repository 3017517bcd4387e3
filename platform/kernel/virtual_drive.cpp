// Windows paths on the virtual drive C:\ and the standard folder layout.
#include "platform/kernel/virtual_drive.h"

#include <system_error>
#include <vector>

#include "platform/base/machine.h"
#include "platform/base/unicode.h"

namespace vdplatform {
namespace fs = std::filesystem;

std::u16string CommonAppDataFolder() {
  // osMajor 6 and above uses the newer layout; anything lower uses the Documents and Settings
  // layout.
  if (Machine().osMajor >= 6) return u"C:\\ProgramData";
  return u"C:\\Documents and Settings\\All Users\\Application Data";
}

std::u16string UserProfileFolder() {
  if (Machine().osMajor >= 6) return u"C:\\Users\\" + Machine().userName;
  return u"C:\\Documents and Settings\\" + Machine().userName;
}

std::u16string UserAppDataFolder() {
  // Built on UserProfileFolder, so it follows the same version switch and the current userName.
  if (Machine().osMajor >= 6) return UserProfileFolder() + u"\\AppData\\Roaming";
  return UserProfileFolder() + u"\\Application Data";
}

namespace {

// Both slash kinds split. Runs of separators and leading or trailing ones give no empty parts:
// "\a//b\" yields a and b.
std::vector<std::u16string> SplitComponents(std::u16string_view path) {
  std::vector<std::u16string> parts;
  std::u16string current;
  for (WCHAR c : path) {
    if (c == u'\\' || c == u'/') {
      if (!current.empty()) parts.push_back(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) parts.push_back(current);
  return parts;
}

// Windows ignores trailing dots and spaces of a component.
std::u16string TrimComponent(std::u16string part) {
  // "." and ".." are kept as they are; "name. " becomes "name" and "a.b." becomes "a.b".
  while (!part.empty() && (part.back() == u'.' || part.back() == u' ') && part != u"." && part != u"..")
    part.pop_back();
  return part;
}

bool HasForbiddenCharacter(std::u16string_view part) {
  for (WCHAR c : part) {
    // Control characters below 0x20 and < > : " | ? * make a part invalid. The colon test also
    // rejects a drive letter appearing after the start.
    if (c < 0x20 || c == u'<' || c == u'>' || c == u':' || c == u'"' || c == u'|' || c == u'?' || c == u'*')
      return true;
  }
  return false;
}

}  // namespace

std::optional<fs::path> HostPath(std::u16string_view windowsPath) {
  const fs::path& root = Machine().root;
  // Only drive C: is mapped, with the letter compared without case. A path with no drive letter,
  // such as "\Windows", is taken as being on C:.
  if (root.empty() || windowsPath.empty()) return std::nullopt;
  std::u16string_view rest = windowsPath;
  if (rest.size() >= 2 && rest[1] == u':') {
    if (WideToUpper(rest[0]) != u'C') return std::nullopt;
    rest.remove_prefix(2);
  } else if (rest.size() >= 2 && (rest[0] == u'\\' || rest[0] == u'/') && (rest[1] == u'\\' || rest[1] == u'/')) {
    return std::nullopt;  // UNC and device paths
  }
  std::vector<std::u16string> resolved;
  for (std::u16string part : SplitComponents(rest)) {
    part = TrimComponent(part);
    if (part.empty() || part == u".") continue;
    if (part == u"..") {
      // A ".." at the top is dropped, so the result never climbs above the root.
      if (!resolved.empty()) resolved.pop_back();
      continue;
    }
    if (HasForbiddenCharacter(part)) return std::nullopt;
    resolved.push_back(part);
  }
  fs::path host = root;
  bool exists = true;
  // Each part is matched against what exists: first the exact name, then a case-insensitive scan
  // of the directory. Once a part is missing, the rest are appended as given, so a path to a file
  // not yet created still maps.
  for (const std::u16string& part : resolved) {
    if (exists) {
      std::error_code error;
      fs::path exact = host / fs::path(Utf16ToUtf8(part));
      // symlink_status lets a dangling link still count as present under its exact name.
      if (fs::exists(fs::symlink_status(exact, error))) {
        host = exact;
        continue;
      }
      bool found = false;
      if (fs::is_directory(host, error)) {
        // When several entries differ only in case, the first one listed wins.
        for (const auto& entry : fs::directory_iterator(host, error)) {
          if (EqualNoCase(Utf8ToUtf16(entry.path().filename().string()), part)) {
            host = entry.path();
            found = true;
            break;
          }
        }
      }
      if (found) continue;
      exists = false;
    }
    host /= fs::path(Utf16ToUtf8(part));
  }
  return host;
}

std::optional<std::u16string> WindowsPath(const fs::path& hostPath) {
  const fs::path& root = Machine().root;
  if (root.empty()) return std::nullopt;
  const fs::path normalRoot = root.lexically_normal();
  // The comparison is purely lexical, so symlinks are not resolved. Example: root/WINDOWS/Temp
  // gives "C:\WINDOWS\Temp", while a path outside the root starts with ".." and is refused.
  const fs::path relative = hostPath.lexically_normal().lexically_relative(normalRoot);
  if (relative.empty() || *relative.begin() == "..") return std::nullopt;
  std::u16string out = u"C:";
  for (const auto& part : relative) {
    if (part == ".") continue;
    out += u"\\";
    out += Utf8ToUtf16(part.string());
  }
  // The root itself gives relative "." and is skipped in the loop; this turns the bare "C:" into
  // "C:\".
  if (out == u"C:") out += u"\\";
  return out;
}

bool CreateRootLayout(const fs::path& root) {
  const fs::path previous = Machine().root;
  // HostPath maps through Machine().root, so the root is swapped in for the duration and restored
  // at the end, on failure too.
  Machine().root = root;
  std::error_code error;
  fs::create_directories(root, error);
  bool ok = !error;
  const std::u16string folders[] = {
      std::u16string(kWindowsFolder),
      std::u16string(kSystemFolder),
      std::u16string(kSpoolFolder),
      std::u16string(kDriverFolder),
      std::u16string(kPrintProcessorFolder),
      std::u16string(kTempFolder),
      std::u16string(kPlatformStateFolder),
      CommonAppDataFolder(),
      UserAppDataFolder(),
  };
  // A failing folder clears `ok` but the remaining folders are still tried. The folder names
  // depend on the profile's current osMajor and userName.
  for (const auto& folder : folders) {
    auto host = HostPath(folder);
    if (!host) {
      ok = false;
      continue;
    }
    // create_directories clears `error` on success, so the check below reflects this folder only.
    fs::create_directories(*host, error);
    if (error) ok = false;
  }
  Machine().root = previous;
  return ok;
}

}  // namespace vdplatform
