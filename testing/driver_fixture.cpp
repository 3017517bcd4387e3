// A fresh root and machine profile for every test, with its block count compared at the end;
// the built driver installed for tests that need it.
#include "testing/driver_fixture.h"
#include "testing/memory_check.h"

#include <atomic>
#include <unistd.h>

#include "platform/base/unicode.h"
#include "platform/kernel/virtual_drive.h"
#include "host/install/driver_install.h"
#include "platform/spooler/install.h"

namespace vdtesting {
namespace fs = std::filesystem;

namespace {
// Set by the running test when it leaves blocks alive on purpose.
bool handsMemoryOn = false;
}  // namespace

fs::path BuiltDriverFolder() { return fs::path(VD_DRIVER_DIR); }

void PlatformTest::SetUp() {
  static std::atomic<int> counter{0};
  vdplatform::ResetMachine();
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = "vdroot-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
                     info->test_suite_name() + "." + info->name();
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  root_ = fs::temp_directory_path() / name;
  fs::remove_all(root_);
  ASSERT_TRUE(vdplatform::CreateRootLayout(root_));
  vdplatform::Machine().root = root_;
  memoryAtStart_ = vdplatform::CurrentMemoryCounts();
  handsMemoryOn = false;
}

void HandsMemoryOn() { handsMemoryOn = true; }

void PlatformTest::TearDown() {
  if (!handsMemoryOn) {
    EXPECT_EQ(vdplatform::CurrentMemoryCounts().liveBlocks, memoryAtStart_.liveBlocks)
        << "global or local blocks left behind";
  }
  vdplatform::ResetMachine();
  std::error_code error;
  if (!HasFailure()) fs::remove_all(root_, error);
}

std::vector<std::u16string> BuiltModels() {
  return vdinstall::ModelsOfIndexFile(BuiltDriverFolder() / vdplatform::Utf16ToUtf8(vdinstall::kIndexFileName));
}

void DriverTest::SetUp() {
  PlatformTest::SetUp();
  if (HasFatalFailure()) return;
  PrepareMachine();
  ASSERT_TRUE(vdplatform::InstallDriverFiles(BuiltDriverFolder()));
  models_ = vdinstall::InstalledModels();
  for (const auto& model : models_) {
    ASSERT_TRUE(vdinstall::InstallModelDriver(model)) << vdplatform::Utf16ToUtf8(model);
    ASSERT_TRUE(vdplatform::AddLocalPrinter(model, model, u"FILE:")) << vdplatform::Utf16ToUtf8(model);
  }
}

}  // namespace vdtesting
