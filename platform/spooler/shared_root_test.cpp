// Processes sharing one root at once: children forked by the test add printers, set registry
// values and write INI keys at the same moment, and every change is there afterwards.
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/kernel/profile.h"
#include "platform/kernel/registry.h"
#include "platform/spooler/test_printer.h"

namespace {

using SharedRootTest = spoolertest::SpoolerTest;

constexpr int kProcesses = 6;
constexpr int kRounds = 4;

std::u16string Item(int process, int round) {
  return u"P" + vdplatform::Utf8ToUtf16(std::to_string(process) + "-" + std::to_string(round));
}

// One child's work: every round adds a printer, sets a registry value and writes an INI key, each
// named after the child and the round. Returns the number of calls that failed.
int ChangeEverything(int process) {
  int failed = 0;
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\VdShared", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return kRounds * 3;
  }
  for (int round = 0; round < kRounds; ++round) {
    std::u16string name = Item(process, round);
    std::u16string port = u"FILE:";
    std::u16string driver = spoolertest::kModelA;
    PRINTER_INFO_2W info{};
    info.pPrinterName = name.data();
    info.pPortName = port.data();
    info.pDriverName = driver.data();
    HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
    if (printer == nullptr) ++failed;
    if (printer != nullptr) ClosePrinter(printer);
    const DWORD value = static_cast<DWORD>(process * 100 + round);
    if (RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) !=
        ERROR_SUCCESS) {
      ++failed;
    }
    if (!WritePrivateProfileStringW(u"Shared", name.c_str(), u"written", u"VDSHARED.INI")) ++failed;
  }
  RegCloseKey(key);
  return failed;
}

TEST_F(SharedRootTest, ParallelProcessesLoseNoChange) {
  // The children wait at a pipe and start together when it is closed.
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  std::vector<pid_t> children;
  for (int process = 0; process < kProcesses; ++process) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(gate[1]);
      char byte;
      while (::read(gate[0], &byte, 1) > 0) {
      }
      ::alarm(120);  // a child that hangs is ended and counted as failed
      ::_exit(ChangeEverything(process));
    }
    children.push_back(pid);
  }
  ::close(gate[0]);
  ::close(gate[1]);
  const time_t deadline = ::time(nullptr) + 180;
  for (pid_t child : children) {
    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(child, &status, WNOHANG)) == 0 && ::time(nullptr) < deadline) ::usleep(20000);
    if (done == 0) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child " << child << " status " << status;
  }

  vdplatform::ReloadSpoolerDatabase();
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\VdShared", 0, KEY_READ, &key), ERROR_SUCCESS);
  for (int process = 0; process < kProcesses; ++process) {
    for (int round = 0; round < kRounds; ++round) {
      std::u16string name = Item(process, round);
      SCOPED_TRACE(vdplatform::Utf16ToUtf8(name));
      HANDLE printer = nullptr;
      EXPECT_TRUE(OpenPrinterW(name.data(), &printer, nullptr)) << "printer lost";
      if (printer != nullptr) ClosePrinter(printer);
      DWORD value = 0, size = sizeof value;
      EXPECT_EQ(RegQueryValueExW(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
                ERROR_SUCCESS)
          << "registry value lost";
      EXPECT_EQ(value, static_cast<DWORD>(process * 100 + round));
      WCHAR text[32] = {};
      GetPrivateProfileStringW(u"Shared", name.c_str(), u"", text, 32, u"VDSHARED.INI");
      EXPECT_EQ(std::u16string(text), u"written") << "INI key lost";
    }
  }
  RegCloseKey(key);
}

}  // namespace
