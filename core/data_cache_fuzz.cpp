// Fuzz target of the cache-file readers: the input, split at its first 0x1E byte, is written as
// the global cache file and the model cache file of a small installed model; the renderer's and
// the settings library's caches then refresh from them and the records they end up with are
// read the way the driver reads them. Files of the wrong size or with garbage inside must be
// ignored (renderer) or rebuilt from the data files (settings library), never crash or overrun.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/data_cache.h"
#include "core/data_cache_files.h"
#include "core/datafile_index.h"
#include "platform/base/machine.h"
#include "platform/kernel/virtual_drive.h"

namespace {

constexpr const char16_t* kModel = u"VD Fuzz";
constexpr const char16_t* kGlobalCache = u"C:\\WINDOWS\\system32\\G.cah";
constexpr const char16_t* kModelCache = u"C:\\WINDOWS\\system32\\D.cah";

void WriteFile(const char16_t* file, const void* data, size_t size) {
  auto host = vdplatform::HostPath(file);
  if (!host) return;
  std::ofstream(*host, std::ios::binary | std::ios::trunc).write(static_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
}

void WriteText(const char16_t* file, const std::string& text) { WriteFile(file, text.data(), text.size()); }

bool PrepareRoot() {
  auto root = std::filesystem::temp_directory_path() / ("vd-datacache-fuzz-" + std::to_string(getpid()));
  std::filesystem::create_directories(root);
  vdplatform::CreateRootLayout(root);
  vdplatform::Machine().root = root;
  vdcore::SetDataFileModule(nullptr);
  WriteText(u"C:\\WINDOWS\\system32\\VDRX.DAT",
            "[Common]\nInitDataFile1=G.DAT\nInitDataFile2=P.INI\nInitDataFile3=U.INI\n"
            "[VD Fuzz]\nDefaultFile=D.INI\nCustomFile=C.INI\n");
  WriteText(u"C:\\WINDOWS\\system32\\P.INI",
            "[VERSION]\nVer=1\n[AllPaper]\nAllPaper1=9, \"A4\", 0, 0, 2480, 3507\n"
            "AllPaper_port1=2380, 3407, 50, 50, 2, \"\\x01\\x00\"\n");
  WriteText(u"C:\\WINDOWS\\system32\\U.INI", "[VERSION]\nVer=1\n");
  WriteText(u"C:\\WINDOWS\\system32\\D.INI", "[VERSION]\nVer=1\n[PRINTERINFO]\nPaperSize_mm=0\nPaperSize_inch=0\n");
  WriteText(u"C:\\WINDOWS\\system32\\C.INI", "[VERSION]\nVer=1\n");
  return true;
}

// Reads a record the way its users do: lists by their counts, the paper table by list entry.
unsigned Walk(const vdcore::MODEL_RECORD& record, const vdcore::GLOBAL_PAPER_TABLE& papers) {
  if (!vdcore::ModelRecordIsSound(record)) std::abort();
  unsigned sum = 0;
  const vdcore::MODEL_DESCRIPTION* blocks[] = {&record.Description, &record.ActiveDescription};
  for (const vdcore::MODEL_DESCRIPTION* d : blocks) {
    for (SHORT i = 0; i < d->wPaperCount; ++i) {
      INT index = d->PaperList[i];
      if (static_cast<size_t>(index) < papers.count) sum += static_cast<unsigned>(papers.Papers[index].wPaperCode);
    }
    for (SHORT i = 0; i < d->wMediaTypeCount; ++i) sum += static_cast<unsigned>(vdcore::kMedia[d->MediaTypeList[i]].code);
    for (const WCHAR* c = d->szModelName; *c; ++c) sum += *c;
  }
  for (SHORT i = 0; i < record.wMediaCount; ++i) sum += record.MediaRecords[i].dwCapabilities;
  for (const vdcore::SUBST_ENTRY& entry : record.SubstTable) {
    for (const WCHAR* c = entry.szResidentFace; *c; ++c) sum += *c;
  }
  for (size_t p = 0; p < papers.count; ++p) {
    const vdcore::PAPER_RECORD& paper = papers.Papers[p];
    for (SHORT b = 0; b < paper.Portrait.wDataBytes; ++b) sum += paper.Portrait.Data[b];
    for (const WCHAR* c = paper.szName; *c; ++c) sum += *c;
  }
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = PrepareRoot();
  if (!ready) return 0;
  size_t split = 0;
  while (split < size && data[split] != 0x1E) ++split;
  const size_t rest = split < size ? size - split - 1 : 0;

  // A short input stands for the start of a file of the right size (so the parser, not only the
  // size check, sees it), a longer one for itself.
  auto place = [](const char16_t* file, const uint8_t* bytes, size_t count, size_t expected, uint32_t sizeWord) {
    if (count >= expected || count == 0) {
      WriteFile(file, bytes, count);
      return;
    }
    std::string image(expected, '\0');
    std::memcpy(image.data(), &sizeWord, 4);
    std::memcpy(image.data() + 4, bytes, count < expected - 4 ? count : expected - 4);
    WriteFile(file, image.data(), image.size());
  };
  place(kGlobalCache, data, split, vdcore::kGlobalCacheSize, vdcore::kGlobalCacheSize);
  place(kModelCache, data + (split < size ? split + 1 : size), rest, vdcore::kModelCacheSize, vdcore::kModelCacheSize);

  unsigned sum = 0;
  {
    vdcore::DataCache renderer(vdcore::kRendererCacheRules);
    renderer.Refresh(kModel, nullptr, FALSE);
    if (vdcore::MODEL_RECORD* record = renderer.FindModelRecord(kModel)) sum += Walk(*record, renderer.PaperTable());
  }
  {
    vdcore::DataCache settings(vdcore::kSettingsLibraryCacheRules);
    settings.Refresh(kModel, nullptr, FALSE);
    vdcore::MODEL_RECORD* record = settings.FindModelRecord(kModel);
    if (record == nullptr) std::abort();  // taken from its file or rebuilt, never missing
    sum += Walk(*record, settings.PaperTable());
  }
  static volatile unsigned sink = 0;
  sink = sink + sum;  // keeps the reads
  return 0;
}
