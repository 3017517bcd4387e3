// Language selection and string tables inside one resource container.
#include "platform/resources/lookup.h"

#include <cstring>

#include "platform/base/unicode.h"
#include "platform/resources/resources.h"

namespace vdplatform {
namespace {

// "#123" becomes number 123. "#12a", "#70000" and a lone "#" stay strings. Checking value before
// multiplying stops the uint32 from overflowing on long digit runs.
std::optional<ResourceKey> KeyFromText(std::u16string_view text) {
  if (text.empty()) return std::nullopt;
  if (text[0] == u'#' && text.size() > 1) {
    uint32_t value = 0;
    for (size_t i = 1; i < text.size(); ++i) {
      if (text[i] < u'0' || text[i] > u'9' || value > 0xFFFF) return ResourceKey::Text(text);
      value = value * 10 + (text[i] - u'0');
    }
    if (value <= 0xFFFF) return ResourceKey::Number(static_cast<WORD>(value));
  }
  return ResourceKey::Text(text);
}

}  // namespace

std::optional<ResourceKey> KeyFromArgument(LPCWSTR argument) {
  if (argument == nullptr) return std::nullopt;
  // Under the Windows convention, a pointer whose bits above the low 16 are zero carries an
  // integer id, not a string.
  if (IS_INTRESOURCE(argument)) return ResourceKey::Number(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(argument)));
  return KeyFromText(WideView(argument));
}

std::optional<ResourceKey> KeyFromArgument(LPCSTR argument) {
  if (argument == nullptr) return std::nullopt;
  if (IS_INTRESOURCE(argument)) return ResourceKey::Number(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(argument)));
  // Resource names are ASCII in practice; other bytes are taken as Latin-1.
  std::u16string wide;
  // Casting through unsigned char stops bytes above 0x7F from sign-extending. Without it, 0xE9
  // would become 0xFFE9.
  for (const char* p = argument; *p; ++p) wide.push_back(static_cast<unsigned char>(*p));
  return KeyFromText(wide);
}

const ResourceEntry* SelectResource(const ResourceContainer& container, const ResourceKey& type,
                                    const ResourceKey& name, LANGID threadLanguage) {
  // The low 10 bits of a LANGID hold the primary language, so 0x0407 gives 0x0007.
  const LANGID primaryNeutral = threadLanguage & 0x3FF;  // SUBLANG_NEUTRAL
  // The tries are the exact language, then the neutral form of its primary language, then language
  // 0.
  const LANGID tries[] = {threadLanguage, primaryNeutral, 0};
  for (LANGID language : tries) {
    if (const ResourceEntry* entry = container.Find(type, name, language)) return entry;
  }
  const auto languages = container.Languages(type, name);
  // A resource present in exactly one language is used whatever that language is. With several
  // non-matching languages, none is chosen.
  if (languages.size() == 1) return container.Find(type, name, languages[0]);
  return nullptr;
}

std::optional<std::u16string_view> SelectString(const ResourceContainer& container, UINT id, LANGID threadLanguage) {
  if (id > 0xFFFF) return std::nullopt;
  // Strings come in blocks of 16. Id 37 is in block 3 (37 / 16 + 1) at slot 5 (37 % 16).
  const ResourceEntry* block = SelectResource(container, ResourceKey::Number(VD_RT_STRING),
                                              ResourceKey::Number(static_cast<WORD>(id / 16 + 1)), threadLanguage);
  if (!block) return std::nullopt;
  const auto data = block->data;
  size_t at = 0;
  for (UINT slot = 0; slot <= id % 16; ++slot) {
    // Each slot is a u16 length followed by that many units, so the walk skips the earlier slots
    // one by one.
    if (at + 2 > data.size()) return std::nullopt;
    const size_t length = data[at] | (data[at + 1] << 8);
    at += 2;
    // Dividing the remaining bytes keeps 2 * length from overflowing and keeps the text inside the
    // block.
    if (length > (data.size() - at) / 2) return std::nullopt;
    if (slot == id % 16) {
      // A zero length marks an empty slot, reported as no string.
      if (length == 0) return std::nullopt;
      // Container data is 4-byte aligned, so the text is aligned for char16_t.
      return std::u16string_view(reinterpret_cast<const char16_t*>(data.data() + at), length);
    }
    at += 2 * length;
  }
  return std::nullopt;
}

}  // namespace vdplatform
