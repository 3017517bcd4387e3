// Printers: opening by name, the level 1, 2 and 7 records (sizes asked first, strings and the
// DEVMODE inside the caller's buffer), changing, listing, adding and deleting printers, and
// the events a printer's driver receives.
#include "platform/spooler/printers.h"

#include <cstring>
#include <functional>

#include "platform/base/machine.h"
#include "platform/spooler/printer_events.h"
#include "platform/spooler/test_printer.h"

namespace {

using spoolertest::kModelA;
using spoolertest::kModelB;
using spoolertest::kPrinter;
using PrinterTest = spoolertest::SpoolerTest;

// A DEVMODE with a private part whose bytes are recognisable.
std::vector<BYTE> MakeDevMode(SHORT copies, WORD privateBytes) {
  // The vector is zero-filled, so every DEVMODEW field not set below is zero. The driver's private
  // bytes follow the public part directly, which is why the size is sizeof(DEVMODEW) plus
  // privateBytes.
  std::vector<BYTE> bytes(sizeof(DEVMODEW) + privateBytes);
  auto* dm = reinterpret_cast<DEVMODEW*>(bytes.data());
  std::u16string name = u"VD Model A";
  // Only the characters are copied, not a terminator; the zero-filled buffer supplies the NUL
  // after them. The byte count is size() times 2 because each char16_t is two bytes.
  std::memcpy(dm->dmDeviceName, name.data(), name.size() * 2);
  dm->dmSpecVersion = 0x0401;
  dm->dmDriverVersion = 0x0500;
  // dmSize covers only the public part and dmDriverExtra the private part, so a reader finds the
  // whole DEVMODE as dmSize + dmDriverExtra bytes.
  dm->dmSize = sizeof(DEVMODEW);
  dm->dmDriverExtra = privateBytes;
  dm->dmFields = DM_COPIES | DM_ORIENTATION;
  dm->dmOrientation = DMORIENT_LANDSCAPE;
  dm->dmCopies = copies;
  // Private byte i holds i*7 cut to one byte; for example, byte 40 holds 280 & 0xFF = 24. A later
  // byte-for-byte compare can then tell whether the private part was dropped, cut short or
  // shifted.
  for (WORD i = 0; i < privateBytes; ++i) bytes[sizeof(DEVMODEW) + i] = static_cast<BYTE>(i * 7);
  return bytes;
}

// The end is exclusive. The tests use this to check that strings and the DEVMODE returned by
// GetPrinterW were packed into the caller's own buffer.
bool InBuffer(const void* pointer, const std::vector<BYTE>& buffer) {
  const auto* p = static_cast<const BYTE*>(pointer);
  return p >= buffer.data() && p < buffer.data() + buffer.size();
}

TEST_F(PrinterTest, OpenFindsPrintersByNameOnly) {
  HANDLE printer = nullptr;
  std::u16string unknown = u"No Such Printer", otherCase = u"TEST printer";
  // An unknown name fails with ERROR_INVALID_PRINTER_NAME and must leave the handle null.
  EXPECT_FALSE(OpenPrinterW(unknown.data(), &printer, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
  EXPECT_EQ(printer, nullptr);
  // A null name fails too; its error code is not checked.
  EXPECT_FALSE(OpenPrinterW(nullptr, &printer, nullptr));

  // otherCase is expected to reach the fixture's printer, so name lookup must not depend on letter
  // case.
  printer = Open(0, otherCase);
  ASSERT_NE(printer, nullptr);
  EXPECT_TRUE(ClosePrinter(printer));
  // A handle is invalid once closed, so a second close fails with ERROR_INVALID_HANDLE.
  EXPECT_FALSE(ClosePrinter(printer));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(PrinterTest, AllAccessNeedsAnAdministrator) {
  // From here the machine reports a non-administrator.
  vdplatform::Machine().isAdministrator = false;
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  std::u16string name = kPrinter;
  // Asking for PRINTER_ALL_ACCESS as a non-administrator is refused at open time with
  // ERROR_ACCESS_DENIED.
  EXPECT_FALSE(OpenPrinterW(name.data(), &printer, &all));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // A plain open still succeeds, but the handle it gives can only read.
  printer = Open();
  ASSERT_NE(printer, nullptr);
  std::vector<BYTE> info = GetPrinterRecord(printer, 2);
  // Both changing and deleting the printer fail with ERROR_ACCESS_DENIED on this handle.
  EXPECT_FALSE(SetPrinterW(printer, 2, info.data(), 0)) << "a handle opened for use cannot change the printer";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(DeletePrinter(printer));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  ClosePrinter(printer);
}

TEST_F(PrinterTest, Level2WithoutDevModeAndWithOne) {
  HANDLE printer = Open(PRINTER_ALL_ACCESS);
  std::vector<BYTE> info = GetPrinterRecord(printer, 2);
  auto* p2 = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
  // The printer is local, so the record has no server name.
  EXPECT_EQ(p2->pServerName, nullptr);
  EXPECT_EQ(std::u16string(p2->pPrinterName), kPrinter);
  EXPECT_EQ(std::u16string(p2->pDriverName), kModelA);
  EXPECT_EQ(std::u16string(p2->pPortName), u"FILE:");
  EXPECT_EQ(std::u16string(p2->pPrintProcessor), u"WinPrint");
  // A printer that has never had a DEVMODE stored reports pDevMode as null.
  EXPECT_EQ(p2->pDevMode, nullptr);
  EXPECT_TRUE(p2->Attributes & PRINTER_ATTRIBUTE_LOCAL);
  EXPECT_TRUE(InBuffer(p2->pPrinterName, info));

  // Store a DEVMODE with a private part and a comment; both come back from a fresh read.
  std::vector<BYTE> devMode = MakeDevMode(3, 1504);
  std::u16string comment = u"second floor";
  // p2 points into info, so editing its fields and passing info back sends the edited record.
  // devMode and comment must stay alive until SetPrinterW returns.
  p2->pDevMode = reinterpret_cast<DEVMODEW*>(devMode.data());
  p2->pComment = comment.data();
  p2->Attributes |= PRINTER_ATTRIBUTE_SHARED;
  ASSERT_TRUE(SetPrinterW(printer, 2, info.data(), 0)) << GetLastError();
  ClosePrinter(printer);
  // The read below goes through a new handle after ReloadSpoolerDatabase, so it checks what the
  // set stored rather than what the old handle held.
  vdplatform::ReloadSpoolerDatabase();

  printer = Open();
  DWORD needed = 0;
  // With a null buffer and size 0 the call fails but reports the size. That size must cover the
  // fixed record plus the whole DEVMODE, private part included.
  EXPECT_FALSE(GetPrinterW(printer, 2, nullptr, 0, &needed));
  EXPECT_GE(needed, sizeof(PRINTER_INFO_2W) + devMode.size());
  // The buffer is one byte short and is filled with 0xEE, so any write into it would show.
  std::vector<BYTE> shortBuffer(needed - 1, 0xEE);
  EXPECT_FALSE(GetPrinterW(printer, 2, shortBuffer.data(), needed - 1, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // The first byte is unchanged, which means the size was checked before anything was written.
  EXPECT_EQ(shortBuffer[0], 0xEE) << "a short buffer is not written";

  info = GetPrinterRecord(printer, 2);
  p2 = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
  ASSERT_NE(p2->pDevMode, nullptr);
  EXPECT_TRUE(InBuffer(p2->pDevMode, info));
  // The DEVMODE inside the buffer must start on a 4-byte boundary.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p2->pDevMode) % 4, 0u);
  // The compare runs over devMode.size() bytes, so it covers the 1504 private bytes as well as the
  // public fields.
  EXPECT_EQ(std::memcmp(p2->pDevMode, devMode.data(), devMode.size()), 0) << "public and private part";
  EXPECT_EQ(std::u16string(p2->pComment), comment);
  EXPECT_TRUE(p2->Attributes & PRINTER_ATTRIBUTE_SHARED);
  ClosePrinter(printer);
}

TEST_F(PrinterTest, SetPrinterRefusesBadValues) {
  HANDLE printer = Open(PRINTER_ALL_ACCESS);
  std::vector<BYTE> info = GetPrinterRecord(printer, 2);
  auto* p2 = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
  std::u16string unknownDriver = u"Other Driver";
  std::u16string badName = u"a,b";
  std::vector<BYTE> tinyDevMode = MakeDevMode(1, 0);
  // A dmSize of 8 is smaller than the public DEVMODEW, so the set must be refused with
  // ERROR_INVALID_PARAMETER.
  reinterpret_cast<DEVMODEW*>(tinyDevMode.data())->dmSize = 8;

  struct Case {
    const char* name;
    std::function<void(PRINTER_INFO_2W&)> change;
    DWORD error;
  };
  const Case cases[] = {
      {"unknown driver", [&](PRINTER_INFO_2W& p) { p.pDriverName = unknownDriver.data(); },
       ERROR_UNKNOWN_PRINTER_DRIVER},
      {"name with a comma", [&](PRINTER_INFO_2W& p) { p.pPrinterName = badName.data(); }, ERROR_INVALID_PRINTER_NAME},
      {"DEVMODE too small", [&](PRINTER_INFO_2W& p) { p.pDevMode = reinterpret_cast<DEVMODEW*>(tinyDevMode.data()); },
       ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a copy of the valid record, so only one field is bad at a time. The
    // copy's other pointers still point into info.
    PRINTER_INFO_2W changed = *p2;
    c.change(changed);
    EXPECT_FALSE(SetPrinterW(printer, 2, reinterpret_cast<BYTE*>(&changed), 0));
    EXPECT_EQ(GetLastError(), c.error);
  }
  // Level 5 is not accepted by SetPrinterW and fails with ERROR_INVALID_LEVEL.
  EXPECT_FALSE(SetPrinterW(printer, 5, info.data(), 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL));
  // After all the refusals the driver is still kModelA, so a failed set leaves the printer
  // unchanged.
  std::vector<BYTE> after = GetPrinterRecord(printer, 2);
  EXPECT_EQ(std::u16string(reinterpret_cast<PRINTER_INFO_2W*>(after.data())->pDriverName), kModelA);
  ClosePrinter(printer);
}

TEST_F(PrinterTest, RenameKeepsOpenHandles) {
  HANDLE printer = Open(PRINTER_ALL_ACCESS);
  std::vector<BYTE> info = GetPrinterRecord(printer, 2);
  std::u16string newName = u"Renamed";
  reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pPrinterName = newName.data();
  // The rename goes through the handle that stays open.
  ASSERT_TRUE(SetPrinterW(printer, 2, info.data(), 0));
  // The same handle keeps working after the rename and reports the new name.
  std::vector<BYTE> level1 = GetPrinterRecord(printer, 1);
  auto* p1 = reinterpret_cast<PRINTER_INFO_1W*>(level1.data());
  EXPECT_EQ(std::u16string(p1->pName), newName);
  // The description joins three parts with commas; the third part is empty here, so the string
  // ends in a comma.
  EXPECT_EQ(std::u16string(p1->pDescription), u"Renamed,VD Model A,");
  HANDLE old = nullptr;
  std::u16string oldName = kPrinter;
  // The old name no longer opens anything.
  EXPECT_FALSE(OpenPrinterW(oldName.data(), &old, nullptr));
  ClosePrinter(printer);
}

TEST_F(PrinterTest, ControlCommandsAndPublishing) {
  HANDLE printer = Open(PRINTER_ALL_ACCESS);
  // Level 0 takes a null record and a control command: pause sets PRINTER_STATUS_PAUSED, and
  // resume brings Status back to 0.
  ASSERT_TRUE(SetPrinterW(printer, 0, nullptr, PRINTER_CONTROL_PAUSE));
  std::vector<BYTE> info = GetPrinterRecord(printer, 2);
  EXPECT_EQ(reinterpret_cast<PRINTER_INFO_2W*>(info.data())->Status, static_cast<DWORD>(PRINTER_STATUS_PAUSED));
  ASSERT_TRUE(SetPrinterW(printer, 0, nullptr, PRINTER_CONTROL_RESUME));
  info = GetPrinterRecord(printer, 2);
  EXPECT_EQ(reinterpret_cast<PRINTER_INFO_2W*>(info.data())->Status, 0u);
  // An unknown command such as 99 fails with ERROR_INVALID_PRINTER_COMMAND.
  EXPECT_FALSE(SetPrinterW(printer, 0, nullptr, 99));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_COMMAND));

  // After a level 7 publish, the level 7 read reports DSPRINT_PUBLISH and a non-null object GUID
  // string.
  PRINTER_INFO_7W publish{nullptr, DSPRINT_PUBLISH};
  ASSERT_TRUE(SetPrinterW(printer, 7, reinterpret_cast<BYTE*>(&publish), 0));
  std::vector<BYTE> level7 = GetPrinterRecord(printer, 7);
  auto* p7 = reinterpret_cast<PRINTER_INFO_7W*>(level7.data());
  EXPECT_EQ(p7->dwAction, static_cast<DWORD>(DSPRINT_PUBLISH));
  ASSERT_NE(p7->pszObjectGUID, nullptr);
  // An update is accepted while the printer is published.
  PRINTER_INFO_7W update{nullptr, DSPRINT_UPDATE};
  EXPECT_TRUE(SetPrinterW(printer, 7, reinterpret_cast<BYTE*>(&update), 0));
  PRINTER_INFO_7W unpublish{nullptr, DSPRINT_UNPUBLISH};
  // After unpublishing, the level 7 read reports DSPRINT_UNPUBLISH and a null GUID.
  ASSERT_TRUE(SetPrinterW(printer, 7, reinterpret_cast<BYTE*>(&unpublish), 0));
  level7 = GetPrinterRecord(printer, 7);
  p7 = reinterpret_cast<PRINTER_INFO_7W*>(level7.data());
  EXPECT_EQ(p7->dwAction, static_cast<DWORD>(DSPRINT_UNPUBLISH));
  EXPECT_EQ(p7->pszObjectGUID, nullptr);
  ClosePrinter(printer);
}

TEST_F(PrinterTest, EnumeratesLocalPrinters) {
  // A second printer with another driver and port makes the list hold two records.
  ASSERT_TRUE(vdplatform::AddLocalPrinter(u"Second", kModelB, u"LPT1:"));
  for (DWORD level : {1u, 2u}) {
    SCOPED_TRACE(level);
    // returned starts at 7 so the test can check that a failed size query sets it to 0.
    DWORD needed = 0, returned = 7;
    EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, level, nullptr, 0, &needed, &returned));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(returned, 0u);
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, level, buffer.data(), needed, &needed, &returned));
    // The fixture's printer is expected first and the added one second.
    ASSERT_EQ(returned, 2u);
    if (level == 1) {
      auto* p = reinterpret_cast<PRINTER_INFO_1W*>(buffer.data());
      EXPECT_EQ(std::u16string(p[0].pName), kPrinter);
      EXPECT_EQ(std::u16string(p[1].pName), u"Second");
    } else {
      auto* p = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
      // Level 2 records form an array of PRINTER_INFO_2W, so index 1 is the added printer.
      EXPECT_EQ(std::u16string(p[1].pDriverName), kModelB);
      EXPECT_EQ(std::u16string(p[1].pPortName), u"LPT1:");
    }
  }
  DWORD needed = 0, returned = 0;
  // Level 3 is refused with ERROR_INVALID_LEVEL even on a size query.
  EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 3, nullptr, 0, &needed, &returned));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL));
}

TEST_F(PrinterTest, AddPrinterRefusals) {
  struct Case {
    const char* name;
    std::u16string printer, port, driver;
    DWORD error;
  };
  const Case cases[] = {
      {"existing name, other case", u"TEST PRINTER", u"FILE:", kModelA, ERROR_PRINTER_ALREADY_EXISTS},
      {"unknown driver", u"New", u"FILE:", u"Nobody's Driver", ERROR_UNKNOWN_PRINTER_DRIVER},
      {"backslash in name", u"a\\b", u"FILE:", kModelA, ERROR_INVALID_PRINTER_NAME},
      {"empty name", u"", u"FILE:", kModelA, ERROR_INVALID_PRINTER_NAME},
      {"no port", u"New", u"", kModelA, ERROR_INVALID_PARAMETER},
  };
  // c is a non-const copy, so data() gives the writable LPWSTR that PRINTER_INFO_2W needs.
  for (auto c : cases) {
    SCOPED_TRACE(c.name);
    // Only the name, port and driver are set; every other field is zero.
    PRINTER_INFO_2W info{};
    info.pPrinterName = c.printer.data();
    info.pPortName = c.port.data();
    info.pDriverName = c.driver.data();
    // A refused add returns a null handle and sets the case's error.
    EXPECT_EQ(AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info)), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  // The size query's result is ignored; what follows checks that the list still holds one printer,
  // so no refused add left anything behind.
  DWORD needed = 0, returned = 0;
  EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 1, nullptr, 0, &needed, &returned);
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 1, buffer.data(), needed, &needed, &returned));
  EXPECT_EQ(returned, 1u);
}

TEST_F(PrinterTest, DeletedPrinterIsGoneAndItsHandlesDie) {
  HANDLE printer = Open(PRINTER_ALL_ACCESS);
  // The second handle is opened without asking for all access.
  HANDLE other = Open();
  ASSERT_TRUE(DeletePrinter(printer));
  DWORD needed = 0;
  // Deleting through one handle also invalidates the other, which now fails with
  // ERROR_INVALID_HANDLE.
  EXPECT_FALSE(GetPrinterW(other, 2, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // Once the database is reloaded the name no longer opens, so the deletion was stored.
  vdplatform::ReloadSpoolerDatabase();
  HANDLE again = nullptr;
  std::u16string name = kPrinter;
  EXPECT_FALSE(OpenPrinterW(name.data(), &again, nullptr));
  ClosePrinter(printer);
  ClosePrinter(other);
}

TEST_F(PrinterTest, DriverReceivesPrinterEvents) {
  std::vector<vdplatform::PrinterEvent> events;
  bool printerExistedAtInitialize = false;
  // The handler records every event. On an initialize event it also reopens the printer by name,
  // showing that the spooler can be used from inside the handler.
  vdplatform::SetPrinterEventHandler([&](const vdplatform::PrinterEvent& e) {
    events.push_back(e);
    if (e.event == PRINTER_EVENT_INITIALIZE) {
      // The handler may use the spooler; the new printer is already there.
      HANDLE printer = nullptr;
      std::u16string name = e.printerName;
      // This is true only if both the open and the close succeed.
      printerExistedAtInitialize = OpenPrinterW(name.data(), &printer, nullptr) && ClosePrinter(printer);
    }
  });
  // Adding the printer is expected to raise the initialize event.
  ASSERT_TRUE(vdplatform::AddLocalPrinter(u"Events", kModelB, u"FILE:"));
  HANDLE printer = Open(PRINTER_ALL_ACCESS, u"Events");
  std::vector<BYTE> info = GetPrinterRecord(printer, 2);
  auto* p2 = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
  const DWORD before = p2->Attributes;
  ASSERT_TRUE(SetPrinterW(printer, 2, info.data(), 0));  // unchanged attributes: no event
  p2->Attributes |= PRINTER_ATTRIBUTE_SHARED;
  // Setting the shared bit raises the attributes-changed event, carrying both the old and the new
  // attributes.
  ASSERT_TRUE(SetPrinterW(printer, 2, info.data(), 0));
  // Deleting the printer raises the delete event.
  ASSERT_TRUE(DeletePrinter(printer));
  ClosePrinter(printer);
  // An empty function clears the handler, so later tests record nothing.
  vdplatform::SetPrinterEventHandler({});

  // Exactly three events are expected: initialize, one attribute change and delete. The open and
  // the unchanged set add none.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].event, PRINTER_EVENT_INITIALIZE);
  EXPECT_EQ(events[0].printerName, u"Events");
  EXPECT_EQ(events[0].driverName, kModelB);
  EXPECT_TRUE(printerExistedAtInitialize);
  EXPECT_EQ(events[1].event, PRINTER_EVENT_ATTRIBUTES_CHANGED);
  EXPECT_EQ(events[1].oldAttributes, before);
  EXPECT_EQ(events[1].newAttributes, before | PRINTER_ATTRIBUTE_SHARED);
  EXPECT_EQ(events[2].event, PRINTER_EVENT_DELETE);
}

}  // namespace
