// INI text: decoding, line classification, the section/key index and line-preserving edits.
#include "platform/kernel/ini_document.h"

#include "platform/base/codepage.h"
#include "platform/base/unicode.h"

namespace vdplatform {
namespace {

// CR and LF are not blanks, because Parse has already split the lines on them.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f'; }

// Narrows the view without copying; a view made only of blanks becomes empty.
std::u16string_view Trim(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Valid UTF-8 with at least one multi-byte sequence.
bool LooksLikeUtf8(std::string_view bytes) {
  // This is set by the first valid multi-byte sequence. Pure ASCII returns false and falls through
  // to the ANSI branch of Parse.
  bool sawMultiByte = false;
  for (size_t i = 0; i < bytes.size();) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    size_t length = 0;
    // Leads C0, C1, anything above F4, and bytes 80–BF in lead position get no length and fail.
    // Example: "caf\xE9" fails because E9 needs two more bytes, while "caf\xC3\xA9" passes.
    if (lead >= 0xC2 && lead <= 0xDF)
      length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
      length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
      length = 4;
    if (length == 0 || i + length > bytes.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      // Each continuation byte must match the bit pattern 10xxxxxx.
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    }
    sawMultiByte = true;
    i += length;
  }
  return sawMultiByte;
}

}  // namespace

IniDocument IniDocument::Parse(std::string_view bytes, UINT ansiCodePage) {
  IniDocument document;
  std::u16string text;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    document.encoding_ = IniEncoding::Utf16Le;
    // Byte pairs combine low byte first, and the i + 1 < size test drops an odd trailing byte.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    }
  } else if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    document.encoding_ = IniEncoding::Utf8Bom;
    text = MultiByteToWide(bytes.substr(3), CP_UTF8);
  } else if (LooksLikeUtf8(bytes)) {
    document.encoding_ = IniEncoding::Utf8;
    text = MultiByteToWide(bytes, CP_UTF8);
  } else {
    document.encoding_ = IniEncoding::Ansi;
    text = MultiByteToWide(bytes, ansiCodePage);
  }

  // "\r\n", a lone "\r" and a lone "\n" each end a line, so "a\r\n\nb" gives "a" with "\r\n", ""
  // with "\n", and "b" with no ending. Text that ends in a break adds no empty last line, and
  // empty text gives no lines.
  size_t start = 0;
  while (start < text.size()) {
    size_t end = start;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
    Line line{text.substr(start, end - start), u""};
    if (end < text.size()) {
      // An LF joins the ending only when it comes directly after a CR.
      const size_t endingLength = (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ? 2 : 1;
      line.ending = text.substr(end, endingLength);
      end += endingLength;
    }
    document.lines_.push_back(std::move(line));
    start = end;
  }
  document.Reindex();
  return document;
}

// This is not const because an ANSI document that loses characters switches encoding_ to Utf16Le,
// and every later save keeps that encoding.
std::string IniDocument::Serialize(UINT ansiCodePage) {
  std::u16string text;
  for (const Line& line : lines_) {
    text += line.text;
    text += line.ending;
  }
  if (encoding_ == IniEncoding::Ansi) {
    bool lossy = false;
    std::string bytes = WideToMultiByte(text, ansiCodePage, &lossy);
    if (!lossy) return bytes;
    encoding_ = IniEncoding::Utf16Le;
  }
  switch (encoding_) {
    case IniEncoding::Utf8:
      return WideToMultiByte(text, CP_UTF8);
    case IniEncoding::Utf8Bom:
      return "\xEF\xBB\xBF" + WideToMultiByte(text, CP_UTF8);
    default:
      break;
  }
  std::string bytes = "\xFF\xFE";
  bytes.reserve(2 + text.size() * 2);
  // Each unit is written low byte then high after the FF FE mark, the reverse of what Parse reads.
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

// Lines are: blank; comments (first non-blank character ';'); section headers ('[' name ']',
// the name running to the end of the line when ']' is missing); entries. Entries before the
// first header belong to no section and are never found.
void IniDocument::Reindex() {
  // The index is rebuilt from scratch after each edit, so the line numbers match lines_ again. Any
  // pointer into sections_ taken before the rebuild is no longer valid.
  sections_.clear();
  for (size_t i = 0; i < lines_.size(); ++i) {
    const std::u16string_view line = Trim(lines_[i].text);
    if (line.empty() || line.front() == u';') continue;
    // "[ Foo ] x" and "[Foo" both give the name "Foo".
    if (line.front() == u'[') {
      std::u16string_view name = line.substr(1);
      const size_t close = name.find(u']');
      if (close != std::u16string_view::npos) name = name.substr(0, close);
      // A section ends at the next header, so comments and blank lines after its last entry belong
      // to it.
      if (!sections_.empty()) sections_.back().endLine = i;
      Section section;
      section.name = std::u16string(Trim(name));
      section.headerLine = i;
      sections_.push_back(std::move(section));
      continue;
    }
    if (sections_.empty()) continue;
    Entry entry;
    entry.line = i;
    const size_t equals = line.find(u'=');
    // A line without '=' keeps its whole trimmed text as the key, with hasValue false. Find skips
    // such a line, but SetValue and DeleteKey still match it.
    if (equals == std::u16string_view::npos) {
      entry.key = std::u16string(line);
    } else {
      entry.key = std::u16string(Trim(line.substr(0, equals)));
      entry.value = std::u16string(Trim(line.substr(equals + 1)));
      entry.hasValue = true;
    }
    sections_.back().entries.push_back(std::move(entry));
  }
  if (!sections_.empty()) sections_.back().endLine = lines_.size();
}

const IniDocument::Section* IniDocument::FindSection(std::u16string_view name) const {
  // The name is trimmed and compared case-insensitively. Of several same-named sections only the
  // first is returned, so Find, SetValue and DeleteKey see only that one.
  name = Trim(name);
  for (const Section& section : sections_) {
    if (EqualNoCase(section.name, name)) return &section;
  }
  return nullptr;
}

std::vector<std::u16string> IniDocument::SectionNames() const {
  std::vector<std::u16string> names;
  for (const Section& section : sections_) {
    bool seen = false;
    // Each name is checked against those already kept, so the first spelling of each name wins.
    for (const auto& name : names) seen = seen || EqualNoCase(name, section.name);
    if (!seen) names.push_back(section.name);
  }
  return names;
}

const std::vector<IniDocument::Entry>* IniDocument::SectionEntries(std::u16string_view section) const {
  const Section* found = FindSection(section);
  // The pointer points into sections_ and stays valid only until the next edit.
  return found ? &found->entries : nullptr;
}

std::optional<std::u16string> IniDocument::Find(std::u16string_view section, std::u16string_view key) const {
  const Section* found = FindSection(section);
  if (!found) return std::nullopt;
  key = Trim(key);
  for (const Entry& entry : found->entries) {
    if (entry.hasValue && EqualNoCase(entry.key, key)) return entry.value;
  }
  return std::nullopt;
}

void IniDocument::InsertLine(size_t at, std::u16string text) {
  // The line before the new one must end, or the two would run together.
  if (at > 0 && lines_[at - 1].ending.empty()) lines_[at - 1].ending = u"\r\n";
  // `at` equal to the line count appends the line.
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(text), u"\r\n"});
}

void IniDocument::SetValue(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
  const std::u16string trimmedKey(Trim(key));
  // The key is trimmed, but the value is written exactly as given.
  std::u16string line = trimmedKey + u"=" + std::u16string(value);
  const Section* found = FindSection(section);
  if (!found) {
    // A missing section is appended at the end of the file, under a header made from its trimmed
    // name.
    InsertLine(lines_.size(), u"[" + std::u16string(Trim(section)) + u"]");
    InsertLine(lines_.size(), std::move(line));
    Reindex();
    return;
  }
  for (const Entry& entry : found->entries) {
    // The first entry with the key matches, with or without '=', and its whole line is replaced.
    if (EqualNoCase(entry.key, trimmedKey)) {
      lines_[entry.line].text = std::move(line);
      Reindex();
      return;
    }
  }
  // The entry goes after the section's last entry, ahead of trailing comments and blank lines.
  // With the header at 4, entries at 5 and 6 and a blank line at 7, the new line lands at 7.
  const size_t after = found->entries.empty() ? found->headerLine : found->entries.back().line;
  InsertLine(after + 1, std::move(line));
  Reindex();
}

bool IniDocument::DeleteKey(std::u16string_view section, std::u16string_view key) {
  const Section* found = FindSection(section);
  if (!found) return false;
  key = Trim(key);
  for (const Entry& entry : found->entries) {
    if (EqualNoCase(entry.key, key)) {
      // Only the first matching line is removed, so a repeated key stays.
      lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(entry.line));
      Reindex();
      return true;
    }
  }
  return false;
}

bool IniDocument::DeleteSection(std::u16string_view section) {
  bool deleted = false;
  // Each pass looks the section up again because Reindex invalidates `found`. Every same-named
  // section is removed in turn, from its header through the line before the next header.
  while (const Section* found = FindSection(section)) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(found->headerLine),
                 lines_.begin() + static_cast<std::ptrdiff_t>(found->endLine));
    Reindex();
    deleted = true;
  }
  return deleted;
}

}  // namespace vdplatform
