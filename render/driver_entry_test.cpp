// The library-level entry points: the user-mode question and the hook table.
#include <gtest/gtest.h>

#include <cstring>

#include "render/hooks.h"

namespace vdrender {
namespace {

TEST(QueryDriverInfo, AnswersOnlyTheUserModeQuestion) {
  struct Case {
    const char* name;
    DWORD mode;
    bool buffer;
    DWORD size;
    BOOL result;
    DWORD needed;  // reported size (unchanged sentinel 99 when not reported)
  };
  // The needed size is written before the buffer is checked, so the 3-byte and missing buffers
  // still report 4. Only another mode returns before writing it, leaving 99.
  const Case kCases[] = {
      {"user mode", DRVQUERY_USERMODE, true, 4, TRUE, 4},
      {"larger buffer", DRVQUERY_USERMODE, true, 8, TRUE, 4},
      {"3-byte buffer still reports the size", DRVQUERY_USERMODE, true, 3, FALSE, 4},
      {"no buffer", DRVQUERY_USERMODE, false, 4, FALSE, 4},
      {"other mode", 2, true, 4, FALSE, 99},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Both words start as a fill pattern. The first becomes TRUE only on success, and the second
    // shows that no more than one DWORD is ever written.
    DWORD answer[2] = {0xAAAAAAAA, 0xAAAAAAAA};
    DWORD needed = 99;
    EXPECT_EQ(QueryDriverInfo(c.mode, c.buffer ? answer : nullptr, c.size, &needed), c.result);
    EXPECT_EQ(needed, c.needed);
    EXPECT_EQ(answer[0], c.result ? static_cast<DWORD>(TRUE) : 0xAAAAAAAAu);
    EXPECT_EQ(answer[1], 0xAAAAAAAAu);
  }
}

TEST(EnableDriver, RefusesOldEnginesAndShortRecords) {
  struct Case {
    const char* name;
    ULONG version;
    ULONG size;
    BOOL result;
  };
  // Versions are compared with <, so a newer engine passes. A record shorter than
  // sizeof(DRVENABLEDATA), including 11 or 12 bytes, is refused.
  const Case kCases[] = {
      {"current engine, whole record", DDI_DRIVER_VERSION_NT4, sizeof(DRVENABLEDATA), TRUE},
      {"newer engine", DDI_DRIVER_VERSION_NT5, sizeof(DRVENABLEDATA), TRUE},
      {"engine 0x1FFFF", 0x1FFFF, sizeof(DRVENABLEDATA), FALSE},
      {"11 bytes", DDI_DRIVER_VERSION_NT4, 11, FALSE},
      {"12 bytes: short of this platform's record", DDI_DRIVER_VERSION_NT4, 12, FALSE},
      {"one byte short", DDI_DRIVER_VERSION_NT4, sizeof(DRVENABLEDATA) - 1, FALSE},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The caller's record followed by a guard that must stay untouched.
    struct {
      DRVENABLEDATA data;
      BYTE guard[16];
    } record;
    // The 0x5A fill makes untouched bytes recognisable: the guard is checked after every call, and
    // the count c after each refusal.
    std::memset(&record, 0x5A, sizeof(record));
    EXPECT_EQ(EnableDriver(c.version, c.size, &record.data), c.result);
    for (BYTE b : record.guard) EXPECT_EQ(b, 0x5A);
    if (!c.result) {
      EXPECT_EQ(record.data.c, 0x5A5A5A5Au);
      continue;
    }
    EXPECT_EQ(record.data.iDriverVersion, DDI_DRIVER_VERSION_NT4);
    // 25 is the number of entries in the hook table.
    EXPECT_EQ(record.data.c, 25u);
  }
  EXPECT_FALSE(EnableDriver(DDI_DRIVER_VERSION_NT4, sizeof(DRVENABLEDATA), nullptr));
}

TEST(EnableDriver, HookTableInItsOrder) {
  const ULONG kOrder[] = {
      INDEX_DrvEnablePDEV,    INDEX_DrvResetPDEV,     INDEX_DrvCompletePDEV,
      INDEX_DrvDisablePDEV,   INDEX_DrvEnableSurface, INDEX_DrvDisableSurface,
      INDEX_DrvDitherColor,   INDEX_DrvStartPage,     INDEX_DrvStartDoc,
      INDEX_DrvSendPage,      INDEX_DrvEndDoc,        INDEX_DrvStartBanding,
      INDEX_DrvNextBand,      INDEX_DrvBitBlt,        INDEX_DrvStretchBlt,
      INDEX_DrvStretchBltROP, INDEX_DrvRealizeBrush,  INDEX_DrvCopyBits,
      INDEX_DrvStrokePath,    INDEX_DrvFillPath,      INDEX_DrvStrokeAndFillPath,
      INDEX_DrvTextOut,       INDEX_DrvEscape,        INDEX_DrvDrawEscape,
      INDEX_DrvPaint,
  };
  DRVENABLEDATA data{};
  ASSERT_TRUE(EnableDriver(DDI_DRIVER_VERSION_NT4, sizeof(data), &data));
  // The count must equal the length of the order list, so an added or dropped hook fails here.
  ASSERT_EQ(data.c, std::size(kOrder));
  for (size_t i = 0; i < std::size(kOrder); ++i) {
    EXPECT_EQ(data.pdrvfn[i].iFunc, kOrder[i]) << "entry " << i;
    EXPECT_NE(data.pdrvfn[i].pfn, nullptr) << "entry " << i;
  }
  // Compares addresses, so the casts in the table's Entry helper must keep the function's own
  // address, not merely some non-null value.
  EXPECT_EQ(reinterpret_cast<void*>(data.pdrvfn[0].pfn), reinterpret_cast<void*>(&DrvEnablePDEV));
}

}  // namespace
}  // namespace vdrender
