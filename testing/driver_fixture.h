// Test fixtures. PlatformTest gives each test a fresh machine profile and an empty virtual
// root of its own; DriverTest adds the built driver installed into it and one printer per
// model of the index file.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/machine.h"
#include "platform/kernel/memory.h"

namespace vdtesting {

// The build's driver folder (what gets installed into a root).
std::filesystem::path BuiltDriverFolder();

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::filesystem::path root_;
  vdplatform::MemoryCounts memoryAtStart_;
};

// The models of the built driver (the sections of its index file other than "Common" and
// "General"), in file order.
std::vector<std::u16string> BuiltModels();

// A root with the built driver folder installed, the driver of every model registered and one
// local printer per model, named after the model, on port "FILE:".
class DriverTest : public PlatformTest {
 protected:
  void SetUp() override;
  // Called before the driver is installed: a test that needs another machine (a locale, an
  // OS version) sets it here, so the printers are added as on that machine.
  virtual void PrepareMachine() {}

  std::vector<std::u16string> models_;
};

}  // namespace vdtesting
