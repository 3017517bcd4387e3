// Printer and driver events through the spooler and the loaded library: the printer data every
// initialisation writes, index-file changes taken up, upgrades dropping the cache files, the
// installer's options, and the colour-sensor service kept while a shared printer needs it.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/base/last_error.h"
#include "platform/base/machine.h"
#include "platform/kernel/access_token.h"
#include "platform/kernel/file_security.h"
#include "platform/kernel/files.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/registry.h"
#include "platform/kernel/services.h"
#include "host/install/driver_install.h"
#include "platform/spooler/install.h"
#include "platform/spooler/print_processors.h"
#include "platform/spooler/printer_data.h"
#include "platform/spooler/printer_events.h"
#include "ui/printer_setup.h"
#include "ui/ui_test_support.h"

namespace vdui {
namespace {

// One printer data value as the spooler enumerates it: its registry type and its raw bytes.
struct Value {
  DWORD type = 0;
  std::vector<BYTE> data;
  // Reads the bytes as UTF-16 code units and drops an odd last byte. A stored terminator stays as
  // a trailing zero, so comparing with a plain literal fails.
  std::u16string Text() const {
    return std::u16string(reinterpret_cast<const char16_t*>(data.data()), data.size() / 2);
  }
  // Any value that is not exactly four bytes reads as 0xFFFFFFFF, and so does an empty missing
  // value. That never matches the small numbers the tests expect.
  DWORD Dword() const { return data.size() == 4 ? *reinterpret_cast<const DWORD*>(data.data()) : 0xFFFFFFFF; }
};

class PrinterEventsTest : public SettingsLibraryTest {
 protected:
  // Every printer data value in the order the spooler keeps them.
  std::vector<std::pair<std::u16string, Value>> Data(const std::u16string& printer) {
    // Enumeration runs by index until the first failure, which ends the list normally. A name over
    // 255 characters or data over 1024 bytes would also end it early.
    HANDLE handle = Open(printer);
    std::vector<std::pair<std::u16string, Value>> values;
    for (DWORD index = 0;; ++index) {
      WCHAR name[256];
      // Buffer sizes are passed in bytes, so the 256-character name buffer goes in as 512.
      DWORD nameBytes = 0, type = 0, dataBytes = 0;
      BYTE data[1024];
      if (EnumPrinterDataW(handle, index, name, sizeof name, &nameBytes, &type, data, sizeof data, &dataBytes) !=
          ERROR_SUCCESS) {
        break;
      }
      values.push_back({name, {type, std::vector<BYTE>(data, data + dataBytes)}});
    }
    ClosePrinter(handle);
    return values;
  }
  // Enumerates every value again on each call. A missing name gives an empty Value of type 0.
  Value Get(const std::u16string& printer, const char16_t* name) {
    for (auto& [key, value] : Data(printer)) {
      if (key == name) return value;
    }
    return {};
  }
  // Sends the initialise event with no flags and no lParam. The cast only meets the entry point's
  // non-const parameter.
  BOOL Initialize(const std::u16string& printer) {
    return printerEvent_(const_cast<LPWSTR>(printer.c_str()), PRINTER_EVENT_INITIALIZE, 0, 0);
  }
  // Level 2 is read with a size query and then a second call. Its string pointers point into that
  // same buffer, so only the attributes and the share name change before it is written back.
  void Share(const std::u16string& printer) {
    HANDLE handle = Open(printer);
    DWORD needed = 0;
    GetPrinterW(handle, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(GetPrinterW(handle, 2, buffer.data(), needed, &needed));
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
    info->Attributes |= PRINTER_ATTRIBUTE_SHARED;
    // The share name is the first eight characters of the printer name: "VD Rastix C2300" gives
    // "VD Rasti". The string must stay alive until SetPrinterW returns.
    std::u16string share = printer.substr(0, 8);
    info->pShareName = share.data();
    ASSERT_TRUE(SetPrinterW(handle, 2, buffer.data(), 0));
    ClosePrinter(handle);
  }
  // True only when the service exists and reports the running state. A service that is missing or
  // cannot be queried counts as absent.
  bool ServiceInstalled() {
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    SC_HANDLE service = OpenServiceW(manager, u"ZAV VDRX DCS Loader", SERVICE_QUERY_STATUS);
    SERVICE_STATUS status = {};
    const bool running = service && QueryServiceStatus(service, &status) && status.dwCurrentState == SERVICE_RUNNING;
    if (service) CloseServiceHandle(service);
    CloseServiceHandle(manager);
    return running;
  }
  // True only when the registration key exists and holds a value named after the driver that
  // equals 1.
  bool SensorRegistration(const std::u16string& driver) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Zavtech\\ZAV VDRX DCS Loader", 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
      return false;
    }
    DWORD type = 0, value = 0, size = sizeof value;
    const bool found =
        RegQueryValueExW(key, driver.c_str(), nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return found && value == 1;
  }
  // Records the file as owned by `owner` ("O:" and an identifier), as another account's file.
  void RecordOwner(const std::u16string& file, const std::u16string& owner) {
    // The record key is created when it is missing. Each record is a string value named after the
    // file.
    HKEY records = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SYSTEM\\VdFileSecurity", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &records, nullptr),
              ERROR_SUCCESS);
    // The value name is the path upper-cased character by character.
    std::u16string name = file;
    for (auto& c : name) c = vdplatform::WideToUpper(c);
    EXPECT_EQ(RegSetValueExW(records, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(owner.c_str()),
                             static_cast<DWORD>((owner.size() + 1) * sizeof(WCHAR))),
              ERROR_SUCCESS);
    RegCloseKey(records);
  }
  // The data-file index in the driver folder. Tests write General keys into it to change the
  // module names the writer picks.
  std::u16string IndexFile() const { return std::u16string(vdplatform::kDriverFolder) + u"\\VDRX.DAT"; }
};

// The expected names are kPrinterDataOrder, minus the names beginning with SuperColor when the
// model lacks SuperColor. So the C2300 expects eight names and the C3500 all ten.
TEST_F(PrinterEventsTest, AddingAPrinterWritesEveryValueInOrder) {
  struct Case {
    const char16_t* model;
    bool superColor;  // the capability file's "SuperColor" of the model
    DWORD directRaster;
  };
  const Case cases[] = {{u"VD Rastix C2300", false, 0}, {u"VD Rastix C3500", true, 2}};
  for (const Case& c : cases) {
    std::vector<std::u16string> expected;
    for (const WCHAR* name : kPrinterDataOrder) {
      const std::u16string text(name);
      // rfind from position 0 is a prefix test.
      if (!c.superColor && text.rfind(u"SuperColor", 0) == 0) continue;
      expected.push_back(text);
    }
    std::vector<std::u16string> names;
    for (const auto& [name, value] : Data(c.model)) names.push_back(name);
    EXPECT_EQ(names, expected) << Narrow(c.model);
    EXPECT_EQ(Get(c.model, u"PrinterData").Dword(), 1u);
    // DirectRaster is 2 for the model with the direct-raster flag and 0 for the other.
    EXPECT_EQ(Get(c.model, u"DirectRaster").Dword(), c.directRaster) << Narrow(c.model);
    const Value module = Get(c.model, u"ColorModule3");
    EXPECT_EQ(module.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(module.Text(), u"VDRKCMSU.DLL") << "written without its terminator";
    EXPECT_EQ(Get(c.model, u"CompressModule3").Text(), u"VDRXSQMU.DLL");
    EXPECT_EQ(Get(c.model, u"DefaultFont").Text(), u"Arial") << "from the English string module";
    if (c.superColor) {
      EXPECT_EQ(Get(c.model, u"SuperColor3").Text(), u"VDRKCSCU.DLL");
    }
  }
}

// The colour-information file must carry each of the three allowed entries in its recorded
// security.
TEST_F(PrinterEventsTest, SharedFilesAreOpenedToEveryUser) {
  const std::u16string colorInfo = std::u16string(vdplatform::kDriverFolder) + u"\\VDC23CCM.CCM";
  const std::u16string granted = vdplatform::RecordedFileSecurity(colorInfo);
  EXPECT_NE(granted.find(u"(A;;0x12019F;;;S-1-5-32-545)"), std::u16string::npos) << Narrow(granted);
  EXPECT_NE(granted.find(u"(A;;0x1F01FF;;;S-1-5-32-544)"), std::u16string::npos) << Narrow(granted);
  EXPECT_NE(granted.find(u"(A;;0x1F01FF;;;S-1-5-18)"), std::u16string::npos) << Narrow(granted);
  // The settings file, once it exists, is opened at the next initialisation.
  WritePrivateProfileStringW(u"UserDefPaper", u"UpdateNo", u"1", u"C:\\WINDOWS\\VDRK.INI");
  // An empty descriptor means no security has been recorded for the file yet, even though the file
  // now exists.
  EXPECT_EQ(vdplatform::RecordedFileSecurity(u"C:\\WINDOWS\\VDRK.INI"), u"");
  EXPECT_TRUE(Initialize(Model(0)));
  EXPECT_NE(vdplatform::RecordedFileSecurity(u"C:\\WINDOWS\\VDRK.INI").find(u"S-1-5-32-545"), std::u16string::npos);
  // A settings file another account owns is taken over for the Administrators group; the
  // take-ownership privilege this needs is disabled again afterwards.
  RecordOwner(u"C:\\WINDOWS\\VDRK.INI", u"O:S-1-5-21-7-8-9-1001");
  EXPECT_TRUE(Initialize(Model(0)));
  // After the take-over the whole descriptor is replaced, owner included, rather than merged with
  // the recorded one.
  EXPECT_EQ(vdplatform::RecordedFileSecurity(u"C:\\WINDOWS\\VDRK.INI"),
            u"O:S-1-5-32-544D:(A;;0x12019F;;;S-1-5-32-545)(A;;0x1F01FF;;;S-1-5-32-544)(A;;0x1F01FF;;;S-1-5-18)");
  EXPECT_FALSE(vdplatform::PrivilegeEnabled(SE_TAKE_OWNERSHIP_NAME));
}

// Each case reloads the library so that its attach reads the new major version, because the
// version is read once per attach.
TEST_F(PrinterEventsTest, CacheRefreshRunsTheSetUpInTheSpoolersOwnContext) {
  struct Case {
    DWORD osMajor;
    const char16_t* settingsFile;
    bool setUpRuns;
  };
  const Case cases[] = {
      {5, u"C:\\WINDOWS\\VDRK.INI", true},
      {6, u"C:\\ProgramData\\VDRX\\VDRK.INI", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.osMajor);
    vdplatform::Machine().osMajor = c.osMajor;
    Unload();
    Load();
    // Major version 6 keeps the settings file under the program data folder, which may not exist
    // yet.
    std::filesystem::create_directories(vdplatform::HostPath(c.settingsFile)->parent_path());
    WritePrivateProfileStringW(u"UserDefPaper", u"UpdateNo", u"1", c.settingsFile);
    ASSERT_EQ(vdplatform::RecordedFileSecurity(c.settingsFile), u"");
    // The client is a plain user, who cannot open the file to others by itself.
    vdplatform::Machine().isAdministrator = false;
    std::u16string printer = Model(0);
    // Cache refresh runs the set-up only on major version 5. There the settings file is opened to
    // every user; on 6 it is left alone. Either way the client's plain context must be restored
    // afterwards.
    EXPECT_TRUE(printerEvent_(printer.data(), PRINTER_EVENT_CACHE_REFRESH, 0, 0));
    EXPECT_FALSE(vdplatform::CallerIsAdministrator()) << "the client's context is back";
    const bool opened = vdplatform::RecordedFileSecurity(c.settingsFile).find(u"S-1-5-32-545") != std::u16string::npos;
    EXPECT_EQ(opened, c.setUpRuns);
    // Restored so that the following case and tests run as an administrator again.
    vdplatform::Machine().isAdministrator = true;
  }
}

TEST_F(PrinterEventsTest, PrintProcessorIsInstalledOnTheOldestSystemsOnly) {
  namespace fs = std::filesystem;
  const fs::path shipped = *vdplatform::HostPath(std::u16string(vdplatform::kDriverFolder) + u"\\VDRXPP2.dll");
  const fs::path installed =
      *vdplatform::HostPath(std::u16string(vdplatform::kPrintProcessorFolder) + u"\\VDRXPP2.dll");
  struct Case {
    const char* name;
    DWORD osMajor;
    bool shipped;
    const char16_t* processor;  // the printer's afterwards
  };
  // Cases run in order: the first two must leave no installed processor file, and the last one
  // installs it.
  const Case cases[] = {
      {"later system", 5, true, u"WinPrint"},
      {"oldest system without the file", 4, false, u"WinPrint"},
      {"oldest system", 4, true, u"VDRXPP2"},
  };
  const std::u16string printer = Model(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.shipped) {
      std::ofstream(shipped) << "first";
    } else {
      fs::remove(shipped);
    }
    vdplatform::Machine().osMajor = c.osMajor;
    Unload();
    Load();
    EXPECT_TRUE(Initialize(printer));
    HANDLE handle = Open(printer);
    DWORD needed = 0;
    GetPrinterW(handle, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(GetPrinterW(handle, 2, buffer.data(), needed, &needed));
    ClosePrinter(handle);
    EXPECT_EQ(std::u16string(reinterpret_cast<PRINTER_INFO_2W*>(buffer.data())->pPrintProcessor), c.processor);
    // The installed file exists exactly when the printer's processor is not WinPrint.
    EXPECT_EQ(fs::exists(installed), std::u16string(c.processor) != u"WinPrint");
  }
  DWORD needed = 0, count = 0;
  std::vector<BYTE> list(512);
  // The list buffer is fixed at 512 bytes. Two processors are expected, the second being the one
  // installed.
  ASSERT_TRUE(EnumPrintProcessorsW(nullptr, nullptr, 1, list.data(), 512, &needed, &count));
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(std::u16string(reinterpret_cast<PRINTPROCESSOR_INFO_1W*>(list.data())[1].pName), u"VDRXPP2");
  // A newer file in the driver folder replaces the installed one; an older one does not.
  struct Replacement {
    const char* content;
    int ageSeconds;  // of the shipped file against the installed one
    const char* installedAfter;
  };
  // The shipped file is dated 60 seconds before or after the installed one. The older one leaves
  // "first" in place and the newer one replaces it. No temporary file may be left beside it.
  const Replacement replacements[] = {{"older", -60, "first"}, {"newer", 60, "newer"}};
  for (const Replacement& r : replacements) {
    std::ofstream(shipped, std::ios::trunc) << r.content;
    fs::last_write_time(shipped, fs::last_write_time(installed) + std::chrono::seconds(r.ageSeconds));
    EXPECT_TRUE(Initialize(printer));
    std::ifstream file(installed);
    std::string content;
    // Reads the first whitespace-delimited word; each content here is a single word.
    file >> content;
    EXPECT_EQ(content, r.installedAfter) << r.content;
    EXPECT_FALSE(fs::exists(installed.parent_path() / "VDRXPP2.tmp"));
  }
  ASSERT_TRUE(EnumPrintProcessorsW(nullptr, nullptr, 1, list.data(), 512, &needed, &count));
  // Initialising again must not register the processor a second time.
  EXPECT_EQ(count, 2u) << "registered once";
}

// Index-file changes reach the printer data at the next initialisation and at an upgrade, without
// any reload.
TEST_F(PrinterEventsTest, InitializeAndUpgradeTakeUpNewDataFiles) {
  const std::u16string printer = Model(0);
  WritePrivateProfileStringW(u"General", u"ColorModuleUserModeFile", u"NEWCMS.DLL", IndexFile().c_str());
  EXPECT_TRUE(Initialize(printer));
  EXPECT_EQ(Get(printer, u"ColorModule3").Text(), u"NEWCMS.DLL");

  // An upgrade drops the global cache file and the model's: damaged ones are replaced, the
  // other model's is left alone.
  namespace fs = std::filesystem;
  const fs::path system = *vdplatform::HostPath(vdplatform::kSystemFolder);
  struct Cache {
    const char* file;
    bool dropped;
  };
  // Each cache is overwritten with the seven bytes of "damaged". Afterwards a file still seven
  // bytes long counts as untouched, and a missing or rebuilt one as dropped.
  const Cache caches[] = {{"VDRXGLB.cah", true}, {"VDC23DEF.cah", true}, {"VDC35DEF.cah", false}};
  // The cache names fit this model, so only the C35 cache belongs to another model.
  ASSERT_EQ(printer, u"VD Rastix C2300");
  for (const Cache& cache : caches) {
    ASSERT_TRUE(fs::exists(system / cache.file)) << cache.file;
    std::ofstream(system / cache.file, std::ios::binary | std::ios::trunc) << "damaged";
  }
  WritePrivateProfileStringW(u"General", u"JBIG_W2k", u"NEWJBIG.DLL", IndexFile().c_str());
  std::u16string name = printer;
  // The upgrade info names the printer; the second field is left null.
  DRIVER_UPGRADE_INFO_1 info = {name.data(), nullptr};
  EXPECT_TRUE(upgrade_(1, reinterpret_cast<LPBYTE>(&info)));
  EXPECT_EQ(Get(printer, u"CompressModule3").Text(), u"NEWJBIG.DLL");
  for (const Cache& cache : caches) {
    const bool damaged = fs::exists(system / cache.file) && fs::file_size(system / cache.file) == 7;
    EXPECT_EQ(damaged, !cache.dropped) << cache.file;
  }
  SetLastError(0);
  // Only level 1 is accepted. Level 2 fails with ERROR_INVALID_PARAMETER, and an unknown printer
  // name fails too.
  EXPECT_FALSE(upgrade_(2, reinterpret_cast<LPBYTE>(&info)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  std::u16string missing = u"no such printer";
  DRIVER_UPGRADE_INFO_1 unknown = {missing.data(), nullptr};
  EXPECT_FALSE(upgrade_(1, reinterpret_cast<LPBYTE>(&unknown)));
}

// Reinstalling the driver goes through the spooler's upgrade, which rewrites the printer data from
// the changed index file.
TEST_F(PrinterEventsTest, ReinstallingTheDriverUpgradesItsPrinters) {
  const std::u16string printer = Model(0);
  WritePrivateProfileStringW(u"General", u"ColorModuleUserModeFile", u"UPGRADED.DLL", IndexFile().c_str());
  Unload();  // the spooler loads the library itself
  ASSERT_TRUE(vdinstall::InstallModelDriver(printer));
  Load();
  EXPECT_EQ(Get(printer, u"ColorModule3").Text(), u"UPGRADED.DLL");
}

// The installer's Installed value, a decimal number in the printer's section of the options file,
// is turned into DeviceOption and SourceOption.
TEST_F(PrinterEventsTest, InstallerOptionsBecomeDeviceAndSourceOptions) {
  struct Case {
    const char16_t* installed;
    DWORD deviceOption;
    DWORD sourceOption;
  };
  const Case cases[] = {
      {u"99", 0x09, 2},   // 0x63: trays 1 and 2, duplex unit, finisher
      {u"143", 0x02, 4},  // 0x8F: four trays, hard disk
      {u"5", 0x00, 1},    // trays 1 and 3: trays count only in order
      {u"7", 0x00, 3},   {u"64", 0x01, 0},
  };
  const std::u16string printer = Model(0);
  for (const Case& c : cases) {
    WritePrivateProfileStringW(printer.c_str(), u"Installed", c.installed, u"C:\\WINDOWS\\ZAVOPT.DAT");
    EXPECT_TRUE(Initialize(printer));
    EXPECT_EQ(Get(printer, u"DeviceOption").Dword(), c.deviceOption) << Narrow(c.installed);
    EXPECT_EQ(Get(printer, u"SourceOption").Dword(), c.sourceOption) << Narrow(c.installed);
  }
  // Nothing installed: the printer's options stay as they are.
  WritePrivateProfileStringW(printer.c_str(), u"Installed", u"0", u"C:\\WINDOWS\\ZAVOPT.DAT");
  // Installed "0" leaves the last case's values in place, so DeviceOption is still the 0x01 that
  // "64" gave.
  EXPECT_TRUE(Initialize(printer));
  EXPECT_EQ(Get(printer, u"DeviceOption").Dword(), 0x01u);
  // From major version 6 the settings file keeps them too.
  vdplatform::Machine().osMajor = 6;
  // Reloading makes the library take major version 6, whose settings file lies under the program
  // data folder.
  Unload();
  Load();
  WritePrivateProfileStringW(printer.c_str(), u"Installed", u"99", u"C:\\WINDOWS\\ZAVOPT.DAT");
  EXPECT_TRUE(Initialize(printer));
  WCHAR text[16] = {};
  const std::u16string section = printer + u", Device Option";
  // The settings file keeps DeviceOption as decimal text, so 0x09 from "99" reads back as "9".
  GetPrivateProfileStringW(section.c_str(), u"DeviceOption", u"", text, 16, u"C:\\ProgramData\\VDRX\\VDRK.INI");
  EXPECT_EQ(std::u16string(text), u"9");
}

// Sharing both printers starts the colour-sensor service and registers both drivers. Deleting the
// first driver drops its registration but keeps the service for the second shared printer.
// Deleting the second removes the service.
TEST_F(PrinterEventsTest, SensorServiceStaysWhileASharedPrinterUsesIt) {
  ASSERT_GE(models_.size(), 2u);
  EXPECT_FALSE(ServiceInstalled());
  Share(Model(0));
  Share(Model(1));
  EXPECT_TRUE(ServiceInstalled());
  EXPECT_TRUE(SensorRegistration(Model(0)));
  EXPECT_TRUE(SensorRegistration(Model(1)));

  // The library stays unloaded while the printers and drivers are deleted, and is loaded again at
  // the end.
  Unload();
  for (size_t i = 0; i < 2; ++i) {
    HANDLE printer = Open(Model(i));
    ASSERT_TRUE(DeletePrinter(printer));
    ClosePrinter(printer);
    ASSERT_TRUE(DeletePrinterDriverW(nullptr, nullptr, const_cast<LPWSTR>(Model(i).c_str())));
    EXPECT_FALSE(SensorRegistration(Model(i)));
    // The service is still running after the first deletion and gone after the second.
    EXPECT_EQ(ServiceInstalled(), i == 0) << "after deleting driver " << i;
  }
  Load();
}

}  // namespace
}  // namespace vdui
