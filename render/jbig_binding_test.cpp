// The JBIG binding on devices of installed printers: the output callback's plane data commands,
// and whole pages with known ink sent through the page hooks, raw and compressed, at every
// resolution the models offer, read back and decoded to the same planes.
#include "render/jbig_binding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <unistd.h>
#include <string>
#include <vector>

#include "platform/base/machine.h"
#include "platform/kernel/virtual_drive.h"
#include "platform/spooler/jobs.h"
#include "render/rastix_commands.h"
#include "render/render_fixture.h"
#include "render/stream_reader_test_support.h"

namespace vdrender {
namespace {

using namespace streamtest;

// Each test gets a spooler document whose bytes stay in memory. StartJob has to run before
// anything is written, and EndJob ends that document and returns its bytes, or an empty vector
// when none can be read back.
class JbigBindingTest : public RendererTest {
 protected:
  // Starts a spooler document on the test printer, its bytes kept in memory.
  void StartJob() {
    // The memory sink is what lets EndJob read the written bytes back through ReadJobBytes.
    ASSERT_TRUE(vdplatform::SetPrinterSink(name_, vdplatform::PrinterSink::ToMemory()));
    std::u16string doc = u"test";
    // DOC_INFO_1W wants a non-const wide string, so the name lives in a local buffer that outlives
    // the StartDocPrinterW call.
    DOC_INFO_1W info{reinterpret_cast<LPWSTR>(doc.data()), nullptr, nullptr};
    job_ = StartDocPrinterW(printer_, 1, reinterpret_cast<BYTE*>(&info));
    ASSERT_NE(job_, 0u);
  }
  std::vector<uint8_t> EndJob() {
    EndDocPrinter(printer_);
    // Returning empty when no bytes are found lets cases that expect nothing written compare
    // against an empty vector.
    return vdplatform::ReadJobBytes(job_).value_or(std::vector<uint8_t>{});
  }
  // This id is passed to DrvStartDoc as the job of the document.
  DWORD job_ = 0;
};

// A chunk list holding `sizes` bytes per link, counting up from `seed`.
struct Chunks {
  std::vector<JBIGCHUNK> links;
  std::vector<uint8_t> bytes;
  // The bytes of every link are appended to `bytes` in list order, so `bytes` is exactly what the
  // callback should write after its header. For example, sizes {2, 1} with seed 1 give links {1,
  // 2} and {3}, and bytes {1, 2, 3}. Because the value is a uint8_t, it wraps after 255.
  explicit Chunks(const std::vector<DWORD>& sizes, uint8_t seed = 1) : links(sizes.size()) {
    uint8_t value = seed;
    for (size_t i = 0; i < sizes.size(); ++i) {
      links[i].cbData = sizes[i];
      for (DWORD b = 0; b < sizes[i]; ++b) bytes.push_back(links[i].abData[b] = value++);
      // `links` is sized before any pointer is taken and never grows afterwards, so each pNext
      // keeps pointing at the next element.
      links[i].pNext = i + 1 < sizes.size() ? &links[i + 1] : nullptr;
    }
  }
  // An empty size list gives a null list, which the "nothing" case hands to the callback.
  PJBIGCHUNK First() { return links.empty() ? nullptr : links.data(); }
};

TEST_F(JbigBindingTest, OutputCallbackWritesOnePlaneDataCommand) {
  struct Case {
    const char* name;
    std::vector<DWORD> sizes;
    DWORD total;
    bool blankAfter;
    // The first big-endian word of each header is the total plus 20, and the last is the total.
    // For example, 4196 + 20 = 4216 = 0x1078, and 4196 = 0x1064.
    std::vector<uint8_t> header;  // empty: nothing written
  };
  // In the last case the chunks carry 100 bytes against a stated total of 4196, and nothing may be
  // written. Only the all-white stripe leaves bPageBlank set.
  const Case cases[] = {
      {"nothing", {}, 0, false, {}},
      {"an all-white stripe", {3}, 3, true, {0, 0, 0, 23, 0, 0, 0, 1, 0, 0, 0, 4, 2, 0, 0, 0, 0, 0, 0, 3}},
      {"three chunks", {2048, 2048, 100}, 4196, false, {0, 0, 0x10, 0x78, 0, 0, 0, 1, 0,    0,
                                                        0, 4, 2,    0,    0, 0, 0, 0, 0x10, 0x64}},
      {"a total the chunks do not carry", {100}, 4196, false, {}},
  };
  PDEV* pdev = Enable();
  ASSERT_NE(pdev, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartJob();
    // bPageBlank is reset to TRUE for each case so the test can see whether the callback clears
    // it. dwState is cleared so an error from an earlier case does not carry over.
    pdev->bPageBlank = TRUE;
    pdev->dwState = 0;
    // The callback takes the plane from the device record, not from its arguments.
    pdev->jbig.dwCurrentPlane = 2;
    Chunks chunks(c.sizes);
    // The context is the device handle, as the renderer hands it to the module.
    JbigOutput(chunks.First(), c.total, HandleOfPdev(pdev));
    std::vector<uint8_t> expected;
    if (!c.header.empty()) {
      expected = c.header;
      expected.insert(expected.end(), chunks.bytes.begin(), chunks.bytes.end());
    }
    // The expected output is the header followed by exactly the chunk bytes, or nothing at all.
    EXPECT_EQ(EndJob(), expected);
    EXPECT_EQ(pdev->bPageBlank != 0, c.blankAfter);
  }
  // A failing WritePrinter inside the callback marks the output as failed.
  StartJob();
  pdev->dwState = 0;
  // The fault injection makes a WritePrinter call fail while the callback is writing.
  vdplatform::Machine().faults.failWritePrinterAt = 2;
  Chunks chunks({10});
  JbigOutput(chunks.First(), 10, HandleOfPdev(pdev));
  // The callback returns nothing, so a write failure can only show up through the output-error
  // state bit.
  EXPECT_TRUE(pdev->dwState & PDEV_STATE_OUTPUT_ERROR);
  EndJob();
  // A context that is no device is ignored.
  int stranger = 0;
  // A pointer that is no device must not be used as one. This call has only to return.
  JbigOutput(chunks.First(), 10, &stranger);
  DrvDisablePDEV(HandleOfPdev(pdev));
}

// Ink a page can be checked by: stripes that differ per plane, solid blocks across block
// boundaries, and a last line.
void InkPlanes(PDEV& pdev) {
  const size_t line = static_cast<size_t>(pdev.cbRasterLine);
  // PlaneLines is the line count of the plane buffers. It is also the length each plane is copied
  // with in the page test.
  const LONG lines = PlaneLines(pdev);
  for (int plane = 0; plane < PLANE_COUNT; ++plane) {
    BYTE* bits = pdev.pPagePlane[plane];
    // Planes the device did not allocate are skipped.
    if (bits == nullptr) continue;
    for (LONG y = 0; y < lines; ++y) {
      BYTE* row = bits + static_cast<size_t>(y) * line;
      // Stripes alternate every 16 + 8 × plane lines, so 16 lines on plane 0 and 40 on plane 3.
      // Each inked line gets one byte at column (7y + 13 × plane) mod line. The value 0x81 <<
      // plane is cut to a byte: 0x81, 0x02, 0x04, 0x08.
      if ((y / (16 + plane * 8)) % 2 == 0) row[(y * 7 + plane * 13) % line] = static_cast<BYTE>(0x81 << plane);
      // The solid block starts a quarter of the way in and is an eighth of a line wide. It covers
      // rows 201 to 699, shifted down 40 rows per plane, so it crosses the 256-line stripe
      // boundaries at 256 and 512.
      if (y > 200 + plane * 40 && y < 700 + plane * 40) std::memset(row + line / 4, 0xFF, line / 8);
    }
    // The last line of the buffer gets an alternating bit pattern, so the end of the plane can be
    // checked too.
    std::memset(bits + static_cast<size_t>(lines - 1) * line, 0x55, line);
    pdev.dwColorUsed |= 1u << (plane + 1);
  }
}

// The same plane decoded by jbigkit's command-line decoder, as a PBM.
void ExpectJbgtopbmAgrees(const PlaneRecord& plane, const std::vector<uint8_t>& bits) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vdjbg-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // This builds the 20-byte parameter block by hand: four fixed bytes, then width, height and the
  // 256-line stripe height as big-endian 32-bit words, then four more fixed bytes. The plane's
  // compressed data follows it.
  std::vector<uint8_t> stream = {0, 0, 1, 0};
  for (uint32_t v : {plane.width, plane.height, 256u}) {
    stream.insert(stream.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
  }
  stream.insert(stream.end(), {16, 0, 0, 0x48});
  stream.insert(stream.end(), plane.data.begin(), plane.data.end());
  std::ofstream(dir / "plane.jbg", std::ios::binary).write(reinterpret_cast<const char*>(stream.data()), stream.size());
  // The paths are single-quoted for the shell. std::system returns 0 only when the decoder
  // succeeds.
  const std::string command =
      "jbgtopbm85 '" + (dir / "plane.jbg").string() + "' '" + (dir / "plane.pbm").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(dir / "plane.pbm", std::ios::binary);
  std::string magic;
  uint32_t w = 0, h = 0;
  in >> magic >> w >> h;
  in.get();
  // The rest of the file is the packed rows. They must equal the bits the renderer's own reader
  // decoded, byte for byte.
  std::vector<uint8_t> pbm((std::istreambuf_iterator<char>(in)), {});
  std::filesystem::remove_all(dir);
  EXPECT_EQ(magic, "P4");
  EXPECT_EQ(w, plane.width);
  EXPECT_EQ(h, plane.height);
  EXPECT_TRUE(pbm == bits);
}

TEST_F(JbigBindingTest, PagesWithKnownInkDecodeToTheSamePlanes) {
  // One colour setting per resolution mode the models offer: 300, 600, 600 x 1200.
  struct Mode {
    std::u16string model;
    vdcore::DRIVER_DEVMODE dm;
  };
  // emplace keeps the first setting found for each resolution code, so later models and qualities
  // that land on a code already seen are dropped.
  std::map<uint8_t, Mode> modes;  // by resolution code
  for (const std::u16string& model : models_) {
    OpenPrinter(model);
    // This runs from DMRES_HIGH (-4) up to DMRES_DRAFT (-1), and each quality is tried with both
    // resolution variants.
    for (SHORT quality = DMRES_HIGH; quality <= DMRES_DRAFT; ++quality) {
      for (WORD variant : {0, 1}) {
        vdcore::DRIVER_DEVMODE dm = DefaultDevmode();
        dm.dmPublic.dmPrintQuality = quality;
        dm.dmPublic.dmColor = DMCOLOR_COLOR;
        dm.dmPublic.dmPaperSize = DMPAPER_A5;  // small pages keep the test quick
        dm.dmPrivate.wResVariant = variant;
        dm.dmPrivate.wBlackFinish &= static_cast<WORD>(~0x100);
        PDEV* pdev = Enable(&dm);
        ASSERT_NE(pdev, nullptr);
        // The key combines the device's resolution with its 600 x 1200 flag.
        modes.emplace(RastixResolutionCode(static_cast<uint32_t>(pdev->wResolution), Is600x1200(*pdev)),
                      Mode{model, dm});
        DrvDisablePDEV(HandleOfPdev(pdev));
      }
    }
  }
  EXPECT_EQ(modes.size(), 3u) << "300, 600 and 600 x 1200";

  for (auto& [key, mode] : modes) {
    for (BOOL compress : {TRUE, FALSE}) {
      SCOPED_TRACE("resolution code " + std::to_string(key) + (compress ? " compressed" : " raw"));
      OpenPrinter(mode.model);
      PDEV* pdev = Enable(&mode.dm);
      ASSERT_NE(pdev, nullptr);
      // The compression switch is set after Enable and before the surface and the document start.
      pdev->bUseJbig = compress;
      ASSERT_NE(DrvEnableSurface(HandleOfPdev(pdev)), nullptr);
      SURFOBJ surface{};
      surface.dhpdev = HandleOfPdev(pdev);
      StartJob();
      ASSERT_TRUE(DrvStartDoc(&surface, nullptr, job_));
      ASSERT_TRUE(DrvStartPage(&surface));
      InkPlanes(*pdev);
      std::vector<std::vector<uint8_t>> sent;
      const size_t planeBytes = static_cast<size_t>(PlaneLines(*pdev)) * pdev->cbRasterLine;
      // The planes are copied before DrvSendPage, so the comparison uses what was inked. A null
      // plane gives an empty copy.
      for (BYTE* plane : pdev->pPagePlane) sent.emplace_back(plane, plane + (plane ? planeBytes : 0));
      // The raster size is taken before sending and is compared with each plane record.
      const LONG width = pdev->cxRaster, height = pdev->cyRaster;
      ASSERT_TRUE(DrvSendPage(&surface));
      ASSERT_TRUE(DrvEndDoc(&surface, 0));
      const std::vector<uint8_t> bytes = EndJob();
      const JobRecord job = ReadJob(bytes);
      EXPECT_EQ(job.error, "");
      ASSERT_EQ(job.pages.size(), 1u);
      ASSERT_EQ(job.pages[0].planes.size(), 4u);
      for (const PlaneRecord& plane : job.pages[0].planes) {
        // The plane number sits in bits 16 to 23 of the descriptor, the resolution code in the low
        // byte, and compression in bit 0x8000.
        const int number = (plane.descriptor >> 16) & 0xFF;
        EXPECT_EQ(plane.descriptor & 0xFF, key);
        EXPECT_EQ(plane.width, static_cast<uint32_t>(width));
        EXPECT_EQ(plane.height, static_cast<uint32_t>(height));
        EXPECT_EQ((plane.descriptor & 0x8000) != 0, compress != 0);
        // A raw plane is expected to take one data command per 256-line stripe, that is height /
        // 256 commands.
        if (!compress) EXPECT_EQ(plane.commands, static_cast<size_t>(height / 256));
        const auto bits = PlaneBits(plane);
        ASSERT_TRUE(bits.has_value()) << number;
        // A decoded plane holds height rows of width / 8 bytes.
        ASSERT_EQ(bits->size(), static_cast<size_t>(width / 8) * height);
        std::vector<uint8_t> expected = sent[number];
        // resize cuts or pads the copy to the decoded size, and the padding is zero.
        expected.resize(bits->size(), 0);  // the lines past the page are white
        EXPECT_TRUE(*bits == expected) << "plane " << number;
        // Only the black plane of compressed pages is also decoded by the outside decoder.
        if (compress && number == PLANE_BLACK) ExpectJbgtopbmAgrees(plane, *bits);
      }
      EXPECT_EQ(job.pages[0].endCode, 0xFFu);
      DrvDisableSurface(HandleOfPdev(pdev));
      DrvDisablePDEV(HandleOfPdev(pdev));
    }
  }
}

// The stand-in module's view of a page: which encoders were made, fed and closed, in order.
class StandInModuleTest : public JbigBindingTest {
 protected:
  void SetUp() override {
    JbigBindingTest::SetUp();
    if (HasFatalFailure()) return;
    const auto folder = vdplatform::HostPath(std::u16string(vdplatform::kDriverFolder));
    ASSERT_TRUE(folder.has_value());
    for (const char* name : {"JBIGREC.so", "JBIGNOEND.so"}) {
      std::filesystem::copy_file(std::filesystem::path(VD_TEST_MODULE_DIR) / name, *folder / name,
                                 std::filesystem::copy_options::overwrite_existing);
    }
    recorder_ = LoadLibraryW((std::u16string(vdplatform::kDriverFolder) + u"\\JBIGREC.DLL").c_str());
    ASSERT_NE(recorder_, nullptr);
    // The export is cast through a plain function pointer type before taking its real type.
    journal_ =
        reinterpret_cast<const char* (*)()>(reinterpret_cast<void (*)()>(GetProcAddress(recorder_, "RecorderJournal")));
    reset_ = reinterpret_cast<void (*)(BOOL)>(reinterpret_cast<void (*)()>(GetProcAddress(recorder_, "RecorderReset")));
    ASSERT_TRUE(journal_ && reset_);
    // FALSE starts a clean journal. EncoderRefusedFailsThePage passes TRUE instead and then
    // expects the page to fail with no data encoded.
    reset_(FALSE);
  }
  void TearDown() override {
    if (recorder_) FreeLibrary(recorder_);
    JbigBindingTest::TearDown();
  }

  // A colour device whose compression module is `module`.
  PDEV* EnableWith(const char16_t* module, BOOL compress) {
    OpenPrinter(models_.front());
    vdcore::DRIVER_DEVMODE dm = DefaultDevmode();
    dm.dmPublic.dmColor = DMCOLOR_COLOR;
    dm.dmPublic.dmPaperSize = DMPAPER_A5;
    dm.dmPrivate.wBlackFinish &= static_cast<WORD>(~0x100);
    PDEV* pdev = Enable(&dm);
    if (pdev == nullptr) return nullptr;
    std::u16string name = module;
    // The buffer is zeroed first, so the copied name ends with a terminator as long as it is
    // shorter than the buffer.
    std::memset(pdev->wszCompressModule, 0, sizeof pdev->wszCompressModule);
    std::memcpy(pdev->wszCompressModule, name.c_str(), name.size() * sizeof(char16_t));
    pdev->bUseJbig = compress;
    EXPECT_NE(DrvEnableSurface(HandleOfPdev(pdev)), nullptr);
    // surface_ is shared by the fixture's methods. Each Enable points it at the new device.
    surface_.dhpdev = HandleOfPdev(pdev);
    return pdev;
  }
  void Disable(PDEV* pdev) {
    DrvDisableSurface(HandleOfPdev(pdev));
    DrvDisablePDEV(HandleOfPdev(pdev));
  }

  HMODULE recorder_ = nullptr;
  const char* (*journal_)() = nullptr;
  void (*reset_)(BOOL) = nullptr;
  SURFOBJ surface_{};
};

TEST_F(StandInModuleTest, EncodersMadeAndClosedInPlaneOrder) {
  PDEV* pdev = EnableWith(u"JBIGREC.DLL", TRUE);
  ASSERT_NE(pdev, nullptr);
  StartJob();
  ASSERT_TRUE(DrvStartDoc(&surface_, nullptr, job_));
  ASSERT_TRUE(DrvStartPage(&surface_));
  InkPlanes(*pdev);
  // Encoders are started with the raster height, but each is fed PlaneLines lines.
  const std::string height = std::to_string(pdev->cyRaster), lines = std::to_string(PlaneLines(*pdev));
  const uint8_t r = RastixResolutionCode(static_cast<uint32_t>(pdev->wResolution), Is600x1200(*pdev));
  std::string expected;
  char line[64];
  // The journal must show all four encoders created before any lines are encoded, and all four
  // closed after, each step in plane order.
  for (int plane = 0; plane < 4; ++plane) {
    std::snprintf(line, sizeof line, "init %02X %s;", RastixPlaneCode(r, plane, false), height.c_str());
    expected += line;
  }
  for (int plane = 0; plane < 4; ++plane) {
    std::snprintf(line, sizeof line, "encode %02X %s;", RastixPlaneCode(r, plane, false), lines.c_str());
    expected += line;
  }
  for (int plane = 0; plane < 4; ++plane) {
    std::snprintf(line, sizeof line, "end %02X 0;", RastixPlaneCode(r, plane, false));
    expected += line;
  }
  ASSERT_TRUE(DrvSendPage(&surface_));
  EXPECT_EQ(journal_(), expected);
  EXPECT_TRUE(DrvEndDoc(&surface_, 0));
  // DrvEndDoc releases the module.
  EXPECT_EQ(pdev->jbig.hModule, nullptr) << "released at the end of the document";
  const JobRecord job = ReadJob(EndJob());
  ASSERT_EQ(job.pages.size(), 1u);
  // Every plane carries the same three bytes, which shows the data written comes from the module's
  // output callback, not straight from the planes.
  for (const PlaneRecord& plane : job.pages[0].planes) EXPECT_EQ(plane.data, (std::vector<uint8_t>{0, 0xFF, 2}));
  Disable(pdev);
}

// The module is loaded at DrvStartDoc even with compression off, but no encoder is created.
TEST_F(StandInModuleTest, UncompressedDocumentsStillLoadTheModule) {
  PDEV* pdev = EnableWith(u"JBIGREC.DLL", FALSE);
  ASSERT_NE(pdev, nullptr);
  StartJob();
  ASSERT_TRUE(DrvStartDoc(&surface_, nullptr, job_));
  EXPECT_NE(pdev->jbig.hModule, nullptr);
  ASSERT_TRUE(DrvStartPage(&surface_));
  ASSERT_TRUE(DrvSendPage(&surface_));
  EXPECT_STREQ(journal_(), "") << "no encoder without compression";
  EXPECT_TRUE(DrvEndDoc(&surface_, 0));
  EndJob();
  Disable(pdev);
}

// One module lacks an export and the other does not exist. Either way DrvStartDoc must fail, leave
// nothing bound, free the output buffer and write nothing.
TEST_F(StandInModuleTest, MissingExportOrModuleFailsTheDocument) {
  for (const char16_t* module : {u"JBIGNOEND.DLL", u"NOSUCHJBIG.DLL"}) {
    PDEV* pdev = EnableWith(module, TRUE);
    ASSERT_NE(pdev, nullptr);
    StartJob();
    EXPECT_FALSE(DrvStartDoc(&surface_, nullptr, job_));
    EXPECT_EQ(pdev->jbig.hModule, nullptr);
    EXPECT_EQ(pdev->pOutBuf, nullptr) << "what the document had allocated is released";
    EXPECT_TRUE(EndJob().empty());
    Disable(pdev);
  }
}

// This test expects the page to fail and the journal to record no encoding.
TEST_F(StandInModuleTest, EncoderRefusedFailsThePage) {
  PDEV* pdev = EnableWith(u"JBIGREC.DLL", TRUE);
  ASSERT_NE(pdev, nullptr);
  reset_(TRUE);
  StartJob();
  ASSERT_TRUE(DrvStartDoc(&surface_, nullptr, job_));
  ASSERT_TRUE(DrvStartPage(&surface_));
  InkPlanes(*pdev);
  EXPECT_FALSE(DrvSendPage(&surface_));
  EXPECT_EQ(std::string(journal_()).find("encode"), std::string::npos) << "no data for a plane without encoder";
  DrvEndDoc(&surface_, 0);
  EndJob();
  Disable(pdev);
}

}  // namespace
}  // namespace vdrender
