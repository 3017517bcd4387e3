// The ANSI registry calls: names and string data converted through the ANSI code page, then
// handed to the wide calls.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/kernel/registry.h"

namespace {

bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// NULL stays NULL (the default value, or no subkey).
std::optional<std::u16string> Wide(LPCSTR text) {
  if (text == nullptr) return std::nullopt;
  return vdplatform::MultiByteToWide(text);
}

LPCWSTR Pointer(const std::optional<std::u16string>& text) { return text ? text->c_str() : nullptr; }

}  // namespace

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result) {
  return RegOpenKeyExW(key, Pointer(Wide(subKey)), options, access, result);
}

LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR, DWORD options, REGSAM access,
                     LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition) {
  return RegCreateKeyExW(key, Pointer(Wide(subKey)), reserved, nullptr, options, access, security, result,
                         disposition);
}

LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  if (data != nullptr && dataSize == nullptr) return ERROR_INVALID_PARAMETER;
  const std::optional<std::u16string> name = Wide(valueName);
  // Read the whole wide value (it may change between the size query and the read: retry).
  std::vector<BYTE> stored;
  DWORD storedType = REG_NONE;
  for (;;) {
    DWORD size = 0;
    LONG result = RegQueryValueExW(key, Pointer(name), nullptr, &storedType, nullptr, &size);
    if (result != ERROR_SUCCESS) return result;
    stored.resize(size);
    result = RegQueryValueExW(key, Pointer(name), nullptr, &storedType, stored.data(), &size);
    if (result == ERROR_MORE_DATA) continue;
    if (result != ERROR_SUCCESS) return result;
    stored.resize(size);
    break;
  }
  if (IsStringType(storedType)) {
    std::u16string units(stored.size() / 2, u'\0');
    if (!units.empty()) std::memcpy(units.data(), stored.data(), units.size() * 2);
    const std::string ansi = vdplatform::WideToMultiByte(units);
    stored.assign(ansi.begin(), ansi.end());
  }
  if (type != nullptr) *type = storedType;
  if (dataSize == nullptr) return ERROR_SUCCESS;
  const DWORD room = *dataSize;
  *dataSize = static_cast<DWORD>(stored.size());
  if (data == nullptr) return ERROR_SUCCESS;
  if (stored.size() > room) return ERROR_MORE_DATA;
  if (!stored.empty()) std::memcpy(data, stored.data(), stored.size());
  return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize) {
  if (data == nullptr && dataSize != 0) return ERROR_INVALID_PARAMETER;
  const std::optional<std::u16string> name = Wide(valueName);
  if (!IsStringType(type) || data == nullptr) return RegSetValueExW(key, Pointer(name), reserved, type, data, dataSize);
  const std::u16string wide =
      vdplatform::MultiByteToWide(std::string_view(reinterpret_cast<const char*>(data), dataSize));
  return RegSetValueExW(key, Pointer(name), reserved, type, reinterpret_cast<const BYTE*>(wide.data()),
                        static_cast<DWORD>(wide.size() * sizeof(WCHAR)));
}

LONG RegDeleteValueA(HKEY key, LPCSTR valueName) { return RegDeleteValueW(key, Pointer(Wide(valueName))); }

LONG RegDeleteKeyA(HKEY key, LPCSTR subKey) { return RegDeleteKeyW(key, Pointer(Wide(subKey))); }
