// Print jobs: the bytes of a document reach the printer's sink (spool file, chosen file,
// memory) exactly; WritePrinter fails on request without writing; a cancelled job stays
// cancelled; GetJobW reports what happened.
#include "platform/spooler/jobs.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <numeric>

#include "platform/base/machine.h"
#include "platform/kernel/virtual_drive.h"
#include "platform/spooler/test_printer.h"

namespace {

using spoolertest::kPrinter;
using JobTest = spoolertest::SpoolerTest;

// Fills the vector with consecutive byte values starting at the seed, wrapping after 255 because
// each element is a uint8_t; seed 254 gives 254, 255, 0, 1 and so on.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  std::iota(bytes.begin(), bytes.end(), seed);
  return bytes;
}

// Passes a level 1 record with a null datatype, and a null pOutputFile unless an output file is
// given. Both strings live until StartDocPrinterW returns. The result is the job id, 0 on failure.
DWORD StartDoc(HANDLE printer, const char16_t* name, const char16_t* outputFile = nullptr) {
  std::u16string doc = name, output = outputFile ? outputFile : u"";
  DOC_INFO_1W info{doc.data(), outputFile ? output.data() : nullptr, nullptr};
  return StartDocPrinterW(printer, 1, reinterpret_cast<BYTE*>(&info));
}

// Writes `bytes` in slices of `slice` bytes; true when every call succeeded.
bool WriteAll(HANDLE printer, const std::vector<uint8_t>& bytes, size_t slice) {
  // For 10000 bytes in slices of 4096 this makes three calls, of 4096, 4096 and 1808 bytes.
  for (size_t at = 0; at < bytes.size(); at += slice) {
    DWORD count = static_cast<DWORD>(std::min(slice, bytes.size() - at));
    DWORD written = 0;
    // A call that reports fewer bytes written than asked counts as a failure too, so a short write
    // cannot pass unnoticed.
    if (!WritePrinter(printer, const_cast<uint8_t*>(bytes.data() + at), count, &written) || written != count)
      return false;
  }
  return true;
}

// Each case sets the sink before opening the handle, since a sink applies to jobs started after it
// is set.
TEST_F(JobTest, BytesReachEverySink) {
  const std::filesystem::path chosenFile = root_ / "out" / "job.prn";
  struct Case {
    const char* name;
    vdplatform::PrinterSink sink;
    const char16_t* outputFile;
    std::filesystem::path expectedFile;  // empty: memory
  };
  // The last case keeps a memory sink but names pOutputFile in the document; its job still lands
  // in a host file under root_, so the document's output file wins over the printer's sink.
  const Case cases[] = {
      {"spool file", vdplatform::PrinterSink::SpoolFile(), nullptr, {}},
      {"chosen file", vdplatform::PrinterSink::ToFile(chosenFile), nullptr, chosenFile},
      {"memory", vdplatform::PrinterSink::ToMemory(), nullptr, {}},
      {"output file of the document", vdplatform::PrinterSink::ToMemory(), u"C:\\jobs\\doc.prn",
       root_ / "jobs" / "doc.prn"},
  };
  // A new seed for each case gives every job different bytes, so a case cannot pass by reading an
  // earlier job's data.
  uint8_t seed = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(vdplatform::SetPrinterSink(kPrinter, c.sink));
    HANDLE printer = Open();
    const auto bytes = Pattern(10000, seed++);
    ASSERT_NE(StartDoc(printer, u"Photo", c.outputFile), 0u) << GetLastError();
    ASSERT_TRUE(StartPagePrinter(printer));
    ASSERT_TRUE(WriteAll(printer, bytes, 4096));
    ASSERT_TRUE(EndPagePrinter(printer));
    ASSERT_TRUE(EndDocPrinter(printer));
    ClosePrinter(printer);

    // ListJobs lists jobs oldest first, so back() is the job that just ended.
    const auto jobs = vdplatform::ListJobs(kPrinter);
    ASSERT_FALSE(jobs.empty());
    const auto& last = jobs.back();
    EXPECT_TRUE(last.finished);
    EXPECT_EQ(last.bytes, bytes.size());
    EXPECT_EQ(vdplatform::ReadJobBytes(last.id), bytes);
    // Only the chosen-file and output-file cases know their exact path in advance; the spool
    // file's name is checked by its folder below.
    if (!c.expectedFile.empty()) {
      EXPECT_EQ(last.file, c.expectedFile);
    }
    if (c.sink.kind == vdplatform::PrinterSink::Kind::SpoolFile) {
      // The spool folder's host location comes from mapping its Windows path through the virtual
      // drive.
      auto spool = vdplatform::HostPath(u"C:\\WINDOWS\\system32\\spool\\PRINTERS");
      EXPECT_EQ(last.file.parent_path(), *spool);
    }
    // This reads the file directly, apart from ReadJobBytes; a pure memory sink leaves the path
    // empty and skips the check.
    if (!last.file.empty()) {
      std::ifstream in(last.file, std::ios::binary);
      EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), bytes);
    }
  }
}

TEST_F(JobTest, DescriptorSinkWritesToTheOpenDescriptorAndLeavesItOpen) {
  // The file is removed from its folder while open: the job can only reach it through the
  // descriptor, as a filter reaches a pipe or a file another user opened for it.
  const std::filesystem::path file = root_ / "descriptor.prn";
  // The file is created empty and removed at once, so nothing else can reach it by name while the
  // job writes.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  std::filesystem::remove(file);
  ASSERT_TRUE(vdplatform::SetPrinterSink(kPrinter, vdplatform::PrinterSink::ToDescriptor(fd)));
  HANDLE printer = Open();
  const auto bytes = Pattern(10000, 7);
  ASSERT_NE(StartDoc(printer, u"Piped"), 0u) << GetLastError();
  ASSERT_TRUE(WriteAll(printer, bytes, 4096));
  ASSERT_TRUE(EndDocPrinter(printer));
  ClosePrinter(printer);
  // Writing one more byte after the job ended shows the descriptor is still open; a closed one
  // would make write return -1.
  const uint8_t tail = 0x5A;
  EXPECT_EQ(::write(fd, &tail, 1), 1) << "the job closed the descriptor";
  // The buffer is two bytes larger than expected, so any stray extra byte from the job would show
  // up as a length mismatch.
  std::vector<uint8_t> read(bytes.size() + 2);
  // The job's writes and the tail byte moved the shared file offset to the end, so the test
  // rewinds before reading.
  ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
  read.resize(static_cast<size_t>(::read(fd, read.data(), read.size())));
  ::close(fd);
  std::vector<uint8_t> expected = bytes;
  expected.push_back(tail);
  EXPECT_EQ(read, expected);

  // With no descriptor set, a document cannot start and StartDoc returns 0.
  ASSERT_TRUE(vdplatform::SetPrinterSink(kPrinter, vdplatform::PrinterSink::ToDescriptor(-1)));
  printer = Open();
  EXPECT_EQ(StartDoc(printer, u"No descriptor"), 0u);
  ClosePrinter(printer);
}

TEST_F(JobTest, InjectedWritePrinterFailureWritesNothing) {
  ASSERT_TRUE(vdplatform::SetPrinterSink(kPrinter, vdplatform::PrinterSink::ToMemory()));
  HANDLE printer = Open();
  const DWORD job = StartDoc(printer, u"Faults");
  ASSERT_NE(job, 0u);
  const std::vector<uint8_t> a = {1, 2, 3}, b = {4, 5}, c = {6};
  // Counting from this setting, only the second WritePrinter call fails; the first and third go
  // through.
  vdplatform::Machine().faults.failWritePrinterAt = 2;
  // Starting at 99 proves the failing call sets the count to 0 itself.
  DWORD written = 99;
  EXPECT_TRUE(WritePrinter(printer, const_cast<uint8_t*>(a.data()), 3, &written));
  written = 99;
  EXPECT_FALSE(WritePrinter(printer, const_cast<uint8_t*>(b.data()), 2, &written));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_WRITE_FAULT));
  EXPECT_EQ(written, 0u);
  EXPECT_TRUE(WritePrinter(printer, const_cast<uint8_t*>(c.data()), 1, &written)) << "only the second call fails";

  // While this is set every call fails, so neither single byte below is stored.
  vdplatform::Machine().faults.failAllWritePrinter = true;
  EXPECT_FALSE(WritePrinter(printer, const_cast<uint8_t*>(c.data()), 1, &written));
  EXPECT_FALSE(WritePrinter(printer, const_cast<uint8_t*>(c.data()), 1, &written));
  vdplatform::Machine().faults.failAllWritePrinter = false;
  EXPECT_TRUE(EndDocPrinter(printer));
  // Only a (1, 2, 3) and the third call's c (6) were kept; b and both forced failures left no
  // bytes.
  EXPECT_EQ(vdplatform::ReadJobBytes(job), (std::vector<uint8_t>{1, 2, 3, 6}));
  ClosePrinter(printer);
}

TEST_F(JobTest, InjectedShortWriteKeepsHalfAndReportsIt) {
  ASSERT_TRUE(vdplatform::SetPrinterSink(kPrinter, vdplatform::PrinterSink::ToMemory()));
  HANDLE printer = Open();
  const DWORD job = StartDoc(printer, u"Short");
  ASSERT_NE(job, 0u);
  std::vector<uint8_t> a = {1, 2, 3, 4, 5}, b = {6, 7};
  // The first call keeps half of its bytes, rounded down: 5 asked gives 2 written, yet the call
  // still returns TRUE.
  vdplatform::Machine().faults.shortWritePrinterAt = 1;
  DWORD written = 99;
  EXPECT_TRUE(WritePrinter(printer, a.data(), 5, &written));
  EXPECT_EQ(written, 2u);
  EXPECT_TRUE(WritePrinter(printer, b.data(), 2, &written));
  EXPECT_EQ(written, 2u) << "only the first call is short";
  EXPECT_TRUE(EndDocPrinter(printer));
  // The short call kept 1, 2 and the full second call kept 6, 7.
  EXPECT_EQ(vdplatform::ReadJobBytes(job), (std::vector<uint8_t>{1, 2, 6, 7}));
  ClosePrinter(printer);
}

TEST_F(JobTest, CancelIsRememberedAndStopsWriting) {
  ASSERT_TRUE(vdplatform::SetPrinterSink(kPrinter, vdplatform::PrinterSink::ToMemory()));
  HANDLE printer = Open();
  HANDLE control = Open();  // the settings library cancels through its own handle
  const DWORD job = StartDoc(printer, u"To cancel");
  ASSERT_NE(job, 0u);
  EXPECT_FALSE(vdplatform::IsJobCancelled(printer));
  // Pausing and then resuming does not count as a cancel.
  ASSERT_TRUE(SetJobW(control, job, 0, nullptr, JOB_CONTROL_PAUSE));
  ASSERT_TRUE(SetJobW(control, job, 0, nullptr, JOB_CONTROL_RESUME));
  EXPECT_FALSE(vdplatform::IsJobCancelled(printer));
  // A cancel through the control handle is seen through the document's own handle and by job id
  // alone.
  ASSERT_TRUE(SetJobW(control, job, 0, nullptr, JOB_CONTROL_CANCEL));
  EXPECT_TRUE(vdplatform::IsJobCancelled(printer));
  EXPECT_TRUE(vdplatform::IsJobCancelled(nullptr, job));
  DWORD written = 0;
  uint8_t byte = 1;
  // Once cancelled, writes fail with ERROR_PRINT_CANCELLED, while EndDocPrinter below still
  // succeeds.
  EXPECT_FALSE(WritePrinter(printer, &byte, 1, &written));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRINT_CANCELLED));
  EXPECT_TRUE(EndDocPrinter(printer));
  EXPECT_TRUE(vdplatform::IsJobCancelled(nullptr, job)) << "still known after the document ended";
  // Job id 0 asks about the handle's current document, and after EndDocPrinter there is none.
  EXPECT_FALSE(vdplatform::IsJobCancelled(printer)) << "the handle has no document now";
  EXPECT_FALSE(SetJobW(control, job + 100, 0, nullptr, JOB_CONTROL_CANCEL));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // 42 is not one of the JOB_CONTROL commands, so SetJobW refuses it.
  EXPECT_FALSE(SetJobW(control, job, 0, nullptr, 42));
  ClosePrinter(printer);
  ClosePrinter(control);
}

TEST_F(JobTest, GetJobReportsTheDocument) {
  // A fixed user name and clock make pUserName and Submitted checkable.
  vdplatform::Machine().userName = u"alice";
  vdplatform::Machine().fixedTime = true;
  ASSERT_TRUE(vdplatform::SetPrinterSink(kPrinter, vdplatform::PrinterSink::ToMemory()));
  // The 16 zero bytes after the DEVMODEW are the driver-extra part that dmDriverExtra announces.
  std::vector<BYTE> devMode(sizeof(DEVMODEW) + 16, 0);
  auto* dm = reinterpret_cast<DEVMODEW*>(devMode.data());
  dm->dmSize = sizeof(DEVMODEW);
  dm->dmDriverExtra = 16;
  dm->dmCopies = 4;
  std::u16string name = kPrinter, datatype = u"RAW";
  // The handle's defaults supply the datatype and DEVMODE that GetJobW later reports for the job.
  PRINTER_DEFAULTSW defaults{datatype.data(), dm, PRINTER_ACCESS_USE};
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(name.data(), &printer, &defaults));
  const DWORD job = StartDoc(printer, u"Report.pdf");
  ASSERT_TRUE(StartPagePrinter(printer));
  ASSERT_TRUE(WriteAll(printer, Pattern(300, 0), 300));
  ASSERT_TRUE(EndPagePrinter(printer));
  // Two pages started and one ended make TotalPages 2 and PagesPrinted 1 below.
  ASSERT_TRUE(StartPagePrinter(printer));

  for (DWORD level : {1u, 2u}) {
    SCOPED_TRACE(level);
    DWORD needed = 0;
    // The first call, with no buffer, only learns the size; the second passes exactly that size.
    EXPECT_FALSE(GetJobW(printer, job, level, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(GetJobW(printer, job, level, buffer.data(), needed, &needed));
    if (level == 1) {
      auto* j = reinterpret_cast<JOB_INFO_1W*>(buffer.data());
      EXPECT_EQ(j->JobId, job);
      EXPECT_EQ(std::u16string(j->pDocument), u"Report.pdf");
      EXPECT_EQ(std::u16string(j->pUserName), u"alice");
      EXPECT_EQ(std::u16string(j->pPrinterName), kPrinter);
      EXPECT_EQ(std::u16string(j->pDatatype), u"RAW");
      EXPECT_EQ(j->TotalPages, 2u);
      EXPECT_EQ(j->PagesPrinted, 1u);
      // Position 1: this is the printer's only job.
      EXPECT_EQ(j->Position, 1u);
      EXPECT_TRUE(j->Status & JOB_STATUS_SPOOLING);
      EXPECT_EQ(j->Submitted.wYear, vdplatform::Machine().localTime.wYear);
    } else {
      auto* j = reinterpret_cast<JOB_INFO_2W*>(buffer.data());
      EXPECT_EQ(j->Size, 300u);
      EXPECT_EQ(std::u16string(j->pDriverName), spoolertest::kModelA);
      ASSERT_NE(j->pDevMode, nullptr);
      EXPECT_EQ(j->pDevMode->dmCopies, 4) << "the DEVMODE the handle was opened with";
    }
  }
  ASSERT_TRUE(EndDocPrinter(printer));
  DWORD needed = 0;
  // A job id that was never issued fails with ERROR_INVALID_PARAMETER rather than a missing-job
  // error.
  EXPECT_FALSE(GetJobW(printer, job + 1, 1, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  ClosePrinter(printer);
}

TEST_F(JobTest, CallsOutsideADocumentFail) {
  HANDLE printer = Open();
  uint8_t byte = 0;
  DWORD written = 0;
  EXPECT_FALSE(WritePrinter(printer, &byte, 1, &written));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SPL_NO_STARTDOC));
  EXPECT_FALSE(StartPagePrinter(printer));
  EXPECT_FALSE(EndDocPrinter(printer));
  EXPECT_FALSE(AbortPrinter(printer));
  ASSERT_NE(StartDoc(printer, u"one"), 0u);
  EXPECT_EQ(StartDoc(printer, u"two"), 0u) << "one document at a time per handle";
  // A null buffer is refused when bytes are asked for, but accepted with a count of 0.
  EXPECT_FALSE(WritePrinter(printer, nullptr, 1, &written));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(WritePrinter(printer, nullptr, 0, &written));
  EXPECT_TRUE(EndDocPrinter(printer));
  ClosePrinter(printer);
  // After ClosePrinter the handle itself is rejected, before any document check.
  EXPECT_FALSE(WritePrinter(printer, &byte, 1, &written));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(JobTest, AbortDropsTheSpoolFile) {
  HANDLE printer = Open();
  const DWORD job = StartDoc(printer, u"Abandoned");
  ASSERT_TRUE(WriteAll(printer, Pattern(10, 0), 10));
  // The record is copied before the abort, so its path can still be checked once the file is gone.
  const auto jobs = vdplatform::ListJobs(kPrinter);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(jobs[0].file));
  // Aborting deletes the partial spool file and marks the job cancelled.
  ASSERT_TRUE(AbortPrinter(printer));
  EXPECT_FALSE(std::filesystem::exists(jobs[0].file));
  EXPECT_TRUE(vdplatform::IsJobCancelled(nullptr, job));
  ClosePrinter(printer);
}

TEST_F(JobTest, JobIdsDoNotRepeatAcrossProcesses) {
  HANDLE printer = Open();
  const DWORD first = StartDoc(printer, u"first");
  ASSERT_TRUE(EndDocPrinter(printer));
  ClosePrinter(printer);
  // After a reload the next id is still larger, so the id sequence outlasts the process.
  vdplatform::ReloadSpoolerDatabase();  // as a new process would start
  printer = Open();
  const DWORD second = StartDoc(printer, u"second");
  ASSERT_TRUE(EndDocPrinter(printer));
  ClosePrinter(printer);
  EXPECT_GT(second, first);
}

}  // namespace
