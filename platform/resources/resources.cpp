// The Windows resource functions over module containers.
#include "platform/resources/resources.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/base/last_error.h"
#include "platform/base/unicode.h"
#include "platform/resources/lookup.h"
#include "platform/resources/module_link.h"

namespace vdplatform {
namespace {

// The handle is simply the entry's address inside the container's entry array; EntryOf turns it
// back into an entry and checks that it really points into that array.
HRSRC AsHandle(const ResourceEntry* entry) { return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(entry)); }

// The entry behind `resource` when it belongs to `module`'s container.
const ResourceEntry* EntryOf(HMODULE module, HRSRC resource) {
  const ResourceContainer* container = ModuleContainer(module);
  if (!container || !resource) return nullptr;
  const auto& entries = container->entries();
  const auto* entry = reinterpret_cast<const ResourceEntry*>(resource);
  if (entries.empty() || std::less<>()(entry, entries.data()) ||
      !std::less<>()(entry, entries.data() + entries.size())) {
    return nullptr;
  }
  return entry;
}

// Both keys must be present, because KeyFromArgument yields nullopt for NULL or "". When nothing
// is found, the error says how far the lookup got. A type with no names gives TYPE_NOT_FOUND. A
// name with no languages gives NAME_NOT_FOUND. Otherwise the resource exists, but not in a
// language that qualifies, which gives LANG_NOT_FOUND.
HRSRC Find(HMODULE module, const std::optional<ResourceKey>& type, const std::optional<ResourceKey>& name,
           std::optional<WORD> exactLanguage) {
  if (!type || !name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const ResourceContainer* container = ModuleContainer(module);
  if (!container) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  // With an explicit language the container must hold exactly that language; otherwise the
  // thread-locale selection from lookup.h decides.
  const ResourceEntry* entry = exactLanguage ? container->Find(*type, *name, *exactLanguage)
                                             : SelectResource(*container, *type, *name, ThreadLanguage());
  if (entry) return AsHandle(entry);
  if (container->Names(*type).empty()) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
  } else if (container->Languages(*type, *name).empty()) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  } else {
    SetLastError(ERROR_RESOURCE_LANG_NOT_FOUND);
  }
  return nullptr;
}

// Keys are handed to callbacks as Windows arguments: numbers as MAKEINTRESOURCE, strings as
// NUL-terminated text that lives for the duration of the callback.
struct WideArgument {
  explicit WideArgument(const ResourceKey& key) : key_(key) {}
  LPWSTR get() {
    if (key_.isNumber) return MAKEINTRESOURCEW(key_.number);
    text_ = key_.text;
    return text_.data();
  }
  const ResourceKey& key_;
  std::u16string text_;
};
// Narrow text keeps each UTF-16 unit below 0x100 as a single char and replaces every other unit
// with '?'. For example, u"PAPERS" passes through unchanged.
struct NarrowArgument {
  explicit NarrowArgument(const ResourceKey& key) : key_(key) {}
  LPSTR get() {
    if (key_.isNumber) return MAKEINTRESOURCEA(key_.number);
    text_.clear();
    for (char16_t c : key_.text) text_.push_back(c < 0x100 ? static_cast<char>(c) : '?');
    return text_.data();
  }
  const ResourceKey& key_;
  std::string text_;
};

// The callback returning FALSE only ends the loop; the function still returns TRUE. A missing
// container is reported before a null callback, so a null callback on a module without resources
// gives ERROR_RESOURCE_DATA_NOT_FOUND.
template <typename TypeArg, typename Callback>
BOOL EnumTypes(HMODULE module, Callback callback, LONG_PTR param) {
  const ResourceContainer* container = ModuleContainer(module);
  if (!container || !callback) {
    SetLastError(container ? ERROR_INVALID_PARAMETER : ERROR_RESOURCE_DATA_NOT_FOUND);
    return FALSE;
  }
  for (const ResourceKey& type : container->Types()) {
    TypeArg argument(type);
    if (!callback(module, argument.get(), param)) break;
  }
  return TRUE;
}

// The caller's own type argument, not one rebuilt from the key, is passed back to each callback. A
// type with no names fails with TYPE_NOT_FOUND instead of returning TRUE with no calls.
template <typename Arg, typename Text, typename Callback>
BOOL EnumNames(HMODULE module, Text typeArgument, Callback callback, LONG_PTR param) {
  const ResourceContainer* container = ModuleContainer(module);
  const auto type = KeyFromArgument(typeArgument);
  if (!container || !callback || !type) {
    SetLastError(container ? ERROR_INVALID_PARAMETER : ERROR_RESOURCE_DATA_NOT_FOUND);
    return FALSE;
  }
  const auto names = container->Names(*type);
  if (names.empty()) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
  }
  for (const ResourceKey& name : names) {
    Arg argument(name);
    if (!callback(module, typeArgument, argument.get(), param)) break;
  }
  return TRUE;
}

// Languages are plain WORDs, so no argument conversion is needed, and one template serves both the
// W and A callbacks.
template <typename Text, typename Callback>
BOOL EnumLanguages(HMODULE module, Text typeArgument, Text nameArgument, Callback callback, LONG_PTR param) {
  const ResourceContainer* container = ModuleContainer(module);
  const auto type = KeyFromArgument(typeArgument);
  const auto name = KeyFromArgument(nameArgument);
  if (!container || !callback || !type || !name) {
    SetLastError(container ? ERROR_INVALID_PARAMETER : ERROR_RESOURCE_DATA_NOT_FOUND);
    return FALSE;
  }
  const auto languages = container->Languages(*type, *name);
  if (languages.empty()) {
    SetLastError(container->Names(*type).empty() ? ERROR_RESOURCE_TYPE_NOT_FOUND : ERROR_RESOURCE_NAME_NOT_FOUND);
    return FALSE;
  }
  for (WORD language : languages) {
    if (!callback(module, typeArgument, nameArgument, language, param)) break;
  }
  return TRUE;
}

}  // namespace
}  // namespace vdplatform

using namespace vdplatform;

namespace {
// LoadStringA uses this to keep a surrogate pair together when it measures and cuts the string.
bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
}  // namespace

// FindResourceW and FindResourceA take the name before the type, and FindResourceExW takes the
// type first. All of them call Find in (type, name) order.
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  return Find(module, KeyFromArgument(type), KeyFromArgument(name), std::nullopt);
}

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
  return Find(module, KeyFromArgument(type), KeyFromArgument(name), std::nullopt);
}

HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language) {
  // Language 0 means "no explicit language", so FindResourceExW then selects by the thread locale,
  // like FindResourceW.
  return Find(module, KeyFromArgument(type), KeyFromArgument(name),
              language == 0 ? std::nullopt : std::optional<WORD>(language));
}

// The result points into the container's bytes, and LockResource returns it unchanged. Empty data
// maps to a static zeroed array, so that a found resource never yields a null pointer.
HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
  const ResourceEntry* entry = EntryOf(module, resource);
  if (!entry) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  // The loaded resource is the data inside the module; it stays valid while the module does.
  static const BYTE kEmpty[4] = {};
  return const_cast<BYTE*>(entry->data.empty() ? kEmpty : entry->data.data());
}

LPVOID LockResource(HGLOBAL loaded) { return loaded; }

DWORD SizeofResource(HMODULE module, HRSRC resource) {
  const ResourceEntry* entry = EntryOf(module, resource);
  if (!entry) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return 0;
  }
  return static_cast<DWORD>(entry->data.size());
}

// Loaded resources belong to their module: nothing to free.
BOOL FreeResource(HGLOBAL) { return FALSE; }

BOOL EnumResourceTypesW(HMODULE module, ENUMRESTYPEPROCW callback, LONG_PTR param) {
  return EnumTypes<WideArgument>(module, callback, param);
}
BOOL EnumResourceTypesA(HMODULE module, ENUMRESTYPEPROCA callback, LONG_PTR param) {
  return EnumTypes<NarrowArgument>(module, callback, param);
}
BOOL EnumResourceNamesW(HMODULE module, LPCWSTR type, ENUMRESNAMEPROCW callback, LONG_PTR param) {
  return EnumNames<WideArgument>(module, type, callback, param);
}
BOOL EnumResourceNamesA(HMODULE module, LPCSTR type, ENUMRESNAMEPROCA callback, LONG_PTR param) {
  return EnumNames<NarrowArgument>(module, type, callback, param);
}
BOOL EnumResourceLanguagesW(HMODULE module, LPCWSTR type, LPCWSTR name, ENUMRESLANGPROCW callback, LONG_PTR param) {
  return EnumLanguages(module, type, name, callback, param);
}
BOOL EnumResourceLanguagesA(HMODULE module, LPCSTR type, LPCSTR name, ENUMRESLANGPROCA callback, LONG_PTR param) {
  return EnumLanguages(module, type, name, callback, param);
}

// A negative size is rejected. Size 0 is the pointer mode: `buffer` is reinterpreted as an
// LPCWSTR* and receives a pointer to the unterminated text. Otherwise the text is truncated to
// size - 1 units and terminated. For "Ready" with size 3, "Re" is copied and 2 is returned.
INT LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, INT size) {
  if (!buffer || size < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const ResourceContainer* container = ModuleContainer(module);
  const auto text = container ? SelectString(*container, id, ThreadLanguage()) : std::nullopt;
  if (size == 0) {
    // The caller receives a read-only pointer to the (unterminated) string.
    *reinterpret_cast<LPCWSTR*>(buffer) = text ? text->data() : nullptr;
    return text ? static_cast<INT>(text->size()) : 0;
  }
  // On a miss, buffer[0] is set so that the caller still sees an empty string.
  if (!text) {
    buffer[0] = 0;
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  const size_t copied = std::min(text->size(), static_cast<size_t>(size - 1));
  std::copy_n(text->data(), copied, buffer);
  buffer[copied] = 0;
  return static_cast<INT>(copied);
}

// Size must be at least 1, so there is always room for the terminator that buffer[0] receives
// before any lookup. A failure therefore leaves an empty string.
INT LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, INT size) {
  if (!buffer || size <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  buffer[0] = 0;
  const ResourceContainer* container = ModuleContainer(module);
  const auto text = container ? SelectString(*container, id, ThreadLanguage()) : std::nullopt;
  if (!text) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  // The string in the ANSI code page, cut to size - 1 bytes without splitting a character.
  const std::string narrow = WideToMultiByte(*text);
  size_t copied = 0;
  // Each character, meaning one unit or a surrogate pair, is converted on its own to measure its
  // byte length. The loop stops before the first character that would pass size - 1 bytes. That
  // many bytes are then taken from the conversion of the whole string. For "Ready" with size 3,
  // the loop counts R and e (2 bytes), then stops at 'a'.
  for (size_t i = 0; i < text->size();) {
    const size_t units = (IsHighSurrogate((*text)[i]) && i + 1 < text->size()) ? 2 : 1;
    const size_t bytes = WideToMultiByte(text->substr(i, units)).size();
    if (copied + bytes > static_cast<size_t>(size - 1)) break;
    copied += bytes;
    i += units;
  }
  std::copy_n(narrow.data(), copied, buffer);
  buffer[copied] = 0;
  return static_cast<INT>(copied);
}
