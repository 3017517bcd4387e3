// How the resource functions reach a module's container and the thread's language.
#include "platform/resources/module_link.h"

#include <memory>
#include <mutex>

#include "platform/kernel/locale.h"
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

// The main program's resources, read once from its own image.
const ResourceContainer* MainProgramContainer() {
  static std::once_flag once;
  static std::unique_ptr<LoadedContainer> loaded;
  std::call_once(once, [] { loaded = LoadFromFile("/proc/self/exe"); });
  return loaded->container ? &*loaded->container : nullptr;
}

}  // namespace

const ResourceContainer* ModuleContainer(HMODULE module) {
  if (!module) return MainProgramContainer();
  return nullptr;
}

LANGID ThreadLanguage() { return LANGIDFROMLCID(GetThreadLocale()); }

}  // namespace vdplatform
