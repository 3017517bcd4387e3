// Windows paths onto the root: case-insensitive matches of existing components, no escape
// above C:\, other drives refused.
#include "platform/kernel/virtual_drive.h"

#include <fstream>

#include "testing/driver_fixture.h"

namespace {

namespace fs = std::filesystem;
using VirtualDriveTest = vdtesting::PlatformTest;

// The host folders are made with mixed case so that lookups written in other cases must find them
// by matching, not by spelling.
TEST_F(VirtualDriveTest, MapsPathsCaseInsensitively) {
  fs::create_directories(root_ / "WINDOWS" / "Fonts");
  // Writing one byte creates the file, so the last component exists and takes its host casing.
  std::ofstream(root_ / "WINDOWS" / "Fonts" / "Arial.TTF") << "x";
  struct Case {
    const char16_t* windowsPath;
    fs::path expected;
  };
  // NEW and File.txt do not exist under the root, so they keep their spelling. The ".." steps stop
  // at C:\. A path with no drive letter resolves from C:\.
  const Case cases[] = {
      {u"C:\\windows\\fonts\\ARIAL.ttf", root_ / "WINDOWS" / "Fonts" / "Arial.TTF"},
      {u"c:/Windows/Fonts/arial.ttf", root_ / "WINDOWS" / "Fonts" / "Arial.TTF"},
      {u"C:\\windows\\NEW\\File.txt", root_ / "WINDOWS" / "NEW" / "File.txt"},
      {u"C:\\..\\..\\windows", root_ / "WINDOWS"},
      {u"C:\\windows\\.\\fonts\\..\\FONTS", root_ / "WINDOWS" / "Fonts"},
      {u"\\windows", root_ / "WINDOWS"},
  };
  for (const auto& c : cases) {
    auto host = vdplatform::HostPath(c.windowsPath);
    ASSERT_TRUE(host.has_value());
    EXPECT_EQ(*host, c.expected);
  }
}

TEST_F(VirtualDriveTest, RefusesOtherDrivesAndDevicePaths) {
  // Besides another drive and a UNC share, a name holding '<' (which Windows names cannot contain)
  // must also give nullopt.
  for (const char16_t* path : {u"D:\\x", u"\\\\server\\share\\x", u"C:\\a<b", u""}) {
    EXPECT_FALSE(vdplatform::HostPath(path).has_value());
  }
}

TEST_F(VirtualDriveTest, WindowsPathIsTheInverse) {
  // The host path maps back with C: in front and backslashes between the components. A host path
  // outside the root gives nullopt.
  EXPECT_EQ(vdplatform::WindowsPath(root_ / "WINDOWS" / "system32"), std::u16string(u"C:\\WINDOWS\\system32"));
  EXPECT_FALSE(vdplatform::WindowsPath("/elsewhere").has_value());
}

}  // namespace
