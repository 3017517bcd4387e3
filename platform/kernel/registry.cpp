// The registry calls over two persisted hives. An open key is a handle record naming its hive
// and path; every call resolves the path again, so a handle survives a reload of the hive from
// its file and a key deleted under an open handle reports ERROR_KEY_DELETED.
#include "platform/kernel/registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/base/machine.h"
#include "platform/kernel/access_token.h"
#include "platform/base/unicode.h"
#include "platform/kernel/registry_hive.h"
#include "platform/kernel/shared_file.h"
#include "platform/kernel/virtual_drive.h"

namespace {
namespace fs = std::filesystem;
using vdplatform::RegistryKey;
using vdplatform::RegistryValue;

// The enum values index both hives[] and kHiveFileNames. kMachine backs HKLM, HKCR and HKCC;
// kUsers backs HKU and HKCU.
enum class HiveId { kMachine = 0, kUsers = 1 };
constexpr size_t kHiveCount = 2;
// File names inside the platform state folder, in HiveId order.
constexpr std::u16string_view kHiveFileNames[kHiveCount] = {u"registry-machine.hive", u"registry-users.hive"};

// Rights that change a key; refused on the machine hive to users without administrator rights.
constexpr REGSAM kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | 0x00010000 /* DELETE */ |
                                0x00040000 /* WRITE_DAC */ | 0x00080000 /* WRITE_OWNER */;

// An HKEY other than the predefined ones is the address of one heap OpenKey. Only the hive, path
// and granted rights are stored, never a RegistryKey pointer, so the key is looked up again on
// every call.
struct OpenKey {
  HiveId hive;
  std::vector<std::u16string> path;  // components below the hive root
  // Rights already expanded by GrantedAccess; CheckAccess tests them bit by bit.
  REGSAM access;
};

// What a file on disk looked like when we last read or wrote it.
struct FileStamp {
  // When stat fails only exists is false and every other field stays zero, so two missing files
  // compare equal.
  bool exists = false;
  ino_t inode = 0;
  off_t size = 0;
  struct timespec modified = {};
  // Every field takes part, nanoseconds included. A file replaced by a rename gets a new inode, so
  // it reads as changed even when its size and time are the same.
  bool operator==(const FileStamp& o) const {
    return exists == o.exists && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec;
  }
};

// A null root means the hive must be read from its file before use. stamp records the file as it
// was at the last read or save.
struct Hive {
  std::unique_ptr<RegistryKey> root;
  FileStamp stamp;
  // The file exists but could not be read, or is damaged and could not be set aside: it is
  // left as it is and every change of the hive is refused.
  bool frozen = false;
  // The file whose damage was last reported, so a file left as it is is reported once.
  FileStamp reportedStamp;
};

// With no machine root there is no state folder. Hives then live in memory only, and Save succeeds
// without writing anything.
std::optional<fs::path> StateFolder() {
  if (vdplatform::Machine().root.empty()) return std::nullopt;
  return vdplatform::HostPath(vdplatform::kPlatformStateFolder);
}

// The registry's lock: a mutex for this process's threads and, while it is held, the root's
// inter-process lock, so each call's read-modify-write of a hive file is whole.
class RegistryMutex {
 public:
  // The process mutex is taken first, so only one thread at a time holds the inter-process lock.
  // With no state folder only the mutex is used.
  void lock() {
    mutex_.lock();
    if (auto folder = StateFolder()) fileLock_ = vdplatform::SharedFileLock(*folder / "registry");
  }
  // Releases in the reverse order of lock, so the file lock is never held without the mutex.
  void unlock() {
    fileLock_.Release();
    mutex_.unlock();
  }

 private:
  std::mutex mutex_;
  vdplatform::SharedFileLock fileLock_;
};

// The single process-wide registry state. loadedRoot detects a change of Machine().root. handles
// holds every live OpenKey, so an HKEY can be checked before it is dereferenced.
struct Registry {
  RegistryMutex mutex;
  fs::path loadedRoot;
  Hive hives[kHiveCount];
  std::unordered_set<OpenKey*> handles;
};

// Every exported call reaches the state through here and holds its mutex for the whole call.
Registry& State() {
  static Registry* registry = new Registry;  // outlives every static that might close a key
  return *registry;
}

// Gives nullopt exactly when StateFolder does, and that is what makes a hive memory-only.
std::optional<fs::path> HiveFile(HiveId hive) {
  auto folder = StateFolder();
  if (!folder) return std::nullopt;
  return *folder / fs::path(vdplatform::Utf16ToUtf8(kHiveFileNames[static_cast<size_t>(hive)]));
}

FileStamp StampOf(const fs::path& file) {
  FileStamp stamp;
  struct stat info;
  if (::stat(file.c_str(), &info) != 0) return stamp;
  stamp.exists = true;
  stamp.inode = info.st_ino;
  stamp.size = info.st_size;
  stamp.modified = info.st_mtim;
  return stamp;
}

// Reads a hive file into `hive`. A damaged file is recovered (what precedes the damage), the
// original kept beside it and the recovered hive written back; what was found is reported once.
void ReadHive(Hive& hive, const fs::path& file) {
  // Cleared first, so a file that has become readable again lifts an earlier freeze.
  hive.frozen = false;
  const vdplatform::SharedFileRead read = vdplatform::ReadSharedFile(file);
  const std::string name = file.string();
  // The root stays null, so the end of this function supplies an empty key: reads see an empty
  // hive, and Save refuses every change.
  if (read.outcome == vdplatform::SharedFileRead::Outcome::kUnreadable) {
    hive.frozen = true;
    // The report is repeated only when the file's stamp differs from the one last reported, so
    // reloading the same unreadable file stays quiet.
    if (!(StampOf(file) == hive.reportedStamp)) {
      hive.reportedStamp = StampOf(file);
      vdplatform::ReportStoreDamage({file, "cannot read the registry hive " + name + " (" + read.reason +
                                               "); it is left as it is and not changed"});
    }
  } else if (read.outcome == vdplatform::SharedFileRead::Outcome::kRead) {
    const std::span<const BYTE> bytes(reinterpret_cast<const BYTE*>(read.bytes.data()), read.bytes.size());
    // Gives the keys read before any damage, plus a whole flag telling whether the entire file was
    // sound.
    vdplatform::RecoveredHive recovered = vdplatform::RecoverHive(bytes);
    hive.root = std::move(recovered.root);
    // The damaged original is set aside before the recovered tree is written over it. The hive is
    // usable only if both steps succeed; otherwise it stays frozen with the recovered tree in
    // memory.
    if (!recovered.whole) {
      const std::optional<fs::path> kept = vdplatform::KeepDamagedFile(file);
      const std::vector<BYTE> sound = vdplatform::SerializeHive(*hive.root);
      if (kept && vdplatform::ReplaceFileAtomically(
                      file, std::string_view(reinterpret_cast<const char*>(sound.data()), sound.size()))) {
        vdplatform::ReportStoreDamage({file, "the registry hive " + name +
                                                 " was damaged: the keys in front of the damage are recovered; the "
                                                 "original is kept as " +
                                                 kept->string()});
      } else {
        hive.frozen = true;
        if (!(StampOf(file) == hive.reportedStamp)) {
          hive.reportedStamp = StampOf(file);
          vdplatform::ReportStoreDamage({file, "the registry hive " + name +
                                                   " is damaged and could not be set aside; it is left as it is and "
                                                   "not changed"});
        }
      }
    }
  }
  // Any other outcome also leaves root null, and the hive starts as an empty key.
  if (!hive.root) hive.root = std::make_unique<RegistryKey>();
  // Stamped after a possible rewrite of the recovered file, so the next Load does not read that
  // rewrite again.
  hive.stamp = StampOf(file);
}

// Loads (or reloads) a hive when the root changed, it was never loaded or its file changed.
Hive& Load(Registry& registry, HiveId id) {
  const fs::path& root = vdplatform::Machine().root;
  // A new root discards every hive and stamp. Open handles keep only paths, so they resolve
  // against the new root's hives.
  if (root != registry.loadedRoot) {
    for (Hive& hive : registry.hives) hive = Hive{};
    registry.loadedRoot = root;
  }
  Hive& hive = registry.hives[static_cast<size_t>(id)];
  std::optional<fs::path> file = HiveFile(id);
  // Memory-only mode: the tree is kept across calls and is never reread.
  if (!file) {
    if (!hive.root) hive.root = std::make_unique<RegistryKey>();
    return hive;
  }
  FileStamp stamp = StampOf(*file);
  // An unchanged file reuses the parsed tree. Any change in the stamp causes a full reread, which
  // is why handles store paths rather than pointers.
  if (hive.root && stamp == hive.stamp) return hive;
  // Nulled before reading, so an unreadable file ends with an empty root instead of keeping the
  // old tree.
  hive.root = nullptr;
  ReadHive(hive, *file);
  return hive;
}

// Writes a hive through a temporary file and a rename, so a reader never sees half a file.
// On failure the hive is dropped, so the next call reloads what the file still holds.
LONG Save(Registry& registry, HiveId id) {
  Hive& hive = registry.hives[static_cast<size_t>(id)];
  std::optional<fs::path> file = HiveFile(id);
  if (!file) return ERROR_SUCCESS;  // memory only
  // A frozen hive refuses the save, and the in-memory change just made is thrown away.
  if (hive.frozen) {
    hive.root = nullptr;  // the change is dropped: the next call reads the file again
    return ERROR_WRITE_FAULT;
  }
  // Every change serialises and rewrites the whole hive.
  std::vector<BYTE> bytes = vdplatform::SerializeHive(*hive.root);
  std::error_code error;
  // The error is ignored here; a folder that cannot be created shows up as a failed replace below.
  fs::create_directories(file->parent_path(), error);
  if (!vdplatform::ReplaceFileAtomically(*file,
                                         std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
    // With root null, the next Load rereads the file even though its stamp is unchanged, so the
    // change that failed to save is discarded.
    hive.root = nullptr;
    return ERROR_WRITE_FAULT;
  }
  // Stamped after our own write, so the next call does not reload what was just written.
  hive.stamp = StampOf(*file);
  return ERROR_SUCCESS;
}

// Empty components are dropped, so "\\A\\\\B\\" gives {"A","B"}. An empty path gives no
// components, which means the key itself.
std::vector<std::u16string> SplitKeyPath(std::u16string_view path) {
  std::vector<std::u16string> parts;
  std::u16string current;
  for (WCHAR c : path) {
    if (c == u'\\') {
      if (!current.empty()) parts.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) parts.push_back(std::move(current));
  return parts;
}

// HKCU is the subkey of the users hive named by Machine().userName, and HKCR and HKCC are fixed
// paths in the machine hive. All get KEY_ALL_ACCESS, but writes to the machine hive still go
// through MayWrite.
std::optional<OpenKey> PredefinedKey(HKEY key) {
  if (key == HKEY_LOCAL_MACHINE) return OpenKey{HiveId::kMachine, {}, KEY_ALL_ACCESS};
  if (key == HKEY_USERS) return OpenKey{HiveId::kUsers, {}, KEY_ALL_ACCESS};
  if (key == HKEY_CURRENT_USER) return OpenKey{HiveId::kUsers, {vdplatform::Machine().userName}, KEY_ALL_ACCESS};
  if (key == HKEY_CLASSES_ROOT) return OpenKey{HiveId::kMachine, {u"SOFTWARE", u"Classes"}, KEY_ALL_ACCESS};
  if (key == HKEY_CURRENT_CONFIG)
    return OpenKey{
        HiveId::kMachine, {u"SYSTEM", u"CurrentControlSet", u"Hardware Profiles", u"Current"}, KEY_ALL_ACCESS};
  return std::nullopt;
}

bool IsPredefined(HKEY key) { return PredefinedKey(key).has_value(); }

// The key a handle stands for, with the error a call on it reports.
struct Resolved {
  LONG error = ERROR_SUCCESS;
  OpenKey open;
  RegistryKey* key = nullptr;
};

// Predefined values are checked first. Any other HKEY must be in the handle set before it is read,
// so a closed or unknown handle gives ERROR_INVALID_HANDLE. The hive may be reloaded here, and the
// path is then walked from its root.
Resolved Resolve(Registry& registry, HKEY handle) {
  Resolved result;
  if (std::optional<OpenKey> predefined = PredefinedKey(handle)) {
    result.open = *predefined;
  } else if (registry.handles.count(reinterpret_cast<OpenKey*>(handle)) != 0) {
    result.open = *reinterpret_cast<OpenKey*>(handle);
  } else {
    result.error = ERROR_INVALID_HANDLE;
    return result;
  }
  RegistryKey* key = Load(registry, result.open.hive).root.get();
  const bool predefined = IsPredefined(handle);
  for (const std::u16string& part : result.open.path) {
    RegistryKey* next = key->FindSubkey(part);
    // The keys behind the predefined handles always exist.
    if (next == nullptr && predefined) next = key->AddSubkey(part);
    // A missing component under a handle from RegOpenKeyEx or RegCreateKeyEx means the key was
    // removed after it was opened.
    if (next == nullptr) {
      result.error = ERROR_KEY_DELETED;
      return result;
    }
    key = next;
  }
  result.key = key;
  return result;
}

// The users hive can always be written; the machine hive only by an administrator, which is
// checked again on each call.
bool MayWrite(HiveId hive) { return hive != HiveId::kMachine || vdplatform::CallerIsAdministrator(); }

// The generic bits and MAXIMUM_ALLOWED are stripped and replaced by the key rights they stand for.
// For example, GENERIC_READ | KEY_SET_VALUE becomes KEY_READ | KEY_SET_VALUE.
REGSAM GrantedAccess(REGSAM wanted) {
  REGSAM granted = wanted & ~(0xF0000000u | 0x02000000u);
  if (wanted & 0x80000000u) granted |= KEY_READ;                        // GENERIC_READ
  if (wanted & 0x40000000u) granted |= KEY_WRITE;                       // GENERIC_WRITE
  if (wanted & 0x20000000u) granted |= KEY_EXECUTE;                     // GENERIC_EXECUTE
  if (wanted & (0x10000000u | 0x02000000u)) granted |= KEY_ALL_ACCESS;  // GENERIC_ALL, MAXIMUM_ALLOWED
  return granted;
}

// The new handle's path is the parent's path followed by the relative parts. It is registered in
// handles and owned there until RegCloseKey deletes it.
LONG NewHandle(Registry& registry, const OpenKey& parent, const std::vector<std::u16string>& relative, REGSAM access,
               PHKEY result) {
  auto* open = new (std::nothrow) OpenKey{parent.hive, parent.path, access};
  if (open == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  open->path.insert(open->path.end(), relative.begin(), relative.end());
  registry.handles.insert(open);
  *result = reinterpret_cast<HKEY>(open);
  return ERROR_SUCCESS;
}

std::u16string_view NameOf(LPCWSTR name) { return vdplatform::WideView(name); }

// All the needed bits must have been granted when the handle was opened. Rights that change a key
// also need MayWrite at the time of the call.
LONG CheckAccess(const Resolved& resolved, REGSAM needed) {
  if ((resolved.open.access & needed) != needed) return ERROR_ACCESS_DENIED;
  if ((needed & kWriteRights) && !MayWrite(resolved.open.hive)) return ERROR_ACCESS_DENIED;
  return ERROR_SUCCESS;
}

void Touch(RegistryKey* key) { key->lastWrite = vdplatform::CurrentFileTimeTicks(); }

// Splits the 64-bit tick count into FILETIME's low and high halves. A null output is skipped.
void FillFileTime(PFILETIME out, ULONGLONG ticks) {
  if (out == nullptr) return;
  out->dwLowDateTime = static_cast<DWORD>(ticks);
  out->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
}

// Copies a name into a caller's buffer of `*chars` characters (terminator included);
// ERROR_MORE_DATA when it does not fit, otherwise *chars = its length.
LONG CopyName(const std::u16string& name, LPWSTR buffer, LPDWORD chars) {
  if (chars == nullptr || buffer == nullptr) return ERROR_INVALID_PARAMETER;
  // For example, "Run" with *chars 3 gives ERROR_MORE_DATA because it needs 4 including the NUL,
  // and *chars is left unchanged. With 4 it is copied and *chars becomes 3.
  if (name.size() + 1 > *chars) return ERROR_MORE_DATA;
  std::memcpy(buffer, name.data(), name.size() * sizeof(WCHAR));
  buffer[name.size()] = 0;
  *chars = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// The ask-size-then-read protocol for value data.
LONG CopyData(const std::vector<BYTE>& data, LPBYTE buffer, LPDWORD size) {
  if (size == nullptr) return buffer == nullptr ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
  const DWORD room = *size;
  *size = static_cast<DWORD>(data.size());
  if (buffer == nullptr) return ERROR_SUCCESS;
  if (data.size() > room) return ERROR_MORE_DATA;
  if (!data.empty()) std::memcpy(buffer, data.data(), data.size());
  return ERROR_SUCCESS;
}

}  // namespace

LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM access, PHKEY result) {
  // The result is cleared first, so every failure leaves the caller's handle null.
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  Registry& registry = State();
  std::lock_guard lock(registry.mutex);
  Resolved parent = Resolve(registry, key);
  if (parent.error != ERROR_SUCCESS) return parent.error;
  std::vector<std::u16string> parts = SplitKeyPath(NameOf(subKey));
  RegistryKey* target = parent.key;
  // Opening never creates keys: every component must already exist.
  for (const std::u16string& part : parts) {
    target = target->FindSubkey(part);
    if (target == nullptr) return ERROR_FILE_NOT_FOUND;
  }
  const REGSAM granted = GrantedAccess(access);
  // Asking for rights that change a key is refused at open time on the machine hive for
  // non-administrators, even though opening itself writes nothing.
  if ((granted & kWriteRights) && !MayWrite(parent.open.hive)) return ERROR_ACCESS_DENIED;
  return NewHandle(registry, parent.open, parts, granted, result);
}

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD options, REGSAM access, LPSECURITY_ATTRIBUTES,
                     PHKEY result, LPDWORD disposition) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  // Only REG_OPTION_VOLATILE is accepted; any other option bit is rejected.
  if (options & ~REG_OPTION_VOLATILE) return ERROR_INVALID_PARAMETER;
  Registry& registry = State();
  std::lock_guard lock(registry.mutex);
  Resolved parent = Resolve(registry, key);
  if (parent.error != ERROR_SUCCESS) return parent.error;
  std::vector<std::u16string> parts = SplitKeyPath(NameOf(subKey));
  const REGSAM granted = GrantedAccess(access);
  if ((granted & kWriteRights) && !MayWrite(parent.open.hive)) return ERROR_ACCESS_DENIED;

  // Find how much exists, then check before changing anything.
  RegistryKey* target = parent.key;
  size_t existing = 0;
  // Walks the part of the path that already exists, so every check below runs before any key is
  // added.
  while (existing < parts.size()) {
    RegistryKey* next = target->FindSubkey(parts[existing]);
    if (next == nullptr) break;
    target = next;
    ++existing;
  }
  const bool creating = existing < parts.size();
  if (creating) {
    // Creating a key needs write permission on the hive even when the caller asked only for read
    // rights.
    if (!MayWrite(parent.open.hive)) return ERROR_ACCESS_DENIED;
    // Only the deepest existing key is checked: under a volatile key, new keys must be volatile
    // too.
    if (target->isVolatile && !(options & REG_OPTION_VOLATILE)) return ERROR_CHILD_MUST_BE_VOLATILE;
    // The depth counts the handle's own path plus the new parts, in components.
    if (parent.open.path.size() + parts.size() > vdplatform::kMaxHiveDepth) return ERROR_INVALID_PARAMETER;
    // Each new key gets the same volatile flag, and each parent's last-write time is updated as a
    // child is added.
    for (size_t i = existing; i < parts.size(); ++i) {
      Touch(target);
      target = target->AddSubkey(parts[i]);
      target->isVolatile = (options & REG_OPTION_VOLATILE) != 0;
    }
    // If the save fails, no handle is returned, and Save has dropped the tree, so the keys just
    // added are gone.
    if (LONG saved = Save(registry, parent.open.hive); saved != ERROR_SUCCESS) return saved;
  }
  if (disposition != nullptr) *disposition = creating ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return NewHandle(registry, parent.open, parts, granted, result);
}

LONG RegCloseKey(HKEY key) {
  Registry& registry = State();
  std::lock_guard lock(registry.mutex);
  // Closing a predefined key succeeds and changes nothing.
  if (IsPredefined(key)) return ERROR_SUCCESS;
  auto it = registry.handles.find(reinterpret_cast<OpenKey*>(key));
  if (it == registry.handles.end()) return ERROR_INVALID_HANDLE;
  // Frees the OpenKey and removes it from the set, so later calls with this value fail the
  // membership check.
  delete *it;
  registry.handles.erase(it);
  return ERROR_SUCCESS;
}

LONG RegFlushKey(HKEY key) {
  Registry& registry = State();
  std::lock_guard lock(registry.mutex);
  Resolved resolved = Resolve(registry, key);
  if (resolved.error != ERROR_SUCCESS) return resolved.error;
  // Rewrites the whole hive whether or not anything changed; no access right is checked.
  return Save(registry, resolved.open.hive);
}

LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  if (data != nullptr && dataSize == nullptr) return ERROR_INVALID_PARAMETER;
  Registry& registry = State();
  std::lock_guard lock(registry.mutex);
  Resolved resolved = Resolve(registry, key);
  if (resolved.error != ERROR_SUCCESS) return resolved.error;
  if (LONG denied = CheckAccess(resolved, KEY_QUERY_VALUE); denied != ERROR_SUCCESS) return denied;
  const RegistryValue* value = resolved.key->FindValue(NameOf(valueName));
  if (value == nullptr) return ERROR_FILE_NOT_FOUND;
  // The type is written before the data is copied, so it is reported even when the result is
  // ERROR_MORE_DATA.
  if (type != nullptr) *type = value->type;
  return CopyData(value->data, data, dataSize);
}

LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
  if (data == nullptr && dataSize != 0) return ERROR_INVALID_PARAMETER;
  Registry& registry = State();
  std::lock_guard lock(registry.mutex);
  Resolved resolved = Resolve(registry, key);
  if (resolved.error != ERROR_SUCCESS) return resolved.error;
  if (LONG denied = CheckAccess(resolved, KEY_SET_VALUE); denied != ERROR_SUCCESS) return denied;
  // A null data pointer stores an empty value; size 0 with null data was allowed by the check
  // above.
  resolved.key->SetValue(NameOf(valueName), type, std::span<const BYTE>(data, data ? dataSize : 0));
  Touch(resolved.key);
  // If the save fails, the new value is lost along with the rest of the unsaved tree.
  return Save(registry, resolved.open.hive);
}

LONG RegDeleteValueW(HKEY key, LPCWSTR valueName) {
  Registry& registry = State();
  std::lock_guard lock(registry.mutex);
  Resolved resolved = Resolve(registry, key);
  if (resolved.error != ERROR_SUCCESS) return resolved.error;
  if (LONG denied = CheckAccess(resolved, KEY_SET_VALUE); denied != ERROR_SUCCESS) return denied;
  // A value that does not exist gives ERROR_FILE_NOT_FOUND, and the file is not rewritten.
  if (!resolved.key->RemoveValue(NameOf(valueName))) return ERROR_FILE_NOT_FOUND;
  Touch(resolved.key);
  return Save(registry, resolved.open.hive);
}

LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
  if (subKey == nullptr) return ERROR_INVALID_PARAMETER;
  Registry& registry = State();
  std::lock_guard lock(registry.mutex);
  Resolved resolved = Resolve(registry, key);
  if (resolved.error != ERROR_SUCCESS) return resolved.error;
  std::vector<std::u16string> parts = SplitKeyPath(NameOf(subKey));
  // An empty name deletes the key the handle stands for.
  std::vector<std::u16string> full = resolved.open.path;
  full.insert(full.end(), parts.begin(), parts.end());
  // Deleting a hive root, or a predefined key through its own handle with an empty name, is
  // refused. A handle from an open or create call with an empty name deletes its own key.
  if (full.empty() || (parts.empty() && IsPredefined(key))) return ERROR_ACCESS_DENIED;
  // Resolve has already loaded this hive, so its root can be walked directly along the full path.
  RegistryKey* parent = registry.hives[static_cast<size_t>(resolved.open.hive)].root.get();
  for (size_t i = 0; i + 1 < full.size(); ++i) {
    parent = parent->FindSubkey(full[i]);
    if (parent == nullptr) return ERROR_FILE_NOT_FOUND;
  }
  RegistryKey* target = parent->FindSubkey(full.back());
  if (target == nullptr) return ERROR_FILE_NOT_FOUND;
  // Only MayWrite is checked here; the handle's granted rights are not.
  if (!MayWrite(resolved.open.hive)) return ERROR_ACCESS_DENIED;
  // A key that still has subkeys is refused; only a leaf key can be deleted.
  if (!target->subkeys.empty()) return ERROR_ACCESS_DENIED;
  parent->RemoveSubkey(full.back());
  Touch(parent);
  return Save(registry, resolved.open.hive);
}

LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD valueNameChars, LPDWORD, LPDWORD type, LPBYTE data,
                   LPDWORD dataSize) {
  if (data != nullptr && dataSize == nullptr) return ERROR_INVALID_PARAMETER;
  Registry& registry = State();
  std::lock_guard lock(registry.mutex);
  Resolved resolved = Resolve(registry, key);
  if (resolved.error != ERROR_SUCCESS) return resolved.error;
  if (LONG denied = CheckAccess(resolved, KEY_QUERY_VALUE); denied != ERROR_SUCCESS) return denied;
  // The index counts values in their stored order; an index past the end ends the enumeration.
  if (index >= resolved.key->values.size()) return ERROR_NO_MORE_ITEMS;
  const RegistryValue& value = resolved.key->values[index];
  // The name is copied first. If it does not fit, the call returns ERROR_MORE_DATA without writing
  // the type or data.
  if (LONG named = CopyName(value.name, valueName, valueNameChars); named != ERROR_SUCCESS) return named;
  if (type != nullptr) *type = value.type;
  return CopyData(value.data, data, dataSize);
}

LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameChars, LPDWORD, LPWSTR keyClass,
                   LPDWORD keyClassChars, PFILETIME lastWriteTime) {
  Registry& registry = State();
  std::lock_guard lock(registry.mutex);
  Resolved resolved = Resolve(registry, key);
  if (resolved.error != ERROR_SUCCESS) return resolved.error;
  if (LONG denied = CheckAccess(resolved, KEY_ENUMERATE_SUB_KEYS); denied != ERROR_SUCCESS) return denied;
  if (index >= resolved.key->subkeys.size()) return ERROR_NO_MORE_ITEMS;
  const RegistryKey& subkey = *resolved.key->subkeys[index];
  if (LONG named = CopyName(subkey.name, name, nameChars); named != ERROR_SUCCESS) return named;
  // The class is always empty, but it still needs room for its NUL.
  if (keyClass != nullptr && keyClassChars != nullptr) {
    if (*keyClassChars == 0) return ERROR_MORE_DATA;
    keyClass[0] = 0;
    *keyClassChars = 0;
  }
  // Reports the subkey's own last-write time, the one Touch sets when a child is added or removed.
  FillFileTime(lastWriteTime, subkey.lastWrite);
  return ERROR_SUCCESS;
}

LONG RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD keyClassChars, LPDWORD, LPDWORD subKeys,
                      LPDWORD maxSubKeyChars, LPDWORD maxClassChars, LPDWORD values, LPDWORD maxValueNameChars,
                      LPDWORD maxValueBytes, LPDWORD securityDescriptorBytes, PFILETIME lastWriteTime) {
  Registry& registry = State();
  std::lock_guard lock(registry.mutex);
  Resolved resolved = Resolve(registry, key);
  if (resolved.error != ERROR_SUCCESS) return resolved.error;
  // Reading the key's counts and sizes needs KEY_QUERY_VALUE.
  if (LONG denied = CheckAccess(resolved, KEY_QUERY_VALUE); denied != ERROR_SUCCESS) return denied;
  const RegistryKey& info = *resolved.key;
  if (keyClass != nullptr && keyClassChars != nullptr) {
    if (*keyClassChars == 0) return ERROR_MORE_DATA;
    keyClass[0] = 0;
  }
  // The class length is reported as 0 whenever a pointer for it is given.
  if (keyClassChars != nullptr) *keyClassChars = 0;
  DWORD longestSubkey = 0, longestName = 0, largestData = 0;
  // The longest names are counted in characters without the terminator, and the largest data in
  // bytes.
  for (const auto& subkey : info.subkeys) longestSubkey = std::max<DWORD>(longestSubkey, subkey->name.size());
  for (const RegistryValue& value : info.values) {
    longestName = std::max<DWORD>(longestName, value.name.size());
    largestData = std::max<DWORD>(largestData, value.data.size());
  }
  if (subKeys != nullptr) *subKeys = static_cast<DWORD>(info.subkeys.size());
  if (maxSubKeyChars != nullptr) *maxSubKeyChars = longestSubkey;
  if (maxClassChars != nullptr) *maxClassChars = 0;
  if (values != nullptr) *values = static_cast<DWORD>(info.values.size());
  if (maxValueNameChars != nullptr) *maxValueNameChars = longestName;
  if (maxValueBytes != nullptr) *maxValueBytes = largestData;
  // No security descriptor is stored, so its size is reported as 0.
  if (securityDescriptorBytes != nullptr) *securityDescriptorBytes = 0;
  FillFileTime(lastWriteTime, info.lastWrite);
  return ERROR_SUCCESS;
}
