// One INI file in memory: its text encoding, its lines as written (comments, blank lines and
// line endings are kept so an edit changes only what it must) and an index of sections and keys.
// The profile functions read and edit files through it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"

namespace vdplatform {

enum class IniEncoding {
  Ansi,     // the machine's ANSI code page
  Utf8,     // UTF-8 without a byte-order mark
  Utf8Bom,  // UTF-8 with a byte-order mark
  Utf16Le,  // UTF-16 little endian with a byte-order mark
};

class VD_PLATFORM_API IniDocument {
 public:
  struct Entry {
    std::u16string key;     // trimmed text before the first '=' (the whole line when there is none)
    std::u16string value;   // trimmed text after the first '='
    bool hasValue = false;  // the line had an '='
    size_t line = 0;
  };

  // Decodes file bytes: a UTF-16LE or UTF-8 byte-order mark decides; without one, bytes that
  // are valid UTF-8 and not plain ASCII are UTF-8, anything else is the ANSI code page.
  static IniDocument Parse(std::string_view bytes, UINT ansiCodePage);
  // Encodes the lines back in the document's encoding. An ANSI document that now holds
  // characters the code page lacks is written as UTF-16LE instead, so nothing is lost.
  std::string Serialize(UINT ansiCodePage);

  IniEncoding encoding() const { return encoding_; }
  void set_encoding(IniEncoding encoding) { encoding_ = encoding; }

  // Distinct section names, in file order.
  std::vector<std::u16string> SectionNames() const;
  // Entries of the first section of that name (case-insensitive), nullptr when there is none.
  const std::vector<Entry>* SectionEntries(std::u16string_view section) const;
  // The value of the first occurrence of key (case-insensitive) in that section.
  std::optional<std::u16string> Find(std::u16string_view section, std::u16string_view key) const;

  // Replaces the key's line, or adds it at the end of the section, or adds the section at the
  // end of the file.
  void SetValue(std::u16string_view section, std::u16string_view key, std::u16string_view value);
  // Removes the key's line; false when it was not there.
  bool DeleteKey(std::u16string_view section, std::u16string_view key);
  // Removes every section of that name with all its lines; false when there was none.
  bool DeleteSection(std::u16string_view section);

 private:
  struct Line {
    std::u16string text;
    std::u16string ending;  // "\r\n", "\n", "\r", or empty on an unterminated last line
  };
  struct Section {
    std::u16string name;
    size_t headerLine = 0;
    size_t endLine = 0;  // one past the section's last line
    std::vector<Entry> entries;
  };

  void Reindex();
  const Section* FindSection(std::u16string_view name) const;
  void InsertLine(size_t at, std::u16string text);

  IniEncoding encoding_ = IniEncoding::Ansi;
  std::vector<Line> lines_;
  std::vector<Section> sections_;
};

}  // namespace vdplatform
