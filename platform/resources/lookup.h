// Resource lookup inside one container: keys from Windows name arguments, language selection
// by the thread locale, and the string table. The Windows functions in resources.cpp resolve a
// module handle to its container and forward here.
#pragma once

#include <optional>
#include <string>

#include "platform/base/types.h"
#include "platform/resources/container.h"

namespace vdplatform {

// A Windows type or name argument as a key: numbers (below 0x10000, or "#123") or strings.
// nullopt for NULL or an empty string.
VD_PLATFORM_API std::optional<ResourceKey> KeyFromArgument(LPCWSTR argument);
VD_PLATFORM_API std::optional<ResourceKey> KeyFromArgument(LPCSTR argument);

// The entry for `type`/`name` chosen for a thread whose language is `threadLanguage`
// (the selection order is described in resources.h); nullptr when none qualifies.
VD_PLATFORM_API const ResourceEntry* SelectResource(const ResourceContainer& container, const ResourceKey& type,
                                                    const ResourceKey& name, LANGID threadLanguage);

// String `id` of the selected string block: its UTF-16 text without terminator, or nullopt
// when the block is missing or the string is empty.
VD_PLATFORM_API std::optional<std::u16string_view> SelectString(const ResourceContainer& container, UINT id,
                                                                LANGID threadLanguage);

}  // namespace vdplatform
