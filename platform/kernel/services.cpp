// Services kept in the registry of the root.
#include "platform/kernel/services.h"

#include <map>
#include <mutex>
#include <string>

#include "platform/base/last_error.h"
#include "platform/base/machine.h"
#include "platform/kernel/access_token.h"
#include "platform/kernel/registry.h"

namespace {

// Each service is the subkey NAME under this path of HKEY_LOCAL_MACHINE; ServiceKey joins them, so
// "Sensor" becomes SYSTEM\CurrentControlSet\Services\Sensor.
constexpr char16_t kServicesKey[] = u"SYSTEM\\CurrentControlSet\\Services";
// Our own value under a service's key: its current state (SERVICE_STOPPED, SERVICE_RUNNING).
constexpr char16_t kStateValue[] = u"VdCurrentState";

// What one handle stands for: either the manager (manager true, service empty) or one named
// service, together with the access mask asked for when it was opened; later calls test their
// rights against that mask.
struct OpenHandle {
  bool manager = false;
  std::u16string service;
  DWORD access = 0;
};

struct HandleTable {
  std::mutex lock;
  std::map<SC_HANDLE, OpenHandle> open;
  // Handles are counters, not addresses: the first is 0x5C004 and each next one is 4 more, so no
  // value repeats within a process and small values such as 0x1234 are never issued.
  uintptr_t next = 0x5C000;
};

HandleTable& Handles() {
  static HandleTable table;
  return table;
}

SC_HANDLE NewHandle(OpenHandle state) {
  HandleTable& table = Handles();
  std::lock_guard guard(table.lock);
  table.next += 4;
  auto handle = reinterpret_cast<SC_HANDLE>(table.next);
  table.open[handle] = std::move(state);
  return handle;
}

// Copies the state out under the lock, so the caller keeps a usable copy even if another thread
// closes the handle right after.
bool Lookup(SC_HANDLE handle, OpenHandle* out) {
  HandleTable& table = Handles();
  std::lock_guard guard(table.lock);
  auto found = table.open.find(handle);
  if (found == table.open.end()) return false;
  *out = found->second;
  return true;
}

std::u16string ServiceKey(const std::u16string& name) { return std::u16string(kServicesKey) + u"\\" + name; }

// Any failure to open the key for reading counts as "no such service", not only a missing key.
bool ServiceExists(const std::u16string& name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, ServiceKey(name).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// Sets the thread's last error and returns FALSE, so BOOL functions can fail in one statement.
BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

bool SetDword(HKEY key, const char16_t* name, DWORD value) {
  return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) == ERROR_SUCCESS;
}

bool SetText(HKEY key, const char16_t* name, LPCWSTR text, DWORD type = REG_SZ) {
  // A null string means "leave the value as it is": nothing is written and the call succeeds,
  // which is how ChangeServiceConfigW keeps unchanged strings.
  if (!text) return true;
  size_t chars = std::char_traits<char16_t>::length(text) + 1;
  // A multi-string's size runs to its final empty string: for "SPOOLER\0\0" the loop adds 7+1 for
  // the one name, stops at the second NUL and adds 1, giving 9 characters or 18 bytes; a plain
  // "Shown name" gives 11 characters.
  if (type == REG_MULTI_SZ) {
    chars = 0;
    while (text[chars]) chars += std::char_traits<char16_t>::length(text + chars) + 1;
    chars += 1;
  }
  return RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(text),
                        static_cast<DWORD>(chars * sizeof(WCHAR))) == ERROR_SUCCESS;
}

// Opens the service's key for writing, or fails with the registry's answer.
HKEY OpenServiceKey(const std::u16string& name, REGSAM access) {
  HKEY key = nullptr;
  const LONG status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, ServiceKey(name).c_str(), 0, access, &key);
  if (status != ERROR_SUCCESS) {
    // A missing key becomes the service error, so a handle whose service has since been deleted
    // fails with ERROR_SERVICE_DOES_NOT_EXIST; other registry errors pass through unchanged.
    SetLastError(status == ERROR_FILE_NOT_FOUND ? ERROR_SERVICE_DOES_NOT_EXIST : static_cast<DWORD>(status));
    return nullptr;
  }
  return key;
}

}  // namespace

SC_HANDLE OpenSCManagerW(LPCWSTR, LPCWSTR, DWORD access) {
  // Only a request with one of the two bits in this mask needs an administrator; a connect-only
  // manager is open to anyone and can open and query services but not create them.
  if ((access & (SC_MANAGER_CREATE_SERVICE | 0x10000)) && !vdplatform::CallerIsAdministrator()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return NewHandle({true, {}, access});
}

SC_HANDLE OpenServiceW(SC_HANDLE manager, LPCWSTR serviceName, DWORD access) {
  OpenHandle owner;
  // Service handles are refused here: only a manager handle can open services.
  if (!Lookup(manager, &owner) || !owner.manager) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (!serviceName || !*serviceName) {
    SetLastError(ERROR_INVALID_NAME);
    return nullptr;
  }
  // Existence is checked at open time only; the handle keeps the name, and each later call opens
  // the key again.
  if (!ServiceExists(serviceName)) {
    SetLastError(ERROR_SERVICE_DOES_NOT_EXIST);
    return nullptr;
  }
  return NewHandle({false, serviceName, access});
}

SC_HANDLE CreateServiceW(SC_HANDLE manager, LPCWSTR serviceName, LPCWSTR displayName, DWORD access, DWORD serviceType,
                         DWORD startType, DWORD errorControl, LPCWSTR binaryPath, LPCWSTR, LPDWORD,
                         LPCWSTR dependencies, LPCWSTR, LPCWSTR) {
  OpenHandle owner;
  if (!Lookup(manager, &owner) || !owner.manager) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // The right to create comes from the mask given to OpenSCManagerW, not from a fresh
  // administrator check.
  if (!(owner.access & SC_MANAGER_CREATE_SERVICE)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  // A missing binary path is also reported as ERROR_INVALID_NAME.
  if (!serviceName || !*serviceName || !binaryPath) {
    SetLastError(ERROR_INVALID_NAME);
    return nullptr;
  }
  if (ServiceExists(serviceName)) {
    SetLastError(ERROR_SERVICE_EXISTS);
    return nullptr;
  }
  HKEY key = nullptr;
  const LONG status = RegCreateKeyExW(HKEY_LOCAL_MACHINE, ServiceKey(serviceName).c_str(), 0, nullptr, 0,
                                      KEY_ALL_ACCESS, nullptr, &key, nullptr);
  if (status != ERROR_SUCCESS) {
    SetLastError(static_cast<DWORD>(status));
    return nullptr;
  }
  // Writes stop at the first failure; a missing display name falls back to the service name, a
  // null dependency list writes no DependOnService, and every new service starts stopped.
  const bool written = SetText(key, u"DisplayName", displayName ? displayName : serviceName) &&
                       SetText(key, u"ImagePath", binaryPath, REG_EXPAND_SZ) && SetDword(key, u"Type", serviceType) &&
                       SetDword(key, u"Start", startType) && SetDword(key, u"ErrorControl", errorControl) &&
                       SetText(key, u"DependOnService", dependencies, REG_MULTI_SZ) &&
                       SetDword(key, kStateValue, SERVICE_STOPPED);
  RegCloseKey(key);
  // A half-written key is removed so the name stays free; whatever the registry's error was, the
  // caller sees ERROR_ACCESS_DENIED.
  if (!written) {
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, ServiceKey(serviceName).c_str());
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return NewHandle({false, serviceName, access});
}

BOOL ChangeServiceConfigW(SC_HANDLE service, DWORD serviceType, DWORD startType, DWORD errorControl, LPCWSTR binaryPath,
                          LPCWSTR, LPDWORD, LPCWSTR dependencies, LPCWSTR, LPCWSTR, LPCWSTR displayName) {
  OpenHandle open;
  if (!Lookup(service, &open) || open.manager) return Fail(ERROR_INVALID_HANDLE);
  // Rights come from this service handle's own mask; the manager's mask is not consulted.
  if (!(open.access & SERVICE_CHANGE_CONFIG)) return Fail(ERROR_ACCESS_DENIED);
  HKEY key = OpenServiceKey(open.service, KEY_ALL_ACCESS);
  if (!key) return FALSE;
  bool written = true;
  // SERVICE_NO_CHANGE keeps a number and a null string keeps a text; once one write fails, the &&
  // chain skips the rest.
  if (serviceType != SERVICE_NO_CHANGE) written = written && SetDword(key, u"Type", serviceType);
  if (startType != SERVICE_NO_CHANGE) written = written && SetDword(key, u"Start", startType);
  if (errorControl != SERVICE_NO_CHANGE) written = written && SetDword(key, u"ErrorControl", errorControl);
  written = written && SetText(key, u"ImagePath", binaryPath, REG_EXPAND_SZ) &&
            SetText(key, u"DependOnService", dependencies, REG_MULTI_SZ) && SetText(key, u"DisplayName", displayName);
  RegCloseKey(key);
  return written ? TRUE : Fail(ERROR_ACCESS_DENIED);
}

BOOL StartServiceW(SC_HANDLE service, DWORD, LPCWSTR*) {
  OpenHandle open;
  if (!Lookup(service, &open) || open.manager) return Fail(ERROR_INVALID_HANDLE);
  if (!(open.access & SERVICE_START)) return Fail(ERROR_ACCESS_DENIED);
  SERVICE_STATUS status = {};
  // QueryServiceStatus checks no access bits, so a handle opened with only SERVICE_START can still
  // read the state here; it also yields ERROR_SERVICE_DOES_NOT_EXIST when the key is gone.
  if (!QueryServiceStatus(service, &status)) return FALSE;
  if (status.dwCurrentState == SERVICE_RUNNING) return Fail(ERROR_SERVICE_ALREADY_RUNNING);
  HKEY key = OpenServiceKey(open.service, KEY_ALL_ACCESS);
  if (!key) return FALSE;
  // Starting only records SERVICE_RUNNING in the registry; no program is run.
  const bool written = SetDword(key, kStateValue, SERVICE_RUNNING);
  RegCloseKey(key);
  return written ? TRUE : Fail(ERROR_ACCESS_DENIED);
}

BOOL QueryServiceStatus(SC_HANDLE service, LPSERVICE_STATUS status) {
  OpenHandle open;
  if (!Lookup(service, &open) || open.manager) return Fail(ERROR_INVALID_HANDLE);
  if (!status) return Fail(ERROR_INVALID_PARAMETER);
  HKEY key = OpenServiceKey(open.service, KEY_READ);
  if (!key) return FALSE;
  // These starting values are what the status reports for any value the reads below leave
  // unfilled; the state starts as SERVICE_STOPPED.
  DWORD type = 0, state = SERVICE_STOPPED, serviceType = 0, size = sizeof state;
  RegQueryValueExW(key, kStateValue, nullptr, &type, reinterpret_cast<LPBYTE>(&state), &size);
  size = sizeof serviceType;
  RegQueryValueExW(key, u"Type", nullptr, &type, reinterpret_cast<LPBYTE>(&serviceType), &size);
  RegCloseKey(key);
  *status = {};
  status->dwServiceType = serviceType;
  status->dwCurrentState = state;
  return TRUE;
}

BOOL DeleteService(SC_HANDLE service) {
  OpenHandle open;
  if (!Lookup(service, &open) || open.manager) return Fail(ERROR_INVALID_HANDLE);
  if (!(open.access & SERVICE_DELETE)) return Fail(ERROR_ACCESS_DENIED);
  // The handle stays in the table after the delete and must still be closed.
  const LONG status = RegDeleteKeyW(HKEY_LOCAL_MACHINE, ServiceKey(open.service).c_str());
  // A key that is already gone, for example deleted earlier through another handle, is reported as
  // a pending delete rather than as a missing service.
  if (status == ERROR_FILE_NOT_FOUND) return Fail(ERROR_SERVICE_MARKED_FOR_DELETE);
  return status == ERROR_SUCCESS ? TRUE : Fail(static_cast<DWORD>(status));
}

BOOL CloseServiceHandle(SC_HANDLE handle) {
  HandleTable& table = Handles();
  std::lock_guard guard(table.lock);
  // Closing works for manager and service handles alike and needs no rights; a second close of the
  // same handle finds nothing and reports ERROR_INVALID_HANDLE.
  if (table.open.erase(handle) == 0) return Fail(ERROR_INVALID_HANDLE);
  return TRUE;
}
