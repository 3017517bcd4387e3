// DrvConvertDevMode through the loaded library: every mode with buffers too small, exact and
// missing, conversions between the 3.51, public-only and full records, and the default DEVMODE
// carrying the data files' current stamp.
#include <cstring>
#include <vector>

#include "core/data_cache.h"
#include "core/datafile_index.h"
#include "core/devmode.h"
#include "platform/base/last_error.h"
#include "ui/ui_test_support.h"

namespace vdui {
namespace {

class ConvertDevModeTest : public SettingsLibraryTest {
 protected:
  // The printer's default DEVMODE, asked of the library.
  std::vector<BYTE> Default() {
    std::vector<BYTE> buffer(vdcore::kDevmodeTotalSize);
    LONG size = static_cast<LONG>(buffer.size());
    EXPECT_TRUE(convert_(Printer(), nullptr, reinterpret_cast<PDEVMODEW>(buffer.data()), &size, CDM_DRIVER_DEFAULT));
    return buffer;
  }
  LPWSTR Printer() { return const_cast<LPWSTR>(models_.front().c_str()); }
};

TEST_F(ConvertDevModeTest, BufferSizesOfEachMode) {
  struct Case {
    const char* name;
    DWORD mode;
    size_t buffer;
    BOOL result;
    LONG needed;
    DWORD error;
  };
  const Case cases[] = {
      {"default into 100 bytes", CDM_DRIVER_DEFAULT, 100, FALSE, 1724, ERROR_INSUFFICIENT_BUFFER},
      {"default into 1723 bytes", CDM_DRIVER_DEFAULT, 1723, FALSE, 1724, ERROR_INSUFFICIENT_BUFFER},
      {"default without a buffer", CDM_DRIVER_DEFAULT, 0, FALSE, 1724, ERROR_INSUFFICIENT_BUFFER},
      {"default into 1724 bytes", CDM_DRIVER_DEFAULT, 1724, TRUE, 1724, 0},
      {"3.51 into 100 bytes", CDM_CONVERT351, 100, FALSE, 1692, ERROR_INSUFFICIENT_BUFFER},
      {"3.51 without a buffer", CDM_CONVERT351, 0, FALSE, 1692, ERROR_INSUFFICIENT_BUFFER},
      {"3.51 into 1692 bytes", CDM_CONVERT351, 1692, TRUE, 1692, 0},
      {"unknown mode", 8, 1724, FALSE, 1724, 0},
  };
  const std::vector<BYTE> input = Default();
  for (const Case& c : cases) {
    std::vector<BYTE> output(std::max<size_t>(c.buffer, 1), 0xCD);
    LONG needed = static_cast<LONG>(c.buffer);
    if (c.mode == 8) needed = 1724;
    SetLastError(0);
    auto* out = c.buffer ? reinterpret_cast<PDEVMODEW>(output.data()) : nullptr;
    const BOOL result =
        convert_(Printer(), reinterpret_cast<PDEVMODEW>(const_cast<BYTE*>(input.data())), out, &needed, c.mode);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(needed, c.needed) << c.name;
    if (c.error) {
      EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
  }
  LONG needed = 1724;
  SetLastError(0);
  EXPECT_FALSE(convert_(Printer(), nullptr, nullptr, nullptr, CDM_CONVERT));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  std::vector<BYTE> output(1724);
  EXPECT_FALSE(convert_(const_cast<LPWSTR>(u"no such printer"), nullptr, reinterpret_cast<PDEVMODEW>(output.data()),
                        &needed, CDM_DRIVER_DEFAULT));
}

TEST_F(ConvertDevModeTest, DefaultCarriesTheModelAndTheCurrentStamp) {
  const std::vector<BYTE> buffer = Default();
  const auto* dm = reinterpret_cast<const vdcore::DRIVER_DEVMODE*>(buffer.data());
  EXPECT_EQ(dm->dmPublic.dmSize, 220);
  EXPECT_EQ(dm->dmPublic.dmDriverExtra, 1504);
  EXPECT_EQ(dm->dmPublic.dmSpecVersion, 0x0401);
  EXPECT_EQ(std::u16string(dm->dmPrivate.szModelName), models_.front().substr(0, vdcore::kModelNameChars - 1));
  vdcore::SetDataFileModule(module_);  // read the index file of the installed driver
  const vdcore::DataVersionStamp current = vdcore::ReadDataVersionStamp(models_.front().c_str());
  vdcore::SetDataFileModule(nullptr);
  EXPECT_NE(current.version[0] | current.version[2], 0);
  EXPECT_EQ(std::memcmp(dm->dmPrivate.wDataVersion, current.version, sizeof current.version), 0);
  EXPECT_EQ(dm->dmPrivate.wDataVersionPad[0] | dm->dmPrivate.wDataVersionPad[1], 0);
}

TEST_F(ConvertDevModeTest, ConvertsBetweenRecordSizes) {
  const std::vector<BYTE> full = Default();
  // The 3.51 record: a 188-byte public part of version 0x0320, then the private part.
  std::vector<BYTE> old(1692, 0);
  LONG needed = 1692;
  ASSERT_TRUE(convert_(Printer(), reinterpret_cast<PDEVMODEW>(const_cast<BYTE*>(full.data())),
                       reinterpret_cast<PDEVMODEW>(old.data()), &needed, CDM_CONVERT351));
  const auto* oldHeader = reinterpret_cast<const DEVMODEW*>(old.data());
  EXPECT_EQ(oldHeader->dmSpecVersion, 0x0320);
  EXPECT_EQ(oldHeader->dmSize, 188);
  EXPECT_EQ(oldHeader->dmDriverVersion, 0x0350);
  EXPECT_EQ(oldHeader->dmDriverExtra, 1504);
  EXPECT_EQ(std::memcmp(old.data() + 188, full.data() + 220, 1504), 0);

  // A 220-byte public DEVMODE into a full one: sizes differ, the public part is converted and
  // the private part of the output stays; nothing past the 220 bytes is read.
  std::vector<BYTE> publicOnly(full.begin(), full.begin() + 220);
  auto* publicHeader = reinterpret_cast<DEVMODEW*>(publicOnly.data());
  publicHeader->dmDriverExtra = 0;
  publicHeader->dmCopies = 7;
  std::vector<BYTE> output = full;
  needed = 1724;
  EXPECT_TRUE(convert_(Printer(), publicHeader, reinterpret_cast<PDEVMODEW>(output.data()), &needed, CDM_CONVERT));
  EXPECT_EQ(needed, 1724);
  EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(output.data())->dmCopies, 7);
  EXPECT_EQ(std::memcmp(output.data() + 220, full.data() + 220, 1504), 0);

  // The output buffer must hold what the output's header claims.
  needed = 1000;
  SetLastError(0);
  EXPECT_FALSE(convert_(Printer(), reinterpret_cast<PDEVMODEW>(const_cast<BYTE*>(full.data())),
                        reinterpret_cast<PDEVMODEW>(output.data()), &needed, CDM_CONVERT));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // A record of an unknown version cannot be converted: failure, not success.
  std::vector<BYTE> strange = full;
  auto* strangeHeader = reinterpret_cast<DEVMODEW*>(strange.data());
  strangeHeader->dmSize = 100;
  strangeHeader->dmSpecVersion = 0x0123;
  strangeHeader->dmDriverExtra = 0;
  needed = 1724;
  EXPECT_FALSE(convert_(Printer(), strangeHeader, reinterpret_cast<PDEVMODEW>(output.data()), &needed, CDM_CONVERT));
}

}  // namespace
}  // namespace vdui
