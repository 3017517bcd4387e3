// How the resource functions reach a module's container and the thread's language.
#include "platform/resources/module_link.h"

#include <memory>

#include "platform/kernel/locale.h"
#include "platform/kernel/modules.h"
#include "platform/resources/elf_section.h"

namespace vdplatform {
namespace {

// A container with the bytes it views.
struct LoadedContainer {
  std::vector<BYTE> bytes;
  std::optional<ResourceContainer> container;
};

std::unique_ptr<LoadedContainer> LoadFromFile(const std::filesystem::path& file) {
  auto loaded = std::make_unique<LoadedContainer>();
  if (auto section = ReadElfSection(file, kResourceSectionName)) {
    loaded->bytes = std::move(*section);
    loaded->container = ResourceContainer::Parse(loaded->bytes);
  }
  return loaded;
}

void* CreateAttachment(const std::filesystem::path& hostPath) { return LoadFromFile(hostPath).release(); }
void ReleaseAttachment(void* attachment) { delete static_cast<LoadedContainer*>(attachment); }

}  // namespace

// The container is read from the module's file on first use and kept with the module record
// until the module is unloaded; modules loaded as data files work the same way.
const ResourceContainer* ModuleContainer(HMODULE module) {
  auto* loaded = static_cast<LoadedContainer*>(ModuleAttachment(module, CreateAttachment, ReleaseAttachment));
  return loaded && loaded->container ? &*loaded->container : nullptr;
}

LANGID ThreadLanguage() { return LANGIDFROMLCID(GetThreadLocale()); }

}  // namespace vdplatform
