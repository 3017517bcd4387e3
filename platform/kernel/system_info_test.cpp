// Machine facts from the profile: version records and their size check, the ask-size
// conventions of the name calls, disk space and the fixed clock.
#include "platform/kernel/system_info.h"

#include <string>

#include "platform/base/last_error.h"
#include "platform/base/machine.h"
#include "testing/driver_fixture.h"

namespace {

using SystemInfoTest = vdtesting::PlatformTest;

// A profile of 6.0 build 6002 with "Service Pack 2" yields service pack major 2, and GetVersion
// packs it as 0x17720006.
TEST_F(SystemInfoTest, VersionRecordsCheckTheirSize) {
  vdplatform::Machine().osMajor = 6;
  vdplatform::Machine().osMinor = 0;
  vdplatform::Machine().osBuild = 6002;
  vdplatform::Machine().servicePack = u"Service Pack 2";

  OSVERSIONINFOEXW ex = {};
  ex.dwOSVersionInfoSize = sizeof(ex);
  ASSERT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&ex)));
  EXPECT_EQ(ex.dwMajorVersion, 6u);
  EXPECT_EQ(ex.dwBuildNumber, 6002u);
  EXPECT_EQ(ex.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
  EXPECT_EQ(std::u16string(ex.szCSDVersion), u"Service Pack 2");
  EXPECT_EQ(ex.wServicePackMajor, 2);
  EXPECT_EQ(ex.wProductType, VER_NT_WORKSTATION);

  OSVERSIONINFOA narrow = {};
  narrow.dwOSVersionInfoSize = sizeof(narrow);
  ASSERT_TRUE(GetVersionExA(&narrow));
  EXPECT_EQ(std::string(narrow.szCSDVersion), "Service Pack 2");

  // A plain record must not receive the extended fields.
  struct {
    OSVERSIONINFOW info;
    WORD after;
  } plain = {};
  plain.info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
  // In an EX record wServicePackMajor would sit right where this marker lies, so an unchanged
  // marker shows the size alone decided which fields were filled.
  plain.after = 0xABCD;
  ASSERT_TRUE(GetVersionExW(&plain.info));
  EXPECT_EQ(plain.after, 0xABCD);

  // A narrow size in a wide record matches neither wide size, so the call fails and dwMajorVersion
  // keeps the zero it started with.
  OSVERSIONINFOW wrong = {};
  wrong.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
  EXPECT_FALSE(GetVersionExW(&wrong));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(wrong.dwMajorVersion, 0u);

  EXPECT_EQ(GetVersion(), 0x17720006u);
}

// "Anna" needs 5 including the NUL, so size 3 fails and is raised to 5. The retry with 5 succeeds
// and stays 5 because GetUserName counts the NUL.
TEST_F(SystemInfoTest, NameCallsReportTheSizeTheyNeed) {
  vdplatform::Machine().userName = u"Anna";
  vdplatform::Machine().computerName = u"PRINTHOST";
  WCHAR buffer[16];
  DWORD size = 3;
  EXPECT_FALSE(GetUserNameW(buffer, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(size, 5u);
  EXPECT_TRUE(GetUserNameW(buffer, &size));
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(std::u16string(buffer), u"Anna");

  size = 0;
  // "PRINTHOST" needs 10. The null buffer fails and reports 10, and the retry reports 9 because
  // GetComputerName leaves the NUL out.
  EXPECT_FALSE(GetComputerNameW(nullptr, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
  EXPECT_EQ(size, 10u);
  EXPECT_TRUE(GetComputerNameW(buffer, &size));
  EXPECT_EQ(size, 9u);
  char narrow[16];
  size = 16;
  EXPECT_TRUE(GetComputerNameA(narrow, &size));
  EXPECT_EQ(std::string(narrow), "PRINTHOST");
}

TEST_F(SystemInfoTest, DiskSpaceAndFixedClockComeFromTheProfile) {
  // 3 GiB divides evenly into 4096-byte clusters, so sectors × bytes × clusters gives back the
  // exact byte count. 40000 GiB overflows the cluster count.
  vdplatform::Machine().freeDiskBytes = 3ull << 30;
  vdplatform::Machine().totalDiskBytes = 40000ull << 30;
  ULARGE_INTEGER available{}, total{}, free{};
  ASSERT_TRUE(GetDiskFreeSpaceExW(u"C:\\WINDOWS\\Temp", &available, &total, &free));
  EXPECT_EQ(available.QuadPart, 3ull << 30);
  EXPECT_EQ(total.QuadPart, 40000ull << 30);
  DWORD sectors = 0, bytes = 0, freeClusters = 0, totalClusters = 0;
  ASSERT_TRUE(GetDiskFreeSpaceW(u"C:\\", &sectors, &bytes, &freeClusters, &totalClusters));
  EXPECT_EQ(static_cast<ULONGLONG>(sectors) * bytes * freeClusters, 3ull << 30);
  EXPECT_EQ(totalClusters, 0xFFFFFFFFu);  // more clusters than a DWORD holds
  // D: is not the virtual drive, so even the Ex call fails.
  EXPECT_FALSE(GetDiskFreeSpaceExW(u"D:\\", &available, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  vdplatform::Machine().fixedTime = true;
  // The fields follow SYSTEMTIME order: year, month, day of week, day, hour, minute, second,
  // milliseconds.
  vdplatform::Machine().localTime = {2027, 3, 2, 16, 8, 30, 15, 500};
  SYSTEMTIME time{};
  GetLocalTime(&time);
  EXPECT_EQ(time.wYear, 2027);
  EXPECT_EQ(time.wDay, 16);
  EXPECT_EQ(time.wMilliseconds, 500);
}

}  // namespace
