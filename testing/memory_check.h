// The block check of PlatformTest: a test fails when it ends with more global or local blocks
// alive than it started with. A test that leaves blocks alive on purpose (a cache that lives to
// process end, a block the caller owns by contract) says so by calling HandsMemoryOn().
#pragma once

namespace vdtesting {

// The running test's blocks are not compared at its end.
void HandsMemoryOn();

}  // namespace vdtesting
