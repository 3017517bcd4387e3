// The global paper table reader, the built-in tables and the resolution lookups.
#include "core/datafile_global.h"

#include <cstring>
#include <string>

#include "core/datafile_index.h"
#include "core/datafile_model.h"
#include "core/datafile_profile.h"
#include "core/datafile_syntax.h"

namespace vdcore {

// Codes 30, 256, 8 and 12 appear twice. PaperNameFor searches from the paper's table position, so
// a paper at position 33 with code 8 gets name 318 instead of 325.
const PaperName kPaperNames[kPaperNameCount] = {
    // code, name string, help identifier
    {9, 300, 9000},   {11, 301, 9001},  {70, 302, 9002},  {13, 303, 9003}, {263, 304, 9004}, {1, 305, 9005},
    {5, 306, 9006},   {14, 307, 9007},  {7, 308, 9008},   {43, 309, 9009}, {82, 310, 9010},  {73, 311, 9011},
    {74, 312, 9012},  {91, 313, 9013},  {264, 314, 9014}, {27, 315, 9015}, {28, 316, 9016},  {20, 317, 9017},
    {37, 321, 9021},  {256, 320, 9020}, {19, 322, 9022},  {30, 323, 9023}, {266, 324, 9024}, {8, 325, 9025},
    {12, 326, 9026},  {267, 327, 9027}, {268, 328, 9028}, {3, 329, 9029},  {269, 330, 9030}, {270, 331, 9031},
    {271, 332, 9032}, {30, 323, 9023},  {256, 320, 9020}, {8, 318, 9018},  {12, 319, 9019},
};

const SourceEntry kSources[kSourceCount] = {
    // code, name string, source bit
    {7, 211, 0x80},   {1, 200, 0x01},   {259, 201, 0x02}, {260, 204, 0x10},
    {261, 209, 0x20}, {262, 210, 0x40}, {258, 202, 0x08}, {4, 203, 0x04},
};

const MediaEntry kMedia[kMediaCount] = {
    // media code, name string
    {0, 1314}, {1, 1302}, {2, 1301},  {3, 1304},  {4, 1303},  {5, 1308},
    {9, 1309}, {7, 1306}, {10, 1310}, {11, 1311}, {12, 1312}, {13, 1315},
};

// QualityType values index this table, and ResolutionEntryFor rejects any value outside it.
const ResolutionEntry kResolutions[kResolutionCount] = {
    // dots per inch, variant flags
    {300, 0x10}, {600, 0}, {600, 0x1}, {600, 0x2}, {600, 0x20}, {1200, 0}, {600, 0x40}, {1200, 0x2},
};

namespace {

// Converts 300 dpi dots to 0.1 mm (254 tenths per inch), rounding half up through the added 1500.
// For example, 3507 dots gives 8909280 / 3000, which is 2969.
SHORT DotsToMm(SHORT dots) { return static_cast<SHORT>((static_cast<INT>(dots) * 2540 + 1500) / 3000); }

// The "AllPaper"n fields: code, "name", value1, value2, width, length.
void ParsePaperLine(std::u16string_view text, PAPER_RECORD& paper) {
  // Text before the first quote gives the code. After the closing quote come four signed numbers.
  // Without a closing quote, the name runs to the end and the numbers stay 0.
  size_t open = text.find(u'"');
  std::u16string_view head = open == std::u16string_view::npos ? text : text.substr(0, open);
  paper.wPaperCode = static_cast<SHORT>(ParseNumber(head));
  std::u16string_view rest;
  if (open != std::u16string_view::npos) {
    size_t close = text.find(u'"', open + 1);
    std::u16string_view quoted =
        text.substr(open, close == std::u16string_view::npos ? std::u16string_view::npos : close - open + 1);
    CopyTerminated(ParseQuoted(quoted), paper.szName, std::size(paper.szName));
    if (close != std::u16string_view::npos) rest = text.substr(close + 1);
  }
  // A missing number leaves 0 in its field.
  LONG values[4] = {};
  ParseList(rest, values, 4, Sign::kSigned);
  paper.wPaperFlags = static_cast<SHORT>(values[0]);
  paper.lPaperValue2 = values[1];
  paper.wWidthDots = static_cast<SHORT>(values[2]);
  paper.wLengthDots = static_cast<SHORT>(values[3]);
}

// "AllPaper_port"n / "AllPaper_land"n: four numbers, a byte count, a quoted block.
void ParseLayoutLine(std::u16string_view text, PAPER_LAYOUT& layout) {
  size_t open = text.find(u'"');
  std::u16string_view numbers = open == std::u16string_view::npos ? text : text.substr(0, open);
  LONG values[5] = {};
  ParseList(numbers, values, 5, Sign::kSigned);
  layout.wPrintableWidth = static_cast<SHORT>(values[0]);
  layout.wPrintableLength = static_cast<SHORT>(values[1]);
  layout.wMarginX = static_cast<SHORT>(values[2]);
  layout.wMarginY = static_cast<SHORT>(values[3]);
  // Each character of the quoted block keeps only its low byte. Bytes past the block keep the
  // zeros that ReadPaperTable's memset left.
  std::u16string block = open == std::u16string_view::npos ? std::u16string() : ParseQuoted(text.substr(open));
  size_t stored = block.size() < kPaperLayoutBytes ? block.size() : kPaperLayoutBytes;
  for (size_t i = 0; i < stored; ++i) layout.Data[i] = static_cast<BYTE>(block[i]);
  // The count says how many bytes a reader takes from Data: never more than it holds.
  LONG count = values[4];
  layout.wDataBytes =
      static_cast<SHORT>(count < 0 ? 0 : (count > LONG{kPaperLayoutBytes} ? LONG{kPaperLayoutBytes} : count));
}

// For example, ("AllPaper_port", 12) gives "AllPaper_port12".
std::u16string Numbered(const char16_t* prefix, size_t n) {
  std::u16string key(prefix);
  for (char c : std::to_string(n)) key += static_cast<char16_t>(c);
  return key;
}

// The position of a DMRES code in QualityType, or -1 for another code.
int QualityPosition(SHORT quality) { return (quality >= -4 && quality <= -1) ? quality + 4 : -1; }

// The resolution-table entry the model offers for a DMRES code (moving towards draft past
// entries that are not offered), or -1.
int ResolutionEntryFor(const MODEL_DESCRIPTION& model, SHORT quality, SHORT defaultQuality) {
  // If the requested code is outside -4 to -1, the default quality's position is used. The first
  // entry that is not -1 decides: an out-of-range value returns -1 instead of searching further.
  int position = QualityPosition(quality);
  if (position < 0) position = QualityPosition(defaultQuality);
  if (position < 0) return -1;
  for (; position < static_cast<int>(kQualityEntries); ++position) {
    SHORT entry = model.QualityType[position];
    if (entry == -1) continue;
    return (entry >= 0 && entry < static_cast<SHORT>(kResolutionCount)) ? entry : -1;
  }
  return -1;
}

}  // namespace

// A width from AllPaper_mmSize wins, and 0 there means none was given, so the dots are converted.
SHORT PaperWidthMm(const PAPER_RECORD& paper) {
  return paper.wWidthMm != 0 ? paper.wWidthMm : DotsToMm(paper.wWidthDots);
}
SHORT PaperLengthMm(const PAPER_RECORD& paper) {
  return paper.wLengthMm != 0 ? paper.wLengthMm : DotsToMm(paper.wLengthDots);
}

// The search starts at the paper's own position, and a code found nowhere from there gets entry 0.
const PaperName& PaperNameFor(size_t position, SHORT code) {
  for (size_t i = position; i < kPaperNameCount; ++i) {
    if (kPaperNames[i].code == code) return kPaperNames[i];
  }
  return kPaperNames[0];
}

// 0 means no offered resolution was found.
INT ResolutionForQuality(const MODEL_DESCRIPTION& model, SHORT quality, SHORT defaultQuality) {
  int entry = ResolutionEntryFor(model, quality, defaultQuality);
  return entry < 0 ? 0 : kResolutions[entry].dpi;
}

DWORD VariantFlagsForQuality(const MODEL_DESCRIPTION& model, SHORT quality, SHORT defaultQuality, SHORT resVariant) {
  // The 1200-line variant is checked before the table, so it applies for draft -3 even when
  // QualityType offers no entry there.
  SHORT effective = QualityPosition(quality) >= 0 ? quality : defaultQuality;
  if ((model.PrinterInfoFlags & kFlagTrue1200) && effective == -3 && resVariant != 0) {
    return kVariant1200Lines;
  }
  int entry = ResolutionEntryFor(model, quality, defaultQuality);
  return entry < 0 ? 0 : kResolutions[entry].variantFlags;
}

// The table is zeroed first, so count starts at 0 and unused entries are empty. Reading stops at
// the first missing AllPaper number, so keys after a gap are ignored.
size_t ReadPaperTable(const WCHAR* file, GLOBAL_PAPER_TABLE* table) {
  if (table == nullptr) return 0;
  std::memset(table, 0, sizeof(*table));
  for (size_t n = 1; n <= kPaperTableCapacity; ++n) {
    std::u16string line = ProfileString(file, u"AllPaper", Numbered(u"AllPaper", n).c_str());
    if (line.empty()) break;
    PAPER_RECORD& paper = table->Papers[n - 1];
    ParsePaperLine(line, paper);
    const PaperName& name = PaperNameFor(n - 1, paper.wPaperCode);
    paper.wNameId = name.nameId;
    paper.wHelpId = name.helpId;
    ParseLayoutLine(ProfileString(file, u"AllPaper", Numbered(u"AllPaper_port", n).c_str()), paper.Portrait);
    ParseLayoutLine(ProfileString(file, u"AllPaper", Numbered(u"AllPaper_land", n).c_str()), paper.Landscape);
    // A missing mmSize key leaves both sizes 0, so PaperWidthMm and PaperLengthMm fall back to the
    // dots.
    LONG mm[2] = {};
    ParseList(ProfileString(file, u"AllPaper", Numbered(u"AllPaper_mmSize", n).c_str()), mm, 2, Sign::kSigned);
    paper.wWidthMm = static_cast<SHORT>(mm[0]);
    paper.wLengthMm = static_cast<SHORT>(mm[1]);
    table->count = n;
  }
  return table->count;
}

size_t ReadGlobalDefinitions(GLOBAL_PAPER_TABLE* table) {
  WCHAR file[MAX_PATH];
  // The located file name is passed on to ReadPaperTable, so the paper table comes from that file.
  FindDataFile(u"Common", u"InitDataFile2", file, MAX_PATH, TRUE);
  return ReadPaperTable(file, table);
}

}  // namespace vdcore
