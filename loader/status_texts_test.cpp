// The texts of the status-string modules: every string the status table and the detail rules
// can ask for exists in every language, and every template takes exactly one filler.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "loader/status_table.h"
#include "platform/resources/lookup.h"
#include "platform/resources/script_compiler.h"

namespace vdloader {
namespace {

struct Module {
  const char* script;
  LANGID language;
  UINT offset;
};
const Module kModules[] = {
    {"VDM01ENU.rc", 0x0409, 0}, {"VDM01LOC.rc", 0x0407, 0},    {"VDM01LOC.rc", 0x0411, 0},
    {"VDM01LOC.rc", 0x0409, 0}, {"VDM02JPN.rc", 0x0411, 1000},
};

// Every string identifier reachable from a status code, and whether it is a template.
std::map<UINT, bool> ReachableStrings() {
  std::map<UINT, bool> ids;
  std::vector<DWORD> codes;
  for (const StatusRow& row : StatusTable()) codes.push_back(row.code);
  codes.push_back(DefaultStatusRow().code);
  for (DWORD code = 10000; code < 50000; ++code) codes.push_back(code);  // every template and paper code
  for (DWORD code : codes) {
    ids[FindStatusRow(code).stringId] |= false;
    const DetailText detail = DetailTextFor(code);
    ids[detail.stringId] |= detail.form != DetailText::kPlain;
    if (detail.form != DetailText::kPlain) ids[detail.fillerId] |= false;
  }
  return ids;
}

TEST(StatusTexts, EveryReachableStringExistsInEveryLanguage) {
  const auto ids = ReachableStrings();
  ASSERT_GT(ids.size(), 500u);  // the enumeration reached the whole table
  for (const Module& module : kModules) {
    const std::filesystem::path folder = std::filesystem::path(VD_SOURCE_DIR) / "outside" / "status";
    std::ifstream in(folder / module.script);
    std::stringstream script;
    script << in.rdbuf();
    const auto compiled = vdplatform::CompileResourceScript(script.str(), folder);
    ASSERT_TRUE(compiled.container) << module.script << ": " << compiled.error;
    const auto container = vdplatform::ResourceContainer::Parse(*compiled.container);
    ASSERT_TRUE(container);
    for (const auto& [id, isTemplate] : ids) {
      const auto text = vdplatform::SelectString(*container, id + module.offset, module.language);
      ASSERT_TRUE(text) << module.script << " language " << module.language << " lacks " << id;
      const size_t first = text->find(u"%s");
      if (isTemplate) {
        EXPECT_NE(first, std::u16string_view::npos) << module.script << " " << id;
        EXPECT_EQ(text->find(u"%s", first + 1), std::u16string_view::npos) << module.script << " " << id;
      } else {
        EXPECT_EQ(first, std::u16string_view::npos) << module.script << " " << id;
      }
    }
  }
}

}  // namespace
}  // namespace vdloader
