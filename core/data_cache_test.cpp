// The data-file cache: cache folder and file names, the byte-exact cache files, the refresh
// against the version stamp in the settings library's and the renderer's way, bad cache files,
// the model table's growth with kept record pointers, lookups, allocation failures and freeing.
#include "core/data_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/data_cache_files.h"
#include "core/model_record_test_files.h"
#include "platform/base/machine.h"
#include "platform/kernel/files.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/virtual_drive.h"
#include "testing/driver_fixture.h"

namespace vdcore {
namespace {

using namespace testfiles;
namespace fs = std::filesystem;

// Maps the drive path to its host path and returns the whole file as bytes. A path with no host
// mapping, or a file that does not exist, gives an empty vector, so an absent file and an empty
// file compare the same.
std::vector<BYTE> ReadBytes(const char16_t* file) {
  auto host = vdplatform::HostPath(file);
  if (!host || !fs::exists(*host)) return {};
  std::ifstream in(*host, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// Makes the parent folders first, so a file can be planted where the cache folder does not exist
// yet. It truncates, so a shortened image fully replaces a longer one. The ASSERT only leaves this
// helper, not the calling test.
void WriteBytes(const char16_t* file, const void* data, size_t size) {
  auto host = vdplatform::HostPath(file);
  ASSERT_TRUE(host);
  fs::create_directories(host->parent_path());
  std::ofstream(*host, std::ios::binary | std::ios::trunc)
      .write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// True only when the path maps to a host path and something exists there; a folder counts as well
// as a file.
bool Exists(const char16_t* file) {
  auto host = vdplatform::HostPath(file);
  return host && fs::exists(*host);
}

// Each test starts with the model data files written and no data-file module set. Tests that need
// cache files get them through WriteGoodCaches rather than by hand.
class DataCacheTest : public vdtesting::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    SetDataFileModule(nullptr);
    WriteModelFiles();
  }
  // A cache file image the settings library wrote for the first model.
  void WriteGoodCaches() {
    // Runs the settings library's refresh so that both cache files are written from the data
    // files, then keeps their bytes as reference images. The size checks stop a test before it
    // spoils or compares a partial image.
    DataCache settings(kSettingsLibraryCacheRules);
    settings.Refresh(kModel, nullptr, FALSE);
    global_ = ReadBytes(kGlobalCacheFile);
    model_ = ReadBytes(kModelCacheFile);
    ASSERT_EQ(global_.size(), kGlobalCacheSize);
    ASSERT_EQ(model_.size(), kModelCacheSize);
  }
  // Reference image of the global cache file as the settings library wrote it. Tests copy it
  // before spoiling it and expect a rebuild to reproduce it exactly.
  std::vector<BYTE> global_;
  // Reference image of the first model's cache file: a four-byte size word followed by the
  // MODEL_RECORD bytes.
  std::vector<BYTE> model_;
};

// CacheFilePath keeps the value up to its first dot, adds ".cah" and joins it to the folder with
// one backslash. So "A.B.C" gives "A.cah", and a folder that already ends in a backslash does not
// get a second one. The part before the dot may be at most 255 characters; 256 characters, an
// empty value or a leading dot give no path.
TEST(DataCacheFileName, ValueUpToItsFirstDotWithTheCacheExtension) {
  struct Case {
    const char* name;
    std::u16string folder;
    std::u16string value;
    std::optional<std::u16string> path;
  };
  const std::u16string longest(255, u'N');
  const Case kCases[] = {
      {"dotted value", u"C:\\WINDOWS\\system32", u"VDRXGLB.DAT", u"C:\\WINDOWS\\system32\\VDRXGLB.cah"},
      {"folder with a backslash", u"C:\\X\\", u"NODOT", u"C:\\X\\NODOT.cah"},
      {"first dot counts", u"C:\\X", u"A.B.C", u"C:\\X\\A.cah"},
      {"255 characters", u"C:\\X", longest + u".INI", u"C:\\X\\" + longest + u".cah"},
      {"256 before the dot", u"C:\\X", longest + u"N.INI", std::nullopt},
      {"256 without a dot", u"C:\\X", longest + u"N", std::nullopt},
      {"empty value", u"C:\\X", u"", std::nullopt},
      {"nothing before the dot", u"C:\\X", u".INI", std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CacheFilePath(c.folder, c.value), c.path);
  }
}

// CacheFolder chooses by osMajor alone: 4 and 5 give system32, and 6 gives the common
// application-data folder with "\VDRX" added. The expected folder for 6 is taken while osMajor is
// already 6, the same state in which CacheFolder is later asked.
TEST_F(DataCacheTest, CacheFolderFollowsTheOsVersion) {
  struct Case {
    DWORD major;
    std::u16string folder;
  };
  vdplatform::Machine().osMajor = 6;
  const std::u16string vista = vdplatform::CommonAppDataFolder() + u"\\VDRX";
  const Case kCases[] = {{4, u"C:\\WINDOWS\\system32"}, {5, u"C:\\WINDOWS\\system32"}, {6, vista}};
  for (const Case& c : kCases) {
    vdplatform::Machine().osMajor = c.major;
    EXPECT_EQ(CacheFolder(), c.folder) << c.major;
  }
}

// With osMajor 6 the refresh has to create the VDRX folder itself before writing both cache files
// into it. The system32 global cache file must not appear as well.
TEST_F(DataCacheTest, OnVistaTheCacheFilesGoIntoTheirOwnFolderMadeOnDemand) {
  vdplatform::Machine().osMajor = 6;
  DataCache settings(kSettingsLibraryCacheRules);
  settings.Refresh(kModel, nullptr, FALSE);
  const std::u16string folder = vdplatform::CommonAppDataFolder() + u"\\VDRX\\";
  EXPECT_EQ(ReadBytes((folder + u"G.cah").c_str()).size(), kGlobalCacheSize);
  EXPECT_EQ(ReadBytes((folder + u"D.cah").c_str()).size(), kModelCacheSize);
  EXPECT_FALSE(Exists(kGlobalCacheFile));
}

TEST_F(DataCacheTest, ACacheFileThatCannotBeWrittenIsSkipped) {
  vdplatform::Machine().osMajor = 6;
  // A file where the cache folder should be: neither the folder nor the files can be made.
  const std::u16string blocker = vdplatform::CommonAppDataFolder() + u"\\VDRX";
  WriteBytes(blocker.c_str(), "x", 1);
  ASSERT_TRUE(Exists(blocker.c_str()));
  // Writing both cache files fails, yet the refresh still builds the record and the three-paper
  // table in memory from the data files.
  DataCache settings(kSettingsLibraryCacheRules);
  settings.Refresh(kModel, nullptr, FALSE);
  ASSERT_NE(settings.FindModelRecord(kModel), nullptr);
  EXPECT_EQ(settings.PaperTable().count, 3u);
}

TEST_F(DataCacheTest, SettingsLibraryWritesByteExactCacheFiles) {
  DataCache settings(kSettingsLibraryCacheRules);
  // The two trailing stamp words start at 7 and come back as 0, while the four version words take
  // the data files' 3, 2, 4, 1. Refresh returns 1 because the stamp changed.
  DataStamp stamp = {{0, 0, 0, 0}, {7, 7}};
  EXPECT_EQ(settings.Refresh(kModel, &stamp, FALSE), 1);
  const SHORT expected[6] = {3, 2, 4, 1, 0, 0};
  EXPECT_EQ(std::memcmp(&stamp, expected, sizeof(expected)), 0);

  std::vector<BYTE> global = ReadBytes(kGlobalCacheFile);
  // 11784 is the 8-byte header plus whole 184-byte paper records: (11784 - 8) / 184 = 64 slots, of
  // which three are filled.
  ASSERT_EQ(global.size(), 11784u);
  const BYTE header[8] = {0x08, 0x2E, 0, 0, 3, 0, 2, 0};  // 11784, "Ver" 3 and 2
  EXPECT_EQ(std::memcmp(global.data(), header, 8), 0);
  EXPECT_EQ(global[8 + 184], 9);                  // second paper's code: A4
  EXPECT_EQ(global[8 + 184 + 4], 'A');            // its name, UTF-16
  EXPECT_EQ(global[8 + 184 + 140], 2480 & 0xFF);  // width in dots
  EXPECT_EQ(global[8 + 3 * 184], 0);              // no fourth paper

  std::vector<BYTE> model = ReadBytes(kModelCacheFile);
  ASSERT_EQ(model.size(), 17484u);
  // The size word 0x444C, read little-endian, is 17484, the whole file length. The record follows
  // at byte 4, so that part of the file must equal the in-memory record.
  const BYTE size[4] = {0x4C, 0x44, 0, 0};  // 17484
  EXPECT_EQ(std::memcmp(model.data(), size, 4), 0);
  MODEL_RECORD* record = settings.FindModelRecord(kModel);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(std::memcmp(model.data() + 4, record, sizeof(MODEL_RECORD)), 0);
  EXPECT_EQ(record->dwLoaded, 1u);
  EXPECT_EQ(record->wDataVersion[3], 1);

  EXPECT_EQ(settings.Refresh(kModel, &stamp, FALSE), 0);  // the stamp is current now
}

TEST_F(DataCacheTest, CustomFileVersionRebuildsTheModelButNotTheGlobalCache) {
  WriteGoodCaches();
  // Mark the global cache (still valid): a rewrite would lose the mark.
  GLOBAL_CACHE_FILE marked;
  std::memcpy(&marked, global_.data(), sizeof(marked));
  marked.Papers[0].szName[0] = u'Z';
  WriteBytes(kGlobalCacheFile, &marked, sizeof(marked));

  DataCache settings(kSettingsLibraryCacheRules);
  // The stamp already matches the data files, so Refresh returns 0 and loads both tables from the
  // cache files; the 'Z' shows this for the papers.
  DataStamp stamp = {{3, 2, 4, 1}, {0, 0}};
  EXPECT_EQ(settings.Refresh(kModel, &stamp, FALSE), 0);
  EXPECT_EQ(settings.PaperTable().Papers[0].szName[0], u'Z');  // taken from the valid cache file
  EXPECT_EQ(settings.FindModelDefaults(kModel)->wCopies, 1);

  // A custom file with version 6 raises the fourth stamp word from 1 to 6. The model record is
  // rebuilt with four copies and its cache file is rewritten. The global cache still matches, so
  // it is left byte for byte with its mark.
  WriteCustomFile(6, "[COPIES]\nUDCopies=4\n");
  EXPECT_EQ(settings.Refresh(kModel, &stamp, FALSE), 1);
  EXPECT_EQ(stamp.version[3], 6);
  MODEL_RECORD* record = settings.FindModelRecord(kModel);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->Defaults.wCopies, 4);
  EXPECT_EQ(record->wDataVersion[3], 6);

  std::vector<BYTE> model = ReadBytes(kModelCacheFile);
  ASSERT_EQ(model.size(), kModelCacheSize);
  EXPECT_EQ(std::memcmp(model.data() + 4, record, sizeof(MODEL_RECORD)), 0);
  std::vector<BYTE> global = ReadBytes(kGlobalCacheFile);
  ASSERT_EQ(global.size(), kGlobalCacheSize);
  EXPECT_EQ(std::memcmp(global.data(), &marked, sizeof(marked)), 0);
}

// Bad global cache files: the settings library rebuilds them from the data files; the renderer
// ignores them and keeps its (empty) tables, unless it is only the stamp that is off.
TEST_F(DataCacheTest, BadGlobalCacheFiles) {
  // Each case spoils a fresh copy of the good image and plants it, then refreshes a new renderer
  // and a new settings cache, so no state carries over between cases.
  WriteGoodCaches();
  struct Case {
    const char* name;
    void (*spoil)(std::vector<BYTE>&);
    bool rendererTakesIt;
  };
  // The size cases change the file length or the size word by one byte; f[0] = 0x07 makes the word
  // read 11783 against an 11784-byte file. f[4] changes the header's first version word. The name
  // case fills 128 bytes of the first paper's name, starting at byte 8 + 4, leaving it without a
  // terminator.
  const Case kCases[] = {
      {"11,783 bytes", [](std::vector<BYTE>& f) { f.pop_back(); }, false},
      {"11,785 bytes", [](std::vector<BYTE>& f) { f.push_back(0); }, false},
      {"size word off", [](std::vector<BYTE>& f) { f[0] = 0x07; }, false},
      {"empty", [](std::vector<BYTE>& f) { f.clear(); }, false},
      {"other stamp", [](std::vector<BYTE>& f) { f[4] = 9; }, true},
      {"layout byte count past its block", [](std::vector<BYTE>& f) { f[8 + 144 + 8] = 9; }, false},
      {"name without its end", [](std::vector<BYTE>& f) { std::memset(&f[8 + 4], 'x', 128); }, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> file = global_;
    c.spoil(file);
    WriteBytes(kGlobalCacheFile, file.data(), file.size());

    DataCache renderer(kRendererCacheRules);
    renderer.Refresh(kModel, nullptr, FALSE);
    EXPECT_EQ(renderer.PaperTable().count, c.rendererTakesIt ? 3u : 0u);
    EXPECT_EQ(renderer.Header()->dwGlobalLoaded, c.rendererTakesIt ? 1u : 0u);
    EXPECT_EQ(ReadBytes(kGlobalCacheFile), file);  // the renderer never writes

    // Whatever the fault, the settings library rebuilds the global cache from the data files, and
    // its rewrite reproduces the reference image exactly.
    DataCache settings(kSettingsLibraryCacheRules);
    settings.Refresh(kModel, nullptr, FALSE);
    EXPECT_EQ(settings.PaperTable().count, 3u);
    EXPECT_EQ(ReadBytes(kGlobalCacheFile), global_);
  }
}

TEST_F(DataCacheTest, BadModelCacheFiles) {
  WriteGoodCaches();
  struct Case {
    const char* name;
    void (*spoil)(std::vector<BYTE>&);
    bool rendererTakesIt;
  };
  // Skips the four-byte size word, so the offsets in the cases count from the start of the
  // MODEL_RECORD.
  constexpr size_t kRecord = 4;
  // f[1] = 0 turns the size word 0x444C into 0x004C, which is 76. The other cases change a byte of
  // the stamp, the name, a count or an index inside the record. The renderer keeps the record only
  // in the stamp case.
  const Case kCases[] = {
      {"short", [](std::vector<BYTE>& f) { f.resize(f.size() - 2); }, false},
      {"size word off", [](std::vector<BYTE>& f) { f[1] = 0; }, false},
      {"other stamp", [](std::vector<BYTE>& f) { f[kRecord + 10] = 9; }, true},
      {"another model's name", [](std::vector<BYTE>& f) { f[kRecord + 18 + 26] = '9'; }, false},
      {"paper count past the list", [](std::vector<BYTE>& f) { f[kRecord + 16 + 397] = 1; }, false},
      {"paper index past the table", [](std::vector<BYTE>& f) { f[kRecord + 16 + 140] = 64; }, false},
      {"media index past the table", [](std::vector<BYTE>& f) { f[kRecord + 16 + 1228] = 12; }, false},
      {"active media count past the list", [](std::vector<BYTE>& f) { f[kRecord + 13376 + 1356] = 33; }, false},
      {"font name without its end", [](std::vector<BYTE>& f) { std::memset(&f[kRecord + 4120], 'x', 128); }, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> file = model_;
    c.spoil(file);
    WriteBytes(kModelCacheFile, file.data(), file.size());

    DataCache renderer(kRendererCacheRules);
    renderer.Refresh(kModel, nullptr, FALSE);
    EXPECT_EQ(renderer.FindModelRecord(kModel) != nullptr, c.rendererTakesIt);
    EXPECT_EQ(ReadBytes(kModelCacheFile), file);

    // Whatever the fault, the settings library rebuilds a record byte-identical to the reference
    // and rewrites the cache file to match it.
    DataCache settings(kSettingsLibraryCacheRules);
    settings.Refresh(kModel, nullptr, FALSE);
    MODEL_RECORD* record = settings.FindModelRecord(kModel);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::memcmp(record, model_.data() + kRecord, sizeof(MODEL_RECORD)), 0);
    EXPECT_EQ(ReadBytes(kModelCacheFile), model_);
  }
}

// A cache file that cannot be read is a bad one: the renderer goes without it, the settings
// library rebuilds it from the data files.
TEST_F(DataCacheTest, CacheFilesThatCannotBeRead) {
  WriteGoodCaches();
  struct Case {
    const char* name;
    int64_t failFileReadAt;  // reads: the global cache file, then the model's
    bool rendererHasPapers, rendererHasModel;
  };
  const Case kCases[] = {
      {"global cache file", 1, false, true},
      {"model cache file", 2, true, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The fault is armed just before one refresh and cleared right after it. Only that refresh's
    // read fails, and the next cache starts without a fault.
    vdplatform::Machine().faults.failFileReadAt = c.failFileReadAt;
    DataCache renderer(kRendererCacheRules);
    renderer.Refresh(kModel, nullptr, FALSE);
    vdplatform::Machine().faults.failFileReadAt = 0;
    EXPECT_EQ(renderer.PaperTable().count, c.rendererHasPapers ? 3u : 0u);
    EXPECT_EQ(renderer.FindModelRecord(kModel) != nullptr, c.rendererHasModel);

    vdplatform::Machine().faults.failFileReadAt = c.failFileReadAt;
    DataCache settings(kSettingsLibraryCacheRules);
    settings.Refresh(kModel, nullptr, FALSE);
    vdplatform::Machine().faults.failFileReadAt = 0;
    // The settings library treats an unreadable file like a bad one: both tables are rebuilt, and
    // both cache files end up equal to the references.
    EXPECT_EQ(settings.PaperTable().count, 3u);
    MODEL_RECORD* record = settings.FindModelRecord(kModel);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::memcmp(record, model_.data() + 4, sizeof(MODEL_RECORD)), 0);
    EXPECT_EQ(ReadBytes(kGlobalCacheFile), global_);
    EXPECT_EQ(ReadBytes(kModelCacheFile), model_);
  }
}

TEST_F(DataCacheTest, RendererHasEmptyTablesUntilTheSettingsLibraryWritesTheCaches) {
  // Without cache files the renderer still takes the stamp from the data files and returns 1. It
  // builds no record and no paper table, and it writes no file.
  DataCache renderer(kRendererCacheRules);
  DataStamp stamp = {};
  EXPECT_EQ(renderer.Refresh(kModel, &stamp, FALSE), 1);  // the stamp still comes from the data files
  EXPECT_EQ(stamp.version[2], 4);
  EXPECT_EQ(renderer.FindModelRecord(kModel), nullptr);
  EXPECT_EQ(renderer.FindModelDefaults(kModel), nullptr);
  EXPECT_EQ(renderer.PaperTable().count, 0u);
  EXPECT_FALSE(Exists(kGlobalCacheFile));
  EXPECT_FALSE(Exists(kModelCacheFile));

  DataCache settings(kSettingsLibraryCacheRules);
  settings.Refresh(kModel, nullptr, FALSE);

  // The same renderer object, refreshed again after the settings library wrote the files, now
  // loads the record and the three papers byte for byte.
  renderer.Refresh(kModel, nullptr, FALSE);
  MODEL_RECORD* seen = renderer.FindModelRecord(kModel);
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(std::memcmp(seen, settings.FindModelRecord(kModel), sizeof(MODEL_RECORD)), 0);
  EXPECT_EQ(renderer.PaperTable().count, 3u);
  EXPECT_EQ(std::memcmp(renderer.PaperTable().Papers, settings.PaperTable().Papers, sizeof(PAPER_RECORD) * 3), 0);
  // Its table is plain zero-initialised memory, the settings library's moveable and shareable.
  EXPECT_EQ(GlobalFlags(renderer.TableBlock()) & (GMEM_DDESHARE | GMEM_LOCKCOUNT), 0u);
  // GlobalFlags gives the lock count in the bits GMEM_LOCKCOUNT masks. The settings library's
  // block carries GMEM_DDESHARE and is held locked once; the renderer's block has neither.
  EXPECT_EQ(GlobalFlags(settings.TableBlock()) & (GMEM_DDESHARE | GMEM_LOCKCOUNT), GMEM_DDESHARE | 1u);
}

TEST_F(DataCacheTest, RendererReReadsAStaleCacheUntilItIsCurrent) {
  WriteGoodCaches();
  DataCache renderer(kRendererCacheRules);
  // The renderer takes the cache file even when a newer custom file makes it stale, so it still
  // sees one copy. It sees four copies only after the settings library has rewritten the file.
  WriteCustomFile(6, "[COPIES]\nUDCopies=4\n");
  renderer.Refresh(kModel, nullptr, FALSE);
  EXPECT_EQ(renderer.FindModelDefaults(kModel)->wCopies, 1);  // the old file, taken as it is

  DataCache settings(kSettingsLibraryCacheRules);
  settings.Refresh(kModel, nullptr, FALSE);
  renderer.Refresh(kModel, nullptr, FALSE);
  EXPECT_EQ(renderer.FindModelDefaults(kModel)->wCopies, 4);
}

TEST_F(DataCacheTest, ASecondModelAddsOneRecordAndKeptPointersStay) {
  DataCache settings(kSettingsLibraryCacheRules);
  settings.Refresh(kModel, nullptr, FALSE);
  MODEL_RECORD* first = settings.FindModelRecord(kModel);
  ASSERT_NE(first, nullptr);
  auto copy = std::make_unique<MODEL_RECORD>(*first);
  // The table block holds one pointer per model, and each record lives in a block of its own.
  // Adding a model grows live memory by one record plus one pointer and the table by one pointer,
  // so the first record never moves and kept pointers stay valid.
  const SIZE_T tableBefore = GlobalSize(settings.TableBlock());
  const size_t bytesBefore = vdplatform::CurrentMemoryCounts().liveBytes;

  settings.Refresh(kSecondModel, nullptr, FALSE);
  EXPECT_EQ(settings.Header()->dwRecordCount, 2u);
  EXPECT_EQ(vdplatform::CurrentMemoryCounts().liveBytes - bytesBefore, kModelRecordSize + sizeof(void*));
  EXPECT_EQ(GlobalSize(settings.TableBlock()) - tableBefore, sizeof(void*));
  EXPECT_EQ(std::memcmp(first, copy.get(), sizeof(MODEL_RECORD)), 0);  // still there, unchanged
  EXPECT_EQ(settings.FindModelRecord(kModel), first);
  MODEL_RECORD* second = settings.FindModelRecord(kSecondModel);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Defaults.wCopies, 2);
  EXPECT_EQ(ReadBytes(kSecondModelCacheFile).size(), kModelCacheSize);

  settings.Refresh(kModel, nullptr, FALSE);  // known models add nothing
  EXPECT_EQ(settings.Header()->dwRecordCount, 2u);
}

TEST_F(DataCacheTest, LookupComparesNamesFoldingOnlyAsciiLetters) {
  DataCache settings(kSettingsLibraryCacheRules);
  settings.Refresh(kModel, nullptr, FALSE);
  struct Case {
    const char16_t* name;
    bool found;
  };
  // Lookup needs the whole name at equal length, so one character fewer or more misses, and an
  // empty or null name finds nothing.
  const Case kCases[] = {
      {u"VD Rastix T100", true}, {u"vd rastix t100", true},   {u"VD RASTIX T100", true},
      {u"VD Rastix T10", false}, {u"VD Rastix T1000", false}, {u"", false},
      {nullptr, false},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(settings.FindModelRecord(c.name) != nullptr, c.found) << (c.name ? "name" : "null");
  }
  struct Pair {
    const char16_t* a;
    const char16_t* b;
    bool equal;
  };
  // Only A-Z and a-z are folded. The other pairs also differ by 0x20 (0xE9/0xC9, 0x5B/0x7B,
  // 0x40/0x60) but are not ASCII letters, so they stay unequal.
  const Pair kPairs[] = {
      {u"az", u"AZ", true},
      {u"\u00e9", u"\u00c9", false},  // e acute: not an ASCII letter
      {u"[", u"{", false},            // differ by 0x20 but are not letters
      {u"@", u"`", false},
  };
  for (const Pair& p : kPairs) EXPECT_EQ(ModelNamesEqualAscii(p.a, p.b), p.equal);
}

TEST_F(DataCacheTest, NamesThatCannotBeDriverNamesAddNothing) {
  DataCache settings(kSettingsLibraryCacheRules);
  const std::u16string tooLong(65, u'M');
  DataStamp stamp = {};
  // A 65-character name, an empty name and a null name are all refused before anything is
  // allocated: Refresh returns 0 and Header() stays null.
  EXPECT_EQ(settings.Refresh(tooLong.c_str(), &stamp, FALSE), 0);
  EXPECT_EQ(settings.Refresh(u"", nullptr, FALSE), 0);
  EXPECT_EQ(settings.Refresh(nullptr, nullptr, FALSE), 0);
  EXPECT_EQ(settings.Header(), nullptr);
}

TEST_F(DataCacheTest, ForcedRefreshReloadsFromTheCacheFileOrTheDataFiles) {
  DataCache settings(kSettingsLibraryCacheRules);
  settings.Refresh(kModel, nullptr, FALSE);
  MODEL_RECORD* record = settings.FindModelRecord(kModel);
  ASSERT_NE(record, nullptr);
  // The custom file keeps version 1, so the stamp does not change and only a forced refresh
  // reloads. The reload writes into the same record, first from the valid cache file and then,
  // once that file is deleted, from the data files.
  WriteCustomFile(1, "[COPIES]\nUDCopies=3\n");  // same stamp

  record->Defaults.wCopies = 77;
  settings.Refresh(kModel, nullptr, FALSE);
  EXPECT_EQ(record->Defaults.wCopies, 77);  // not stale, not forced: left alone
  settings.Refresh(kModel, nullptr, TRUE);
  EXPECT_EQ(record->Defaults.wCopies, 1);  // the valid cache file
  ASSERT_TRUE(DeleteFileW(kModelCacheFile));
  settings.Refresh(kModel, nullptr, TRUE);
  EXPECT_EQ(record->Defaults.wCopies, 3);  // the data files
  EXPECT_EQ(settings.FindModelRecord(kModel), record);
}

TEST_F(DataCacheTest, ForcedRefreshStillRefusesAnotherModelsCacheFile) {
  WriteGoodCaches();
  std::vector<BYTE> file = model_;
  file[4 + 18 + 26] = '9';  // "VD Rastix T109"
  WriteBytes(kModelCacheFile, file.data(), file.size());
  DataCache settings(kSettingsLibraryCacheRules);
  // A forced refresh still checks the model name stored in the cache file, rejects the other
  // model's file and builds from the data files. The next refresh finds the model, so the record
  // count stays at 1.
  settings.Refresh(kModel, nullptr, TRUE);
  MODEL_RECORD* record = settings.FindModelRecord(kModel);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(std::memcmp(record, model_.data() + 4, sizeof(MODEL_RECORD)), 0);
  settings.Refresh(kModel, nullptr, FALSE);
  EXPECT_EQ(settings.Header()->dwRecordCount, 1u);
}

TEST_F(DataCacheTest, AllocationFailuresLeaveTheModelUnknownAndLeakNothing) {
  // 1: the record's block; 2: the table block.
  for (int64_t failing : {1, 2}) {
    SCOPED_TRACE(failing);
    const size_t blocks = vdplatform::CurrentMemoryCounts().liveBlocks;
    {
      DataCache settings(kSettingsLibraryCacheRules);
      // Only the counted allocation fails. The refresh still fills the stamp and returns 1, and
      // any block it did get is given back, so the live count is back where it started. The next
      // refresh succeeds, and destroying the cache returns the count to the baseline.
      vdplatform::Machine().faults.failAllocationAt = failing;
      DataStamp stamp = {};
      EXPECT_EQ(settings.Refresh(kModel, &stamp, FALSE), 1);
      EXPECT_EQ(stamp.version[0], 3);
      EXPECT_EQ(settings.FindModelRecord(kModel), nullptr);
      EXPECT_EQ(vdplatform::CurrentMemoryCounts().liveBlocks, blocks);
      settings.Refresh(kModel, nullptr, FALSE);
      EXPECT_NE(settings.FindModelRecord(kModel), nullptr);
    }
    EXPECT_EQ(vdplatform::CurrentMemoryCounts().liveBlocks, blocks);
  }
}

TEST_F(DataCacheTest, FailedGrowthKeepsTheModelsAlreadyKnown) {
  DataCache settings(kSettingsLibraryCacheRules);
  settings.Refresh(kModel, nullptr, FALSE);
  MODEL_RECORD* first = settings.FindModelRecord(kModel);
  // Only the table's growth fails: the second model is not added, and the first record keeps its
  // address and is still found.
  vdplatform::Machine().faults.failAllocationAt = 2;  // the table's growth
  settings.Refresh(kSecondModel, nullptr, FALSE);
  EXPECT_EQ(settings.FindModelRecord(kSecondModel), nullptr);
  EXPECT_EQ(settings.Header()->dwRecordCount, 1u);
  EXPECT_EQ(settings.FindModelRecord(kModel), first);
}

TEST_F(DataCacheTest, FinisherChoiceSetsAndClearsOnlyBit15) {
  DataCache settings(kSettingsLibraryCacheRules);
  settings.Refresh(kModel, nullptr, FALSE);
  MODEL_RECORD* record = settings.FindModelRecord(kModel);
  ASSERT_NE(record, nullptr);
  const WORD kinds = record->Description.wFinisherType;
  // The bit must start clear, so that setting and then clearing it shows that both directions
  // leave the other fifteen bits unchanged.
  ASSERT_EQ(kinds & 0x8000, 0);
  settings.SetFinisherInstalled(record, true);
  EXPECT_EQ(record->Description.wFinisherType, kinds | 0x8000);
  settings.SetFinisherInstalled(record, false);
  EXPECT_EQ(record->Description.wFinisherType, kinds);
}

// The library's own cache through the plain operations.
TEST_F(DataCacheTest, LibraryCacheDeletesItsFilesAndFreesItsTable) {
  const size_t blocks = vdplatform::CurrentMemoryCounts().liveBlocks;
  // The plain functions work on one cache configured with the settings library's rules. The pad
  // word starts at 5 and comes back as 0 next to the versions 3, 2, 4, 1. FindModelDefaults points
  // into the found record, not at a copy.
  ConfigureDataCache(kSettingsLibraryCacheRules);
  DRIVER_DEVMODE dm = {};
  dm.dmPrivate.wDataVersionPad[0] = 5;
  EXPECT_EQ(RefreshDataCacheForDevmode(kModel, &dm.dmPrivate, FALSE), 1);
  const SHORT expected[6] = {3, 2, 4, 1, 0, 0};
  EXPECT_EQ(std::memcmp(dm.dmPrivate.wDataVersion, expected, sizeof(expected)), 0);
  ASSERT_NE(FindModelRecord(kModel), nullptr);
  EXPECT_EQ(FindModelDefaults(kModel), &FindModelRecord(kModel)->Defaults);
  EXPECT_TRUE(Exists(kGlobalCacheFile));
  EXPECT_TRUE(Exists(kModelCacheFile));
  EXPECT_EQ(LibraryPaperTable().count, 3u);

  // DeleteCacheFiles removes both files but keeps the tables. FreeDataCache then drops the record
  // and the papers and gives back every block the cache held.
  DeleteCacheFiles(kModel);
  EXPECT_FALSE(Exists(kGlobalCacheFile));
  EXPECT_FALSE(Exists(kModelCacheFile));
  FreeDataCache();
  EXPECT_EQ(FindModelRecord(kModel), nullptr);
  EXPECT_EQ(LibraryPaperTable().count, 0u);
  EXPECT_EQ(vdplatform::CurrentMemoryCounts().liveBlocks, blocks);
}

// The shipped data files of both models, read by the settings library and handed through the
// cache files to the renderer unchanged.
class ShippedCacheTest : public vdtesting::PlatformTest {};

TEST_F(ShippedCacheTest, BothModelsReachTheRendererThroughTheCacheFiles) {
  SetDataFileModule(nullptr);
  auto system = vdplatform::HostPath(u"C:\\WINDOWS\\system32");
  ASSERT_TRUE(system);
  // Copies every .DAT and .INI file of the built driver into the virtual system32 folder. The
  // extension compare is case-sensitive, so only upper-case extensions are copied.
  for (const auto& entry : fs::directory_iterator(vdtesting::BuiltDriverFolder())) {
    const std::string extension = entry.path().extension().string();
    if (extension == ".DAT" || extension == ".INI") fs::copy_file(entry.path(), *system / entry.path().filename());
  }
  const std::vector<std::u16string> models = vdtesting::BuiltModels();
  ASSERT_GE(models.size(), 2u);
  DataCache settings(kSettingsLibraryCacheRules);
  DataCache renderer(kRendererCacheRules);
  // For each model the settings library writes the cache files first, and the renderer then reads
  // them. The renderer's record must be sound, equal the settings library's byte for byte and list
  // at least one paper.
  for (const std::u16string& model : models) {
    settings.Refresh(model.c_str(), nullptr, FALSE);
    renderer.Refresh(model.c_str(), nullptr, FALSE);
    MODEL_RECORD* written = settings.FindModelRecord(model.c_str());
    MODEL_RECORD* read = renderer.FindModelRecord(model.c_str());
    ASSERT_NE(written, nullptr);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(ModelRecordIsSound(*read));
    EXPECT_EQ(std::memcmp(written, read, sizeof(MODEL_RECORD)), 0);
    EXPECT_GT(read->Description.wPaperCount, 0);
  }
  EXPECT_EQ(renderer.PaperTable().count, settings.PaperTable().count);
  EXPECT_GT(settings.PaperTable().count, 0u);
}

}  // namespace
}  // namespace vdcore
