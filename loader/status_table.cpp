// The status table and the detail-text rules.
#include "loader/status_table.h"

#include <iterator>

namespace vdloader {
namespace {

// Hundred blocks: codes base+0..17 and base+68..99 share one identifier and level; their last
// two digits name a paper.
struct HundredBlock {
  // The first code of the hundred. A block covers base + 0..17 and base + 68..99, which is 50
  // codes.
  DWORD base;
  DWORD stringId;
  LONG level;
};
// BuildTable makes 50 rows for each of the 21 blocks, 1050 rows in all, and places them before the
// other rows.
constexpr HundredBlock kHundredBlocks[] = {
    {11000, 10101, 1}, {11100, 10102, 1}, {11200, 10103, 1}, {11300, 10104, 1}, {11400, 10105, 1}, {11500, 10106, 1},
    {41100, 10350, 1}, {47000, 10381, 2}, {47200, 10382, 2}, {47300, 10383, 2}, {47400, 10384, 2}, {47500, 10385, 2},
    {47600, 10386, 2}, {47700, 10387, 2}, {48000, 11602, 2}, {48200, 11603, 2}, {48300, 11604, 2}, {48400, 11605, 2},
    {48500, 11606, 2}, {48600, 11607, 2}, {48700, 11608, 2},
};
// Hundred blocks whose other codes (in the table or not) still take the paper form.
constexpr DWORD kPaperBlockBases[] = {41100, 47000, 47200, 47300, 47400, 47500, 47600, 47700,
                                      48000, 48200, 48300, 48400, 48500, 48600, 48700};

// The other rows: codes first..last map one by one to identifiers from firstId on.
struct RowRange {
  // The range is inclusive, so a single code has firstCode equal to lastCode.
  DWORD firstCode;
  DWORD lastCode;
  DWORD firstId;
  LONG level;
};
// Code firstCode + k gets identifier firstId + k; e.g. {10001, 10002, 10010} maps 10001 to 10010
// and 10002 to 10011. The two rows at the end repeat earlier values, and FindStatusRow stops at
// the first match.
constexpr RowRange kOtherRows[] = {
    // level 0
    {0, 0, 10001, 0},
    {10001, 10002, 10010, 0},
    {10003, 10003, 10250, 0},
    {10005, 10005, 10020, 0},
    {10007, 10007, 10024, 0},
    {10014, 10015, 10031, 0},
    {10017, 10017, 10030, 0},
    {10023, 10023, 10013, 0},
    {10055, 10055, 10039, 0},
    {10056, 10057, 10037, 0},
    {10058, 10058, 10016, 0},
    {10061, 10061, 10014, 0},
    {10088, 10088, 10025, 0},
    {10089, 10089, 10033, 0},
    {10094, 10094, 10015, 0},
    {10096, 10096, 10012, 0},
    {10098, 10098, 10230, 0},
    {10099, 10099, 10251, 0},
    {10963, 10963, 11430, 0},
    {10974, 10974, 11509, 0},
    {10987, 10987, 11502, 0},
    {10988, 10988, 11508, 0},
    {10989, 10989, 11500, 0},
    {10993, 10993, 11503, 0},
    {10994, 10994, 11501, 0},
    {30993, 30993, 10601, 0},
    {30994, 30994, 10252, 0},
    {40988, 40988, 11809, 0},
    // level 1
    {10050, 10052, 11167, 1},
    {10053, 10054, 11145, 1},
    {10059, 10059, 11147, 1},
    {10060, 10060, 11510, 1},
    {10070, 10070, 10181, 1},
    {10071, 10074, 10151, 1},
    {10076, 10079, 10171, 1},
    {10080, 10080, 10182, 1},
    {10081, 10084, 10141, 1},
    {10085, 10085, 10183, 1},
    {10091, 10091, 10180, 1},
    {10092, 10092, 10170, 1},
    {10097, 10097, 10220, 1},
    {10944, 10947, 11445, 1},
    {10959, 10961, 10191, 1},
    {10964, 10964, 11413, 1},
    {10965, 10968, 11421, 1},
    {10969, 10972, 11512, 1},
    {10975, 10975, 11412, 1},
    {10976, 10976, 11411, 1},
    {10977, 10977, 11400, 1},
    {10978, 10979, 11409, 1},
    {10982, 10982, 11520, 1},
    {10983, 10983, 11507, 1},
    {10984, 10984, 11506, 1},
    {10985, 10985, 11505, 1},
    {10986, 10986, 11504, 1},
    {10990, 10990, 11441, 1},
    {10991, 10991, 11440, 1},
    {10997, 10997, 11443, 1},
    {10998, 10998, 11442, 1},
    {16002, 16003, 10123, 1},
    {16005, 16007, 10126, 1},
    {16010, 16010, 10201, 1},
    {16012, 16013, 10203, 1},
    {16015, 16017, 10206, 1},
    {30010, 30010, 10565, 1},
    {30017, 30017, 10570, 1},
    {30090, 30090, 10564, 1},
    {30114, 30114, 10270, 1},
    {30991, 30992, 10334, 1},
    {30997, 30999, 10591, 1},
    {32000, 32009, 10280, 1},
    {32010, 32019, 10300, 1},
    {32020, 32027, 10320, 1},
    {32051, 32056, 10328, 1},
    {35031, 35031, 10271, 1},
    {40020, 40020, 10650, 1},
    {40032, 40032, 10670, 1},
    {40038, 40038, 10720, 1},
    {40039, 40039, 10730, 1},
    {40073, 40073, 10480, 1},
    {40076, 40076, 10743, 1},
    {40090, 40090, 10272, 1},
    {40092, 40092, 10520, 1},
    {40963, 40963, 11801, 1},
    {40969, 40969, 11800, 1},
    {40978, 40978, 11807, 1},
    {40994, 40994, 10566, 1},
    // level 2
    {30027, 30027, 10600, 2},
    {30034, 30034, 10530, 2},
    {30089, 30089, 11148, 2},
    {30097, 30099, 10561, 2},
    {30996, 30996, 10595, 2},
    {40019, 40019, 10690, 2},
    {40021, 40021, 10740, 2},
    {40028, 40031, 10611, 2},
    {40033, 40036, 10691, 2},
    {40037, 40037, 10710, 2},
    {40051, 40056, 10540, 2},
    {40075, 40075, 10390, 2},
    {40077, 40079, 10531, 2},
    {40093, 40093, 10610, 2},
    {40952, 40954, 11861, 2},
    {40956, 40958, 11851, 2},
    {40959, 40962, 11901, 2},
    {40964, 40964, 11805, 2},
    {40965, 40965, 11803, 2},
    {40966, 40966, 11802, 2},
    {40967, 40967, 11806, 2},
    {40968, 40968, 11810, 2},
    {40970, 40970, 11804, 2},
    {40971, 40971, 11808, 2},
    {40972, 40972, 11701, 2},
    {40973, 40973, 11700, 2},
    {40980, 40980, 10747, 2},
    {40981, 40981, 10552, 2},
    {40982, 40982, 10554, 2},
    {40983, 40987, 10742, 2},
    {40991, 40991, 10741, 2},
    {40992, 40992, 10700, 2},
    {40995, 40995, 10391, 2},
    {40996, 40999, 10631, 2},
    {46002, 46003, 10472, 2},
    {46005, 46006, 10475, 2},
    {46012, 46013, 10502, 2},
    {46015, 46017, 10505, 2},
    {46022, 46023, 10442, 2},
    {46025, 46027, 10445, 2},
    {46033, 46033, 10478, 2},
    {65537, 65537, 11190, 2},
    // level 3
    {40018, 40018, 11140, 3},
    {40023, 40026, 11151, 3},
    {40027, 40027, 11166, 3},
    {40041, 40044, 11131, 3},
    {40057, 40057, 11000, 3},
    {40059, 40059, 11162, 3},
    {40060, 40060, 11150, 3},
    {40061, 40061, 11163, 3},
    {40062, 40062, 11143, 3},
    {40064, 40065, 11164, 3},
    {40067, 40070, 11050, 3},
    {40080, 40081, 11160, 3},
    {40082, 40082, 11130, 3},
    {40083, 40083, 11100, 3},
    {40084, 40084, 11110, 3},
    {40085, 40086, 11121, 3},
    {40088, 40088, 11060, 3},
    {40089, 40089, 11071, 3},
    {40091, 40091, 11056, 3},
    {40094, 40097, 11040, 3},
    {40098, 40098, 11045, 3},
    {40099, 40099, 11044, 3},
    {40901, 40901, 11090, 3},
    {40902, 40905, 11092, 3},
    {40906, 40906, 11097, 3},
    {40907, 40907, 11070, 3},
    {40910, 40910, 11120, 3},
    {0x80800000, 0x80800000, 11220, 3},
    // the two codes the table holds twice, with equal values
    {0, 0, 10001, 0},
    {41100, 41100, 10350, 1},
};

// Codes with a detail template of their own and the unit number or colour bit of the filler.
struct TemplateCode {
  // For the unit form the argument is a unit from 1 to 8. For the colour form it is colour bit 1,
  // 2, 4 or 8, and 0 selects the generic filler.
  DWORD code;
  BYTE argument;
};
struct DetailTemplate {
  UINT templateId;
  DetailText::Form form;
  // Shorter lists are zero-filled to six entries, which gives the ending 0. The 20209 entry has
  // six codes, so the search loop ends there at the array bound instead.
  TemplateCode codes[6];  // ended by a code of 0
};
// This list is searched before every other rule, so a code listed here takes its template even
// without a table row. For example, 10006 gets the default row but colour template 20149.
constexpr DetailTemplate kDetailTemplates[] = {
    {20129, DetailText::kUnit, {{16002, 3}, {16003, 4}, {16005, 6}, {16006, 7}, {16007, 8}}},
    {20209, DetailText::kUnit, {{16010, 1}, {16012, 3}, {16013, 4}, {16015, 6}, {16016, 7}, {16017, 8}}},
    {20449, DetailText::kUnit, {{46022, 3}, {46023, 4}, {46025, 6}, {46026, 7}, {46027, 8}}},
    {20479, DetailText::kUnit, {{46002, 3}, {46003, 4}, {46005, 6}, {46006, 7}}},
    {20509, DetailText::kUnit, {{46012, 3}, {46013, 4}, {46015, 6}, {46016, 7}, {46017, 8}}},
    {20149, DetailText::kColour, {{10006, 0}, {10081, 1}, {10082, 2}, {10083, 4}, {10084, 8}}},
    {20159, DetailText::kColour, {{10071, 1}, {10072, 2}, {10073, 4}, {10074, 8}, {10093, 0}}},
    {20169, DetailText::kColour, {{40028, 1}, {40029, 2}, {40030, 4}, {40031, 8}, {40093, 0}}},
    {20179, DetailText::kColour, {{10076, 1}, {10077, 2}, {10078, 4}, {10079, 8}, {10092, 0}}},
    {20190, DetailText::kColour, {{10959, 2}, {10960, 4}, {10961, 8}}},
    {20639, DetailText::kColour, {{40996, 1}, {40997, 2}, {40998, 4}, {40999, 8}}},
    {20699, DetailText::kColour, {{40019, 0}, {40033, 1}, {40034, 2}, {40035, 4}, {40036, 8}}},
    {21139, DetailText::kColour, {{40041, 1}, {40042, 2}, {40043, 4}, {40044, 8}, {40082, 0}}},
    {21159, DetailText::kColour, {{40060, 0}}},
    {21420, DetailText::kColour, {{10965, 1}, {10966, 2}, {10967, 4}, {10968, 8}}},
    {21444, DetailText::kColour, {{10944, 1}, {10945, 2}, {10946, 4}, {10947, 8}}},
    {21511, DetailText::kColour, {{10969, 1}, {10970, 2}, {10971, 4}, {10972, 8}}},
    {21850, DetailText::kColour, {{40956, 2}, {40957, 4}, {40958, 8}}},
    {21860, DetailText::kColour, {{40952, 2}, {40953, 4}, {40954, 8}}},
    {21900, DetailText::kColour, {{40959, 1}, {40960, 2}, {40961, 4}, {40962, 8}}},
};

// Table codes without a detail entry of their own: they take the plain string 21300.
constexpr DWORD kCodesWithoutDetail[] = {35031, 40023, 40024, 40025, 40026, 40092};

// This code has no table row of its own, and DetailTextFor gives it plain detail 21200.
constexpr DWORD kDefaultCode = 0x80200100;
// The plain detail for unknown codes, for the codes in kCodesWithoutDetail, and for codes in the
// non-paper blocks.
constexpr UINT kFallbackDetail = 21300;
constexpr UINT kCode11000Template = 20101;
// A plain detail is the short-text identifier plus 10000, e.g. 10010 becomes 20010.
constexpr UINT kDetailOffset = 10000;

// For 47312, r = 12 <= 17, so the code is in the block; for 47350, r = 50 falls in the gap 18..67.
// Codes below base are rejected first, so r never wraps.
bool InHundredBlock(DWORD code, const HundredBlock& block) {
  if (code < block.base || code > block.base + 99) return false;
  const DWORD r = code - block.base;
  return r <= 17 || r >= 68;
}

// 2000 + unit for units 1..8, e.g. unit 4 gives 2004; any other value gives 2000.
UINT UnitFiller(BYTE unit) { return unit >= 1 && unit <= 8 ? 2000u + unit : 2000u; }

// Each single colour bit has its own filler. 0, or any other value, gives 3000.
UINT ColourFiller(BYTE bit) {
  switch (bit) {
    case 1:
      return 3001;
    case 2:
      return 3002;
    case 4:
      return 3003;
    case 8:
      return 3004;
    default:
      return 3000;
  }
}

// The filler comes from the last two digits: 47312 gives 1012 and 47068 gives 1068. 13 and 14 both
// give 1013, and 0 or 18..67 give 1000.
UINT PaperFiller(DWORD code) {
  const DWORD r = code % 100;
  if ((r >= 1 && r <= 12) || (r >= 15 && r <= 17) || r >= 68) return 1000 + r;
  if (r == 13 || r == 14) return 1013;
  return 1000;
}

// Hundred-block rows come first in block order, then the other rows in listed order. This is the
// order FindStatusRow searches.
std::vector<StatusRow> BuildTable() {
  std::vector<StatusRow> rows;
  for (const HundredBlock& block : kHundredBlocks) {
    for (DWORD r = 0; r < 100; ++r) {
      if (InHundredBlock(block.base + r, block)) rows.push_back({block.base + r, 0, block.stringId, block.level});
    }
  }
  for (const RowRange& range : kOtherRows) {
    for (DWORD code = range.firstCode; code <= range.lastCode; ++code) {
      rows.push_back({code, 0, range.firstId + (code - range.firstCode), range.level});
    }
  }
  return rows;
}

// True for a row that comes from the other rows, not from a hundred block.
bool InOtherRows(DWORD code) {
  for (const RowRange& range : kOtherRows) {
    if (code >= range.firstCode && code <= range.lastCode) {
      for (const HundredBlock& block : kHundredBlocks) {
        if (InHundredBlock(code, block)) return false;
      }
      return true;
    }
  }
  return false;
}

}  // namespace

const std::vector<StatusRow>& StatusTable() {
  // A function-local static is built once on first use, and C++ makes that initialisation
  // thread-safe.
  static const std::vector<StatusRow> table = BuildTable();
  return table;
}

const StatusRow& DefaultStatusRow() {
  // Level -1 sets it apart from table rows, whose levels run from 0 to 3.
  static const StatusRow row{kDefaultCode, 0, 11200, -1};
  return row;
}

// A linear search over the table in which the first match wins.
const StatusRow& FindStatusRow(DWORD code) {
  for (const StatusRow& row : StatusTable()) {
    if (row.code == code) return row;
  }
  return DefaultStatusRow();
}

// The rules are tried in order: the template list, code 11000, the default code, the other rows
// (plain, or 21300 for the six codes without a detail), paper blocks by hundred, and finally
// 21300.
DetailText DetailTextFor(DWORD code) {
  for (const DetailTemplate& entry : kDetailTemplates) {
    for (const TemplateCode& templateCode : entry.codes) {
      if (templateCode.code == 0) break;
      if (templateCode.code == code) {
        const UINT filler =
            entry.form == DetailText::kUnit ? UnitFiller(templateCode.argument) : ColourFiller(templateCode.argument);
        return {entry.form, entry.templateId, filler};
      }
    }
  }
  // 11000 is a hundred-block code with its own template, and PaperFiller(11000) gives 1000.
  if (code == 11000) return {DetailText::kPaper, kCode11000Template, PaperFiller(code)};
  // 11200 + 10000 = 21200.
  if (code == kDefaultCode) return {DetailText::kPlain, DefaultStatusRow().stringId + kDetailOffset, 0};
  if (InOtherRows(code)) {
    for (DWORD without : kCodesWithoutDetail) {
      if (code == without) return {DetailText::kPlain, kFallbackDetail, 0};
    }
    // e.g. 10001 has short text 10010 and detail 20010.
    return {DetailText::kPlain, FindStatusRow(code).stringId + kDetailOffset, 0};
  }
  // 47312 / 100 * 100 = 47300. Codes with no table row that fall in a paper block, like 41150,
  // still get the paper form.
  const DWORD hundred = code / 100 * 100;
  for (DWORD base : kPaperBlockBases) {
    if (hundred != base) continue;
    for (const HundredBlock& block : kHundredBlocks) {
      // 47312 gives template 10383 + 10000 = 20383 and filler 1012.
      if (block.base == base) return {DetailText::kPaper, block.stringId + kDetailOffset, PaperFiller(code)};
    }
  }
  // Reached by unknown codes such as 12345, and by codes of blocks 11000..11500 other than 11000,
  // since those bases are not paper bases.
  return {DetailText::kPlain, kFallbackDetail, 0};
}

}  // namespace vdloader
