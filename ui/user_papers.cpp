// Reading the user-defined paper table from the user settings file.
#include "ui/user_papers.h"

#include <mutex>

#include "platform/kernel/profile.h"
#include "ui/process_state.h"

namespace vdui {
namespace {

// This is the number of name characters kept in the display name. The stored name may be longer.
constexpr size_t kNameCharsShown = 25;

// The table is shared by the whole process and guarded by lock. updateNumber is the UpdateNo seen
// at the last read. loaded tells "never read" apart from a read that found update number 0.
struct Cache {
  std::mutex lock;
  bool loaded = false;
  UINT updateNumber = 0;
  std::vector<UserPaper> papers;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

// Gives the resource text for the id, or the built-in fallback when the resource text is empty.
std::u16string Text(UINT id, const char16_t* fallback) {
  std::u16string text = OwnText(id);
  return text.empty() ? fallback : text;
}

std::u16string ReadString(const std::u16string& section, const std::u16string& key, const std::u16string& file) {
  WCHAR buffer[512] = {};
  // copied counts characters without the terminator, so the result never includes it. A missing
  // key gives empty text, and values are cut at 511 characters.
  const DWORD copied = GetPrivateProfileStringW(section.c_str(), key.c_str(), u"", buffer, 512, file.c_str());
  return std::u16string(buffer, copied);
}

std::u16string Decimal(LONG value) {
  std::u16string text;
  const bool negative = value < 0;
  // The value is widened before negating so that the lowest LONG still has a magnitude. The
  // do/while writes "0" for 0.
  ULONG magnitude = negative ? static_cast<ULONG>(-static_cast<long long>(value)) : static_cast<ULONG>(value);
  do {
    // Digits are inserted at the front, least significant first. For example, -205 builds "5",
    // then "05", then "205", and the result is "-205".
    text.insert(text.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude);
  return negative ? u"-" + text : text;
}

// The key of one entry: the "Paper%d" pattern with its number put in by text.
std::u16string EntryKey(const std::u16string& pattern, LONG id) {
  // Only the first %d is replaced, and a pattern without one gets the number appended. For
  // example, "Paper%d" with 300 gives "Paper300".
  const size_t at = pattern.find(u"%d");
  if (at == std::u16string::npos) return pattern + Decimal(id);
  return pattern.substr(0, at) + Decimal(id) + pattern.substr(at + 2);
}

// Always yields at least one field. Empty text gives one empty field, "a,,b" gives "a", "" and
// "b", and fields are not trimmed.
std::vector<std::u16string> SplitCommas(const std::u16string& text) {
  std::vector<std::u16string> fields;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(u',', start);
    fields.push_back(text.substr(start, comma == std::u16string::npos ? std::u16string::npos : comma - start));
    if (comma == std::u16string::npos) break;
    start = comma + 1;
  }
  return fields;
}

// Leading spaces are skipped, then an optional minus sign is read. Text with no digits gives 0.
LONG Number(const std::u16string& text) {
  LONG value = 0;
  size_t i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  const bool negative = i < text.size() && text[i] == u'-';
  if (negative) ++i;
  // Reading stops once the value reaches 100000, so "1234567" gives 123456.
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9' && value < 100000; ++i)
    value = value * 10 + (text[i] - u'0');
  return negative ? -value : value;
}

std::vector<UserPaper> ReadTable(const std::u16string& file, const std::u16string& section) {
  std::vector<UserPaper> papers;
  const std::u16string keyPattern = Text(kStringUserPaperKey, u"Paper%d");
  const std::u16string list = ReadString(section, Text(kStringUserPaperEntries, u"PaperEntry"), file);
  for (const std::u16string& idText : SplitCommas(list)) {
    if (idText.empty()) continue;
    const LONG id = Number(idText);
    // Ids outside 276..0x7FFF are skipped, so the later cast to SHORT keeps the value.
    if (id < kFirstUserPaperCode || id > 0x7FFF) continue;
    const std::u16string value = ReadString(section, EntryKey(keyPattern, id), file);
    if (value.empty()) continue;
    const auto fields = SplitCommas(value);
    UserPaper paper;
    paper.code = static_cast<SHORT>(id);
    // fields always has an entry, so fields[0] exists. The name is cut to leave room for a
    // terminator.
    paper.name = fields[0].substr(0, kUserPaperNameChars - 1);
    // Missing trailing fields keep their default of 0.
    if (fields.size() > 1) paper.width = static_cast<SHORT>(Number(fields[1]));
    if (fields.size() > 2) paper.length = static_cast<SHORT>(Number(fields[2]));
    if (fields.size() > 3) paper.kind = static_cast<SHORT>(Number(fields[3]));
    // Only a fifth field starting with '1' marks inches. Anything else, or no fifth field, means
    // millimetres.
    paper.unit = fields.size() > 4 && !fields[4].empty() && fields[4][0] == u'1' ? 1 : 0;
    papers.push_back(std::move(paper));
  }
  return papers;
}

}  // namespace

void RefreshUserPaperTable() {
  const std::u16string file = SettingsFilePath();
  const std::u16string section = Text(kStringUserPaperSection, u"UserDefPaper");
  // Passing only nulls flushes the profile cache, so the read below sees the file as it is now.
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, file.c_str());
  const UINT update =
      GetPrivateProfileIntW(section.c_str(), Text(kStringUserPaperUpdate, u"UpdateNo").c_str(), 0, file.c_str());
  Cache& cache = TheCache();
  std::lock_guard guard(cache.lock);
  // A file edited without changing UpdateNo keeps the old table.
  if (cache.loaded && cache.updateNumber == update) return;
  cache.papers = file.empty() ? std::vector<UserPaper>{} : ReadTable(file, section);
  cache.updateNumber = update;
  cache.loaded = true;
}

// Clearing loaded makes the next refresh reread, whatever the update number is.
void FreeUserPaperTable() {
  Cache& cache = TheCache();
  std::lock_guard guard(cache.lock);
  cache.papers.clear();
  cache.loaded = false;
  cache.updateNumber = 0;
}

std::vector<UserPaper> UserPapers() {
  Cache& cache = TheCache();
  std::lock_guard guard(cache.lock);
  // Returning a copy under the lock means callers hold nothing inside the cache while another
  // thread refreshes it.
  return cache.papers;
}

std::u16string TenthsOfMmText(LONG tenths) {
  const bool negative = tenths < 0;
  const LONG magnitude = negative ? -tenths : tenths;
  // For example, -2105 gives "-210.5".
  return (negative ? u"-" : u"") + Decimal(magnitude / 10) + u"." + Decimal(magnitude % 10);
}

std::u16string InchText(LONG tenthsOfMm) {
  // 254 tenths of a millimetre make one inch, and adding 1270 (half of 2540) rounds half up. For
  // example, 2159 gives 2160270 / 2540 = 850, which is "8.50".
  const LONG hundredths = (tenthsOfMm * 1000 + 1270) / 2540;
  const std::u16string cents = Decimal(hundredths % 100);
  // Cents below 10 are padded. For example, 2540 gives 1000 hundredths, which is "10.00".
  return Decimal(hundredths / 100) + u"." + (cents.size() < 2 ? u"0" + cents : cents);
}

// Inches are used only when unit is 1. Every other unit value is shown in millimetres.
std::u16string UserPaperDisplayName(const UserPaper& paper) {
  const std::u16string name = paper.name.substr(0, kNameCharsShown);
  if (paper.unit == 1) return name + u" " + InchText(paper.width) + u" x " + InchText(paper.length) + u"in";
  return name + u" " + TenthsOfMmText(paper.width) + u" x " + TenthsOfMmText(paper.length) + u"mm";
}

}  // namespace vdui
