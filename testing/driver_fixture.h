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

}  // namespace vdtesting
