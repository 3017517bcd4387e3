// Language selection inside a container: the thread language, its neutral forms, and a
// single-language resource; a resource in several other languages is not found, so callers
// can move on to their next candidate language.
#include "platform/resources/lookup.h"

#include <gtest/gtest.h>

#include "platform/resources/resources.h"

namespace vdplatform {
namespace {

struct Case {
  const char* name;
  std::vector<WORD> languages;  // languages the resource exists in
  LANGID thread;
  int expected;  // language chosen, -1 for none
};

TEST(ResourceLanguageSelection, FollowsTheThreadLanguage) {
  const Case cases[] = {
      {"exact language", {0x0407, 0x0409}, 0x0407, 0x0407},
      {"exact beats neutral", {0x0000, 0x0407}, 0x0407, 0x0407},
      {"primary language neutral form", {0x0007, 0x0409}, 0x0807, 0x0007},
      {"language neutral", {0x0000, 0x0409}, 0x0411, 0x0000},
      {"only language serves every thread", {0x0409}, 0x0411, 0x0409},
      {"several other languages: not found", {0x0407, 0x0409}, 0x0411, -1},
      {"sublanguage is not a fallback", {0x0407, 0x0409}, 0x0807, -1},
  };
  for (const Case& c : cases) {
    std::vector<ResourceItem> items;
    for (WORD language : c.languages) {
      items.push_back({ResourceKey::Number(VD_RT_DIALOG), ResourceKey::Number(7), language, {1}});
    }
    const auto bytes = *BuildResourceContainer(items);
    const auto container = *ResourceContainer::Parse(bytes);
    const ResourceEntry* entry =
        SelectResource(container, ResourceKey::Number(VD_RT_DIALOG), ResourceKey::Number(7), c.thread);
    EXPECT_EQ(entry ? entry->language : -1, c.expected) << c.name;
  }
}

TEST(ResourceKeys, WindowsArgumentsBecomeKeys) {
  EXPECT_EQ(KeyFromArgument(MAKEINTRESOURCEW(101)), ResourceKey::Number(101));
  EXPECT_EQ(KeyFromArgument(u"#101"), ResourceKey::Number(101));
  EXPECT_EQ(KeyFromArgument("#101"), ResourceKey::Number(101));
  EXPECT_EQ(KeyFromArgument(u"#99999"), ResourceKey::Text(u"#99999"));
  EXPECT_EQ(KeyFromArgument("Main"), ResourceKey::Text(u"MAIN"));
  EXPECT_FALSE(KeyFromArgument(static_cast<LPCWSTR>(nullptr)));
  EXPECT_FALSE(KeyFromArgument(""));
}

}  // namespace
}  // namespace vdplatform
