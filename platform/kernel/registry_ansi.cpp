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

// The longest value name and key name the registry holds, in characters without the terminator.
constexpr DWORD kMaxValueNameChars = 16383;
constexpr DWORD kMaxKeyNameChars = 255;

// Reads whole value data with `read(data, size)`, a wide call that follows the ask-size-then-read
// protocol; the data may change between the two calls, so a short read is tried again.
template <typename Read>
LONG ReadWholeData(Read read, std::vector<BYTE>& stored) {
  for (;;) {
    DWORD size = 0;
    LONG result = read(nullptr, &size);
    if (result != ERROR_SUCCESS) return result;
    stored.resize(size);
    result = read(stored.data(), &size);
    if (result == ERROR_MORE_DATA) continue;
    if (result != ERROR_SUCCESS) return result;
    stored.resize(size);
    return ERROR_SUCCESS;
  }
}

// Hands wide value data out in the ANSI form: strings converted through the code page, other
// types unchanged, with the ask-size-then-read protocol of the wide calls.
LONG CopyOutAnsi(DWORD storedType, std::vector<BYTE> stored, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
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

// Copies a name converted to ANSI into `buffer` of `*chars` bytes with its terminator; on
// success `*chars` is the name's length without it.
LONG CopyOutAnsiName(std::u16string_view name, LPSTR buffer, LPDWORD chars) {
  if (buffer == nullptr || chars == nullptr) return ERROR_INVALID_PARAMETER;
  const std::string ansi = vdplatform::WideToMultiByte(name);
  if (ansi.size() + 1 > *chars) return ERROR_MORE_DATA;
  std::memcpy(buffer, ansi.data(), ansi.size());
  buffer[ansi.size()] = 0;
  *chars = static_cast<DWORD>(ansi.size());
  return ERROR_SUCCESS;
}

}  // namespace

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result) {
  return RegOpenKeyExW(key, Pointer(Wide(subKey)), options, access, result);
}

LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR, DWORD options, REGSAM access,
                     LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition) {
  return RegCreateKeyExW(key, Pointer(Wide(subKey)), reserved, nullptr, options, access, security, result, disposition);
}

LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  if (data != nullptr && dataSize == nullptr) return ERROR_INVALID_PARAMETER;
  const std::optional<std::u16string> name = Wide(valueName);
  std::vector<BYTE> stored;
  DWORD storedType = REG_NONE;
  const LONG read = ReadWholeData(
      [&](LPBYTE buffer, LPDWORD size) {
        return RegQueryValueExW(key, Pointer(name), nullptr, &storedType, buffer, size);
      },
      stored);
  if (read != ERROR_SUCCESS) return read;
  return CopyOutAnsi(storedType, std::move(stored), type, data, dataSize);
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

LONG RegEnumValueA(HKEY key, DWORD index, LPSTR valueName, LPDWORD valueNameChars, LPDWORD, LPDWORD type, LPBYTE data,
                   LPDWORD dataSize) {
  if (data != nullptr && dataSize == nullptr) return ERROR_INVALID_PARAMETER;
  if (valueName == nullptr || valueNameChars == nullptr) return ERROR_INVALID_PARAMETER;
  std::vector<WCHAR> name(kMaxValueNameChars + 1);
  DWORD nameLength = 0;
  std::vector<BYTE> stored;
  DWORD storedType = REG_NONE;
  const LONG read = ReadWholeData(
      [&](LPBYTE buffer, LPDWORD size) {
        nameLength = static_cast<DWORD>(name.size());
        return RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &storedType, buffer, size);
      },
      stored);
  if (read != ERROR_SUCCESS) return read;
  if (LONG named = CopyOutAnsiName(std::u16string_view(name.data(), nameLength), valueName, valueNameChars);
      named != ERROR_SUCCESS) {
    return named;
  }
  return CopyOutAnsi(storedType, std::move(stored), type, data, dataSize);
}

LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameChars, LPDWORD, LPSTR keyClass, LPDWORD keyClassChars,
                   PFILETIME lastWriteTime) {
  if (name == nullptr || nameChars == nullptr) return ERROR_INVALID_PARAMETER;
  WCHAR wide[kMaxKeyNameChars + 1];
  DWORD chars = kMaxKeyNameChars + 1;
  const LONG result = RegEnumKeyExW(key, index, wide, &chars, nullptr, nullptr, nullptr, lastWriteTime);
  if (result != ERROR_SUCCESS) return result;
  if (LONG named = CopyOutAnsiName(std::u16string_view(wide, chars), name, nameChars); named != ERROR_SUCCESS) {
    return named;
  }
  // Keys carry no class.
  if (keyClass != nullptr && keyClassChars != nullptr) {
    if (*keyClassChars == 0) return ERROR_MORE_DATA;
    keyClass[0] = 0;
    *keyClassChars = 0;
  }
  return ERROR_SUCCESS;
}
