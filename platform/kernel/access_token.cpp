// The thread's acting context and the process token's privileges, recorded in the registry.
#include "platform/kernel/access_token.h"

#include <cstddef>
#include <cstring>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "platform/base/last_error.h"
#include "platform/base/machine.h"
#include "platform/base/unicode.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/registry.h"

namespace {

// Lives under HKEY_LOCAL_MACHINE. Each privilege is one REG_DWORD named by the privilege name,
// holding its attributes.
constexpr char16_t kRecordKey[] = u"SYSTEM\\VdProcessToken";

// The privileges the process token can hold (name, identifier), all held by administrators.
struct Privilege {
  const char16_t* name;
  DWORD luid;
};
// The identifiers are the LowPart values that LookupPrivilegeValueW hands out; their HighPart is
// always 0.
const Privilege kPrivileges[] = {
    {SE_SECURITY_NAME, 8},
    {SE_TAKE_OWNERSHIP_NAME, 9},
    {SE_BACKUP_NAME, 17},
    {SE_RESTORE_NAME, 18},
};

const Privilege* PrivilegeById(const LUID& luid) {
  if (luid.HighPart != 0) return nullptr;
  for (const Privilege& privilege : kPrivileges) {
    if (privilege.luid == luid.LowPart) return &privilege;
  }
  return nullptr;
}

// Holding privileges depends on the machine profile only, not on whether the thread acts as the
// local system.
bool TokenHoldsPrivileges() { return vdplatform::Machine().isAdministrator; }

// A missing key or value, a type other than REG_DWORD, or a size other than 4 all read as 0. A
// privilege never recorded therefore counts as disabled.
DWORD RecordedAttributes(const Privilege& privilege) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRecordKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  DWORD type = 0, value = 0, size = sizeof value;
  const LONG status = RegQueryValueExW(key, privilege.name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS && type == REG_DWORD && size == sizeof value ? value : 0;
}

bool RecordAttributes(const Privilege& privilege, DWORD attributes) {
  HKEY key = nullptr;
  // Creates the key on the first write.
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kRecordKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  const LONG status =
      RegSetValueExW(key, privilege.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&attributes), sizeof attributes);
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

// Token handles: the process token with the access it was opened with, or a thread's acting
// context as captured.
struct TokenObject {
  // The access mask given to OpenProcessToken. AdjustTokenPrivileges requires
  // TOKEN_ADJUST_PRIVILEGES in it.
  DWORD access;
  bool threadToken = false;
  bool actsAsSystem = false;
};

struct TokenTable {
  std::mutex lock;
  std::unordered_set<TokenObject*> open;
};

TokenTable& Tokens() {
  // The table is allocated once and never destroyed, so it stays usable however late a handle is
  // closed.
  static TokenTable* table = new TokenTable;
  return *table;
}

// Deletes only objects this table handed out. Any other pointer, or a second close of the same
// handle, returns false and deletes nothing.
bool CloseToken(HANDLE handle) {
  TokenTable& table = Tokens();
  std::lock_guard guard(table.lock);
  auto* token = static_cast<TokenObject*>(handle);
  if (!table.open.erase(token)) return false;
  delete token;
  return true;
}

HANDLE AddToken(TokenObject* object) {
  vdplatform::RegisterHandleCloser(CloseToken);
  TokenTable& table = Tokens();
  std::lock_guard guard(table.lock);
  table.open.insert(object);
  return object;
}

// The access of an open token handle; nullopt-like 0xFFFFFFFF for another handle.
constexpr DWORD kNotAToken = 0xFFFFFFFF;
// Capturing tokens also give kNotAToken, so AdjustTokenPrivileges refuses them as invalid handles.
DWORD TokenAccess(HANDLE handle) {
  TokenTable& table = Tokens();
  std::lock_guard guard(table.lock);
  auto* token = static_cast<TokenObject*>(handle);
  return table.open.count(token) && !token->threadToken ? token->access : kNotAToken;
}

// Each thread starts at false, acting for the signed-in user.
thread_local bool actsAsSystem = false;

}  // namespace

HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)); }

BOOL OpenProcessToken(HANDLE process, DWORD access, PHANDLE token) {
  if (!token) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (process != GetCurrentProcess()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *token = AddToken(new TokenObject{access});
  return TRUE;
}

BOOL LookupPrivilegeValueW(LPCWSTR systemName, LPCWSTR name, PLUID luid) {
  if (!name || !luid) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Only a null or empty system name, meaning this machine, is accepted.
  if (systemName && *systemName) {
    SetLastError(ERROR_INVALID_NAME);
    return FALSE;
  }
  for (const Privilege& privilege : kPrivileges) {
    if (vdplatform::EqualNoCase(vdplatform::WideView(name), privilege.name)) {
      *luid = LUID{privilege.luid, 0};
      return TRUE;
    }
  }
  SetLastError(ERROR_NO_SUCH_PRIVILEGE);
  return FALSE;
}

BOOL AdjustTokenPrivileges(HANDLE token, BOOL disableAll, PTOKEN_PRIVILEGES newState, DWORD bufferLength,
                           PTOKEN_PRIVILEGES previous, LPDWORD returnLength) {
  const DWORD access = TokenAccess(token);
  if (access == kNotAToken) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!(access & TOKEN_ADJUST_PRIVILEGES)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if ((!disableAll && !newState) || (previous && !returnLength)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The wanted attributes of each privilege the token holds; any other asked for is not assigned.
  struct Change {
    const Privilege* privilege;
    DWORD before;
    DWORD after;
  };
  std::vector<Change> changes;
  bool allAssigned = true;
  const bool held = TokenHoldsPrivileges();
  // With disableAll, every held privilege gets 0 attributes, not just the enabled bit cleared. For
  // a user who holds none, nothing changes and the error is still ERROR_SUCCESS.
  if (disableAll) {
    for (const Privilege& privilege : kPrivileges) {
      if (held) changes.push_back({&privilege, RecordedAttributes(privilege), 0});
    }
  } else {
    for (DWORD i = 0; i < newState->PrivilegeCount; ++i) {
      const LUID_AND_ATTRIBUTES& entry = newState->Privileges[i];
      const Privilege* privilege = PrivilegeById(entry.Luid);
      // An unknown or unheld privilege makes the call report ERROR_NOT_ALL_ASSIGNED but does not
      // fail it; the other entries still apply.
      if (!privilege || !held) {
        allAssigned = false;
        continue;
      }
      const DWORD before = RecordedAttributes(*privilege);
      // Only the enabled bit is taken from the request; other recorded bits are kept. For example,
      // before 0 with a request of SE_PRIVILEGE_ENABLED gives 2, and before 2 with a request of 0
      // gives 0.
      const DWORD after = (before & ~SE_PRIVILEGE_ENABLED) | (entry.Attributes & SE_PRIVILEGE_ENABLED);
      changes.push_back({privilege, before, after});
    }
  }
  // Dropping unchanged entries means `previous` lists only real changes. Enabling an enabled
  // privilege hands back a count of 0.
  std::erase_if(changes, [](const Change& change) { return change.before == change.after; });
  if (previous) {
    // For one change this is 4 + 12 = 16 bytes, the size of TOKEN_PRIVILEGES. With no changes it
    // is 4.
    const DWORD needed =
        static_cast<DWORD>(offsetof(TOKEN_PRIVILEGES, Privileges) + changes.size() * sizeof(LUID_AND_ATTRIBUTES));
    *returnLength = needed;
    // This is checked before anything is recorded, so a buffer that is too small leaves every
    // privilege as it was.
    if (bufferLength < needed) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    previous->PrivilegeCount = static_cast<DWORD>(changes.size());
    for (size_t i = 0; i < changes.size(); ++i) {
      previous->Privileges[i] = LUID_AND_ATTRIBUTES{LUID{changes[i].privilege->luid, 0}, changes[i].before};
    }
  }
  // Writes happen in order, so a failed write leaves the earlier changes recorded.
  for (const Change& change : changes) {
    if (!RecordAttributes(*change.privilege, change.after)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
  }
  SetLastError(allAssigned ? static_cast<DWORD>(ERROR_SUCCESS) : static_cast<DWORD>(ERROR_NOT_ALL_ASSIGNED));
  return TRUE;
}

namespace vdplatform {

bool CallerIsAdministrator() { return actsAsSystem || Machine().isAdministrator; }

bool ThreadActsAsSystem() { return actsAsSystem; }

bool SetThreadActsAsSystem(bool system) {
  const bool before = actsAsSystem;
  actsAsSystem = system;
  return before;
}

HANDLE CaptureThreadToken() { return AddToken(new TokenObject{TOKEN_ALL_ACCESS, true, actsAsSystem}); }

bool ActAsThreadToken(HANDLE handle) {
  TokenTable& table = Tokens();
  std::lock_guard guard(table.lock);
  auto* token = static_cast<TokenObject*>(handle);
  // Only capturing tokens are accepted; a process token handle returns false.
  if (!table.open.count(token) || !token->threadToken) return false;
  actsAsSystem = token->actsAsSystem;
  return true;
}

bool PrivilegeEnabled(std::u16string_view name) {
  // Without the privileges, an enabled state recorded in the root earlier still counts as false.
  if (!TokenHoldsPrivileges()) return false;
  for (const Privilege& privilege : kPrivileges) {
    if (EqualNoCase(name, privilege.name)) return (RecordedAttributes(privilege) & SE_PRIVILEGE_ENABLED) != 0;
  }
  return false;
}

}  // namespace vdplatform
