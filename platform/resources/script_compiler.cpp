// The resource compiler: script parsing and the Windows layouts of strings, dialog templates,
// menu templates, bitmaps, icon groups and version records.
#include "platform/resources/script_compiler.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

#include "platform/base/unicode.h"
#include "platform/resources/resources.h"

namespace vdplatform {
namespace {

namespace fs = std::filesystem;

// Window and dialog styles used for defaults.
constexpr DWORD kWsChildVisible = 0x50000000;      // WS_CHILD | WS_VISIBLE
// Used as the whole dialog style unless a `style` field replaces it; DS_SETFONT is added later
// whenever a font is given.
constexpr DWORD kDefaultDialogStyle = 0x80C80080;  // WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME
constexpr DWORD kDsSetFont = 0x40;
// Menu item flag bits written by MenuItems; MF_END marks the last entry of each menu level.
constexpr WORD kMfPopup = 0x10, kMfEnd = 0x80, kMfGrayed = 0x01, kMfDisabled = 0x02, kMfChecked = 0x08;

// Style flags a script may name instead of writing their sum: window, dialog, button, edit,
// static, combo box, list box and list view styles, and the extended window styles.
struct NamedFlag {
  // Style looks names up by exact, case-sensitive match. Several flags have the value 0
  // (BS_PUSHBUTTON, ES_LEFT, SS_LEFT), so naming them is accepted but adds nothing to the sum.
  const char* name;
  DWORD value;
};
constexpr NamedFlag kNamedFlags[] = {
    // name, value
    {"WS_POPUP", 0x80000000},
    {"WS_CHILD", 0x40000000},
    {"WS_MINIMIZE", 0x20000000},
    {"WS_VISIBLE", 0x10000000},
    {"WS_DISABLED", 0x08000000},
    {"WS_CLIPSIBLINGS", 0x04000000},
    {"WS_CLIPCHILDREN", 0x02000000},
    {"WS_MAXIMIZE", 0x01000000},
    {"WS_CAPTION", 0x00C00000},
    {"WS_BORDER", 0x00800000},
    {"WS_DLGFRAME", 0x00400000},
    {"WS_VSCROLL", 0x00200000},
    {"WS_HSCROLL", 0x00100000},
    {"WS_SYSMENU", 0x00080000},
    {"WS_THICKFRAME", 0x00040000},
    {"WS_GROUP", 0x00020000},
    {"WS_TABSTOP", 0x00010000},
    {"DS_SETFONT", 0x40},
    {"DS_MODALFRAME", 0x80},
    {"DS_SETFOREGROUND", 0x200},
    {"DS_3DLOOK", 0x4},
    {"DS_CONTROL", 0x400},
    {"DS_CENTER", 0x800},
    {"DS_CONTEXTHELP", 0x2000},
    {"BS_PUSHBUTTON", 0x0},
    {"BS_DEFPUSHBUTTON", 0x1},
    {"BS_CHECKBOX", 0x2},
    {"BS_AUTOCHECKBOX", 0x3},
    {"BS_RADIOBUTTON", 0x4},
    {"BS_3STATE", 0x5},
    {"BS_AUTO3STATE", 0x6},
    {"BS_GROUPBOX", 0x7},
    {"BS_AUTORADIOBUTTON", 0x9},
    {"BS_OWNERDRAW", 0xB},
    {"BS_LEFTTEXT", 0x20},
    {"BS_MULTILINE", 0x2000},
    {"ES_LEFT", 0x0},
    {"ES_CENTER", 0x1},
    {"ES_RIGHT", 0x2},
    {"ES_MULTILINE", 0x4},
    {"ES_PASSWORD", 0x20},
    {"ES_AUTOVSCROLL", 0x40},
    {"ES_AUTOHSCROLL", 0x80},
    {"ES_READONLY", 0x800},
    {"ES_NUMBER", 0x2000},
    {"SS_LEFT", 0x0},
    {"SS_CENTER", 0x1},
    {"SS_RIGHT", 0x2},
    {"SS_ICON", 0x3},
    {"SS_BLACKRECT", 0x4},
    {"SS_WHITERECT", 0x6},
    {"SS_BLACKFRAME", 0x7},
    {"SS_OWNERDRAW", 0xD},
    {"SS_BITMAP", 0xE},
    {"SS_ETCHEDHORZ", 0x10},
    {"SS_ETCHEDFRAME", 0x12},
    {"SS_NOTIFY", 0x100},
    {"SS_CENTERIMAGE", 0x200},
    {"SS_SUNKEN", 0x1000},
    {"CBS_SIMPLE", 0x1},
    {"CBS_DROPDOWN", 0x2},
    {"CBS_DROPDOWNLIST", 0x3},
    {"CBS_OWNERDRAWFIXED", 0x10},
    {"CBS_AUTOHSCROLL", 0x40},
    {"CBS_SORT", 0x100},
    {"CBS_HASSTRINGS", 0x200},
    {"LBS_NOTIFY", 0x1},
    {"LBS_SORT", 0x2},
    {"LBS_OWNERDRAWFIXED", 0x10},
    {"LBS_HASSTRINGS", 0x40},
    {"LBS_NOINTEGRALHEIGHT", 0x100},
    {"LVS_REPORT", 0x1},
    {"LVS_SINGLESEL", 0x4},
    {"LVS_SHOWSELALWAYS", 0x8},
    {"LVS_NOSORTHEADER", 0x8000},
    {"WS_EX_DLGMODALFRAME", 0x1},
    {"WS_EX_TOPMOST", 0x8},
    {"WS_EX_TRANSPARENT", 0x20},
    {"WS_EX_CONTEXTHELP", 0x400},
    {"WS_EX_CLIENTEDGE", 0x200},
    {"WS_EX_STATICEDGE", 0x20000},
    {"WS_EX_CONTROLPARENT", 0x10000},
};

// A word that is meant as a style: its first part is a flag-like name (capitals, then '_') or
// a number, or it joins parts with '|'.
bool LooksLikeStyle(const std::string& word) {
  // Used by StyleFollows to tell an optional style from the next dialog field. "WS_TABSTOP" and
  // "a|b" count as styles, while "control", "caption", "_X" and "Ws_X" do not.
  if (word.find('|') != std::string::npos) return true;
  const size_t underscore = word.find('_');
  if (underscore == std::string::npos || underscore == 0) return false;
  for (size_t i = 0; i < underscore; ++i) {
    if (!std::isupper(static_cast<unsigned char>(word[i]))) return false;
  }
  return true;
}

// `number` is filled only for kNumber, and `line` is the line where the token starts, used in
// error messages.
struct Token {
  enum Kind { kEnd, kWord, kNumber, kString, kOpen, kClose } kind = kEnd;
  std::string text;
  long long number = 0;
  int line = 0;
};

// Splits a script into braces, quoted strings, numbers and words. A '#' starts a comment that runs
// to the end of the line, and it also ends any word in progress.
class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {}

  // Returns false with `error` set on a malformed token.
  bool Next(Token& token, std::string& error) {
    SkipSpace();
    token = Token{};
    token.line = line_;
    // At the end of the text the token stays kEnd, which ends the statement loop in Compile.
    if (at_ >= text_.size()) return true;
    const char c = text_[at_];
    if (c == '{' || c == '}') {
      token.kind = c == '{' ? Token::kOpen : Token::kClose;
      ++at_;
      return true;
    }
    if (c == '"') return ReadString(token, error);
    const size_t start = at_;
    while (at_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[at_])) && text_[at_] != '{' &&
           text_[at_] != '}' && text_[at_] != '"' && text_[at_] != '#') {
      ++at_;
    }
    token.text = std::string(text_.substr(start, at_ - start));
    // The text cannot be empty here. SkipSpace has consumed spaces and '#', and braces and quotes
    // returned above, so the loop advanced at least once.
    const char first = token.text[0];
    // A joined word such as "0x10|WS_GROUP" stays a word even though it starts with a digit, so
    // that Style can split it.
    const bool joined = token.text.find('|') != std::string::npos;  // a style of several parts
    if (!joined && (std::isdigit(static_cast<unsigned char>(first)) || first == '-')) {
      char* end = nullptr;
      // Base 0 accepts "0x1F" as hex and treats a leading 0 as octal, so "010" is 8. Leftover
      // characters, as in "12ab" or a lone "-", make the token an error.
      token.number = std::strtoll(token.text.c_str(), &end, 0);
      if (*end != '\0') {
        error = "line " + std::to_string(line_) + ": bad number '" + token.text + "'";
        return false;
      }
      token.kind = Token::kNumber;
    } else {
      token.kind = Token::kWord;
    }
    return true;
  }

 private:
  // Counts each newline it passes, so that token lines stay correct across comments and blank
  // lines.
  void SkipSpace() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '\n') {
        ++line_;
        ++at_;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++at_;
      } else if (c == '#') {
        while (at_ < text_.size() && text_[at_] != '\n') ++at_;
      } else {
        break;
      }
    }
  }

  // Supports exactly five escapes; any other backslash sequence is an error. A raw newline ends
  // the text of the string.
  bool ReadString(Token& token, std::string& error) {
    ++at_;
    token.kind = Token::kString;
    while (at_ < text_.size() && text_[at_] != '"') {
      char c = text_[at_++];
      if (c == '\n') break;
      if (c == '\\' && at_ < text_.size()) {
        const char e = text_[at_++];
        switch (e) {
          case 'n':
            c = '\n';
            break;
          case 't':
            c = '\t';
            break;
          case 'r':
            c = '\r';
            break;
          case '\\':
            c = '\\';
            break;
          case '"':
            c = '"';
            break;
          default:
            error = "line " + std::to_string(line_) + ": unknown escape '\\" + std::string(1, e) + "'";
            return false;
        }
      }
      token.text.push_back(c);
    }
    // The error cites token.line, the line where the string opened, rather than where the text ran
    // out.
    if (at_ >= text_.size() || text_[at_] != '"') {
      error = "line " + std::to_string(token.line) + ": unterminated string";
      return false;
    }
    ++at_;
    return true;
  }

  std::string_view text_;
  size_t at_ = 0;
  int line_ = 1;
};

// Little-endian byte writer with the alignment rules of the templates.
struct Writer {
  std::vector<BYTE> bytes;
  void U16(uint32_t v) {
    bytes.push_back(static_cast<BYTE>(v));
    bytes.push_back(static_cast<BYTE>(v >> 8));
  }
  void U32(uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void Text(const std::u16string& text) {
    for (char16_t c : text) U16(c);
    U16(0);
  }
  void Align4() {
    while (bytes.size() % 4) bytes.push_back(0);
  }
  // Overwrites two bytes that were already written, used to patch MF_END into a flags word and the
  // length of a version node.
  void Set16(size_t at, uint32_t v) {
    bytes[at] = static_cast<BYTE>(v);
    bytes[at + 1] = static_cast<BYTE>(v >> 8);
  }
};

// A recursive-descent parser with one token of lookahead in token_. Each parse method starts with
// token_ on its first token and leaves token_ on the token after what it consumed. Statements
// append items_ in script order, and string tables wait in strings_ until Run.
class Compiler {
 public:
  Compiler(std::string_view script, fs::path base, std::vector<fs::path> fileFolders)
      : lexer_(script), base_(std::move(base)), fileFolders_(std::move(fileFolders)) {}

  // Strings are gathered across the whole script and emitted as blocks only after parsing
  // succeeds, so they follow all other items. The container build fails when two items share type,
  // name and language.
  ResourceScriptResult Run() {
    ResourceScriptResult result;
    if (Compile()) {
      FlushStrings();
      if (error_.empty()) {
        result.container = BuildResourceContainer(std::move(items_));
        if (!result.container) error_ = "two resources share type, name and language";
      }
    }
    result.error = error_;
    if (result.container) result.error.clear();
    result.inputs = std::move(inputs_);
    return result;
  }

 private:
  // Only the first error is kept, prefixed with the line of the current token; callers return its
  // false result to unwind.
  bool Fail(const std::string& message) {
    if (error_.empty()) error_ = "line " + std::to_string(token_.line) + ": " + message;
    return false;
  }
  // Lexer messages already carry their own line, so they replace error_ directly instead of going
  // through Fail.
  bool Advance() {
    std::string error;
    if (!lexer_.Next(token_, error)) {
      error_ = error;
      return false;
    }
    return true;
  }
  bool Expect(Token::Kind kind, const char* what) {
    if (token_.kind != kind) return Fail(std::string("expected ") + what);
    return Advance();
  }
  // The range is inclusive on both ends, and a word or string where a number is expected fails
  // with `what` in the message.
  bool Number(long long& out, long long low, long long high, const char* what) {
    if (token_.kind != Token::kNumber || token_.number < low || token_.number > high) {
      return Fail(std::string("expected ") + what);
    }
    out = token_.number;
    return Advance();
  }
  // A style: a number, or flag names and numbers joined by '|' ("WS_TABSTOP|CBS_DROPDOWNLIST").
  bool Style(long long& out, const char* what) {
    // A plain number must lie within 0 to 0xFFFFFFFF, so negative styles are rejected.
    if (token_.kind == Token::kNumber) return Number(out, 0, 0xFFFFFFFFll, what);
    if (token_.kind != Token::kWord) return Fail(std::string("expected ") + what);
    unsigned long long sum = 0;
    const std::string& word = token_.text;
    size_t start = 0;
    // The `<=` lets the last part, which has no '|' after it, be handled with bar at word.size().
    // Then start becomes size + 1 and the loop ends. A leading, trailing or doubled '|' produces
    // an empty part and fails. For example, "WS_TABSTOP|CBS_DROPDOWNLIST" gives 0x10000 | 0x3 =
    // 0x10003.
    while (start <= word.size()) {
      const size_t bar = std::min(word.find('|', start), word.size());
      const std::string part = word.substr(start, bar - start);
      if (part.empty()) return Fail("empty part in style '" + word + "'");
      if (std::isdigit(static_cast<unsigned char>(part[0]))) {
        char* end = nullptr;
        const unsigned long long value = std::strtoull(part.c_str(), &end, 0);
        if (*end != '\0' || value > 0xFFFFFFFFull) return Fail("bad number '" + part + "' in style '" + word + "'");
        sum |= value;
      } else {
        const NamedFlag* found = nullptr;
        for (const NamedFlag& flag : kNamedFlags) {
          if (part == flag.name) found = &flag;
        }
        if (!found) return Fail("unknown style flag '" + part + "'");
        sum |= found->value;
      }
      start = bar + 1;
    }
    out = static_cast<long long>(sum);
    return Advance();
  }
  bool StyleFollows() const {
    return token_.kind == Token::kNumber || (token_.kind == Token::kWord && LooksLikeStyle(token_.text));
  }

  bool String(std::string& out, const char* what) {
    if (token_.kind != Token::kString) return Fail(std::string("expected ") + what);
    out = token_.text;
    return Advance();
  }
  // Accepts numbers 0 to 65535 and non-empty quoted strings, converted from UTF-8. An empty string
  // or an out-of-range number fails.
  bool Key(ResourceKey& key, const char* what) {
    if (token_.kind == Token::kNumber && token_.number >= 0 && token_.number <= 0xFFFF) {
      key = ResourceKey::Number(static_cast<WORD>(token_.number));
      return Advance();
    }
    if (token_.kind == Token::kString && !token_.text.empty()) {
      key = ResourceKey::Text(Utf8ToUtf16(token_.text));
      return Advance();
    }
    return Fail(std::string("expected ") + what + " (number 0-65535 or \"name\")");
  }
  bool Add(WORD type, ResourceKey name, std::vector<BYTE> data) {
    return Add(ResourceKey::Number(type), std::move(name), std::move(data));
  }
  // Every item takes the language set by the latest `language` statement. Duplicates are detected
  // only when Run builds the container.
  bool Add(ResourceKey type, ResourceKey name, std::vector<BYTE> data) {
    items_.push_back(ResourceItem{std::move(type), std::move(name), language_, std::move(data)});
    return true;
  }
  // Each folder is tried only when the previous candidate does not exist. The candidate from the
  // last folder is opened without a check, so a miss fails at the open.
  bool ReadFile(const std::string& name, std::vector<BYTE>& out) {
    // The script's folder first, then the folders of generated files, in order.
    fs::path path = base_ / fs::path(name);
    std::error_code error;
    for (const fs::path& folder : fileFolders_) {
      if (fs::exists(path, error)) break;
      path = folder / fs::path(name);
    }
    // The chosen path is recorded even when it cannot be opened.
    inputs_.push_back(path);
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail("cannot read '" + path.string() + "'");
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
  }

  // Each statement is a keyword word followed by its own syntax. The keyword is consumed before
  // dispatch, so every handler starts on its first argument.
  bool Compile() {
    if (!Advance()) return false;
    while (token_.kind != Token::kEnd) {
      if (token_.kind != Token::kWord) return Fail("expected a statement");
      const std::string word = token_.text;
      if (!Advance()) return false;
      bool ok = false;
      if (word == "language")
        ok = Language();
      else if (word == "strings")
        ok = Strings();
      else if (word == "dialog")
        ok = Dialog();
      else if (word == "menu")
        ok = Menu();
      else if (word == "bitmap")
        ok = Bitmap();
      else if (word == "icon")
        ok = Icon();
      else if (word == "manifest")
        ok = FileResource(VD_RT_MANIFEST);
      else if (word == "version")
        ok = Version();
      else if (word == "data")
        ok = Data();
      else
        return Fail("unknown statement '" + word + "'");
      if (!ok) return false;
    }
    return true;
  }

  // The language applies to the statements that follow it. Anything before the first `language`
  // statement uses 0x0409.
  bool Language() {
    long long value = 0;
    if (!Number(value, 0, 0xFFFF, "a language identifier")) return false;
    language_ = static_cast<WORD>(value);
    return true;
  }

  // Strings of one language share a single table across all `strings` blocks. Ids are unique per
  // language, so two blocks in the same language may not reuse an id.
  bool Strings() {
    if (!Expect(Token::kOpen, "'{'")) return false;
    auto& table = strings_[language_];
    while (token_.kind != Token::kClose) {
      long long id = 0;
      std::string text;
      if (!Number(id, 0, 0xFFFF, "a string identifier or '}'")) return false;
      const int line = token_.line;
      if (!String(text, "a quoted string")) return false;
      // The message cites the line of the string token, which `line` captured before String
      // advanced past it; Fail would cite the following token.
      if (!table.emplace(static_cast<WORD>(id), Utf8ToUtf16(text)).second) {
        error_ = "line " + std::to_string(line) + ": string " + std::to_string(id) + " defined twice";
        return false;
      }
    }
    return Advance();
  }

  // Each language's table becomes blocks of 16 slots numbered id / 16 + 1. Each slot holds a
  // length word followed by that many UTF-16 units, with no terminator, and an unused slot is a
  // lone 0. For example, id 17 goes to block 2, slot 1.
  void FlushStrings() {
    for (const auto& [language, table] : strings_) {
      std::map<WORD, std::vector<const std::pair<const WORD, std::u16string>*>> blocks;
      // The tables are std::maps, so entries arrive in ascending id order, and `next` can walk
      // them slot by slot. Id 65535 gives block 4096, which fits in a WORD.
      for (const auto& entry : table) blocks[static_cast<WORD>(entry.first / 16 + 1)].push_back(&entry);
      for (const auto& [block, entries] : blocks) {
        Writer w;
        size_t next = 0;
        for (WORD slot = 0; slot < 16; ++slot) {
          const WORD id = static_cast<WORD>((block - 1) * 16 + slot);
          if (next < entries.size() && entries[next]->first == id) {
            const auto& text = entries[next++]->second;
            w.U16(static_cast<uint32_t>(text.size()));
            for (char16_t c : text) w.U16(c);
          } else {
            w.U16(0);
          }
        }
        items_.push_back(
            ResourceItem{ResourceKey::Number(VD_RT_STRING), ResourceKey::Number(block), language, std::move(w.bytes)});
      }
    }
  }

  // Class or title field of a template: an ordinal or a string.
  static void NameOrOrdinal(Writer& w, const std::string& text, std::optional<WORD> ordinal) {
    if (ordinal) {
      w.U16(0xFFFF);
      w.U16(*ordinal);
    } else {
      w.Text(Utf8ToUtf16(text));
    }
  }

  struct Control {
    DWORD style = 0, exStyle = 0;
    long long x = 0, y = 0, cx = 0, cy = 0;
    WORD id = 0;
    std::string className;
    std::optional<WORD> classOrdinal;
    std::string text;
  };

  bool ParseControl(Control& control) {
    long long id = 0;
    if (!Number(id, 0, 0xFFFF, "a control identifier")) return false;
    control.id = static_cast<WORD>(id);
    // Predefined classes are written as ordinals and must be spelled in capitals; any other class
    // must be given as a non-empty quoted name.
    static const std::map<std::string, WORD> kClasses = {{"BUTTON", 0x80},  {"EDIT", 0x81},      {"STATIC", 0x82},
                                                         {"LISTBOX", 0x83}, {"SCROLLBAR", 0x84}, {"COMBOBOX", 0x85}};
    if (token_.kind == Token::kWord) {
      auto found = kClasses.find(token_.text);
      if (found == kClasses.end()) return Fail("unknown control class '" + token_.text + "'");
      control.classOrdinal = found->second;
    } else if (token_.kind == Token::kString && !token_.text.empty()) {
      control.className = token_.text;
    } else {
      return Fail("expected a control class");
    }
    if (!Advance() || !String(control.text, "the control's text")) return false;
    long long* fields[] = {&control.x, &control.y, &control.cx, &control.cy};
    for (long long* field : fields) {
      if (!Number(*field, -32768, 32767, "a control coordinate")) return false;
    }
    long long style = 0, exStyle = 0;
    // Style and extended style are optional, and an extended style can only follow a style.
    // LooksLikeStyle keeps the next field keyword from being read as a style.
    if (StyleFollows()) {
      if (!Style(style, "a style")) return false;
      if (StyleFollows() && !Style(exStyle, "an extended style")) return false;
    }
    // WS_CHILD | WS_VISIBLE is always added, so a script never needs to name these flags.
    control.style = static_cast<DWORD>(style) | kWsChildVisible;
    control.exStyle = static_cast<DWORD>(exStyle);
    return true;
  }

  // Fields may come in any order. Repeating caption, rect, style, exstyle or font overwrites the
  // earlier value, while each `control` field appends one control.
  bool Dialog() {
    ResourceKey name;
    if (!Key(name, "a dialog name") || !Expect(Token::kOpen, "'{'")) return false;
    DWORD style = kDefaultDialogStyle, exStyle = 0;
    long long rect[4] = {0, 0, 100, 100};
    std::string caption, fontFace;
    long long fontSize = -1;
    std::vector<Control> controls;
    while (token_.kind != Token::kClose) {
      if (token_.kind != Token::kWord) return Fail("expected a dialog field or '}'");
      const std::string field = token_.text;
      if (!Advance()) return false;
      long long value = 0;
      if (field == "caption") {
        if (!String(caption, "the caption")) return false;
      } else if (field == "rect") {
        for (long long& v : rect) {
          if (!Number(v, -32768, 32767, "a dialog coordinate")) return false;
        }
      } else if (field == "style") {
        if (!Style(value, "a style")) return false;
        style = static_cast<DWORD>(value);
      } else if (field == "exstyle") {
        if (!Style(value, "an extended style")) return false;
        exStyle = static_cast<DWORD>(value);
      } else if (field == "font") {
        if (!Number(fontSize, 1, 0xFFFF, "a point size") || !String(fontFace, "a typeface")) return false;
      } else if (field == "control") {
        controls.emplace_back();
        if (!ParseControl(controls.back())) return false;
      } else {
        return Fail("unknown dialog field '" + field + "'");
      }
    }
    if (!Advance()) return false;
    // The template stores the control count in 16 bits.
    if (controls.size() > 0xFFFF) return Fail("too many controls");
    if (fontSize > 0) style |= kDsSetFont;

    Writer w;
    w.U32(style);
    w.U32(exStyle);
    w.U16(static_cast<uint32_t>(controls.size()));
    // Masking keeps the 16-bit two's complement form of each coordinate, so -1 is written as
    // 0xFFFF.
    for (long long v : rect) w.U16(static_cast<uint32_t>(v & 0xFFFF));
    w.U16(0);  // no menu
    w.U16(0);  // standard dialog class
    w.Text(Utf8ToUtf16(caption));
    if (fontSize > 0) {
      w.U16(static_cast<uint32_t>(fontSize));
      w.Text(Utf8ToUtf16(fontFace));
    }
    for (const Control& control : controls) {
      // Each control item starts on a 4-byte boundary of the template.
      w.Align4();
      w.U32(control.style);
      w.U32(control.exStyle);
      for (long long v : {control.x, control.y, control.cx, control.cy}) w.U16(static_cast<uint32_t>(v & 0xFFFF));
      w.U16(control.id);
      NameOrOrdinal(w, control.className, control.classOrdinal);
      NameOrOrdinal(w, control.text, std::nullopt);
      w.U16(0);  // no creation data
    }
    return Add(VD_RT_DIALOG, std::move(name), std::move(w.bytes));
  }

  // Items of one menu level up to its '}'; the last item of the level carries MF_END.
  bool MenuItems(Writer& w, int depth) {
    if (depth > 16) return Fail("menus nested too deeply");
    if (!Expect(Token::kOpen, "'{'")) return false;
    // SIZE_MAX marks a level that has no entries yet. An empty `{}` is an error because there is
    // no flags word to mark with MF_END.
    size_t lastFlags = SIZE_MAX;
    while (token_.kind != Token::kClose) {
      if (token_.kind != Token::kWord) return Fail("expected 'item', 'popup', 'separator' or '}'");
      const std::string kind = token_.text;
      if (!Advance()) return false;
      // Records where this entry's flags word starts, before it is written; a nested popup later
      // patches its own level, not this one.
      lastFlags = w.bytes.size();
      if (kind == "separator") {
        w.U16(0);
        w.U16(0);
        w.U16(0);
      } else if (kind == "item" || kind == "popup") {
        long long id = 0;
        std::string text;
        if (kind == "item" && !Number(id, 0, 0xFFFF, "a menu item identifier")) return false;
        if (!String(text, "the item's text")) return false;
        WORD flags = kind == "popup" ? kMfPopup : 0;
        while (token_.kind == Token::kWord &&
               (token_.text == "grayed" || token_.text == "disabled" || token_.text == "checked")) {
          flags |= token_.text == "grayed" ? kMfGrayed : token_.text == "disabled" ? kMfDisabled : kMfChecked;
          if (!Advance()) return false;
        }
        w.U16(flags);
        if (kind == "item") w.U16(static_cast<uint32_t>(id));
        w.Text(Utf8ToUtf16(text));
        if (kind == "popup" && !MenuItems(w, depth + 1)) return false;
      } else {
        return Fail("unknown menu entry '" + kind + "'");
      }
    }
    if (lastFlags == SIZE_MAX) return Fail("a menu level needs at least one entry");
    // MF_END is ORed into the recorded flags word. For example, the flags of a popup that is last
    // in its level go from 0x10 to 0x90.
    w.Set16(lastFlags, (w.bytes[lastFlags] | (w.bytes[lastFlags + 1] << 8)) | kMfEnd);
    return Advance();
  }

  bool Menu() {
    ResourceKey name;
    if (!Key(name, "a menu name")) return false;
    Writer w;
    w.U16(0);  // template version
    w.U16(0);  // header size
    if (!MenuItems(w, 0)) return false;
    return Add(VD_RT_MENU, std::move(name), std::move(w.bytes));
  }

  // Requires at least the 14-byte file header plus 40 more bytes and the "BM" signature.
  bool Bitmap() {
    ResourceKey name;
    std::string file;
    std::vector<BYTE> data;
    if (!Key(name, "a bitmap name") || !String(file, "a file name") || !ReadFile(file, data)) return false;
    // The resource is the file without its 14-byte file header.
    if (data.size() < 14 + 40 || data[0] != 'B' || data[1] != 'M') return Fail("'" + file + "' is not a BMP file");
    data.erase(data.begin(), data.begin() + 14);
    return Add(VD_RT_BITMAP, std::move(name), std::move(data));
  }

  // Each image in the ICO file becomes its own icon resource with the next free number, and the
  // group resource lists those numbers. nextIconId_ is shared by every icon statement in the
  // script, so images of different icons never collide.
  bool Icon() {
    ResourceKey name;
    std::string file;
    std::vector<BYTE> data;
    if (!Key(name, "an icon name") || !String(file, "a file name") || !ReadFile(file, data)) return false;
    auto u16 = [&](size_t at) { return static_cast<uint32_t>(data[at] | (data[at + 1] << 8)); };
    auto u32 = [&](size_t at) { return u16(at) | (u16(at + 2) << 16); };
    if (data.size() < 6 || u16(0) != 0 || u16(2) != 1 || u16(4) == 0) return Fail("'" + file + "' is not an ICO file");
    const size_t count = u16(4);
    // The count must be non-zero, and each image has a 16-byte directory entry after the 6-byte
    // header.
    if (data.size() < 6 + 16 * count) return Fail("'" + file + "' is truncated");
    Writer group;
    group.U16(0);
    group.U16(1);
    group.U16(static_cast<uint32_t>(count));
    for (size_t i = 0; i < count; ++i) {
      const size_t at = 6 + 16 * i;
      const size_t size = u32(at + 8), offset = u32(at + 12);
      // The offset is checked first, so that data.size() - offset cannot wrap around when the size
      // is compared.
      if (offset > data.size() || size > data.size() - offset) return Fail("'" + file + "' is truncated");
      if (nextIconId_ == 0xFFFF) return Fail("too many icon images");
      const WORD id = nextIconId_++;
      // The first 12 bytes of the directory entry are copied and followed by the image's resource
      // number in place of the file offset, giving 14 bytes per group entry.
      group.bytes.insert(group.bytes.end(), data.begin() + at, data.begin() + at + 12);
      group.U16(id);
      Add(VD_RT_ICON, ResourceKey::Number(id), std::vector<BYTE>(data.begin() + offset, data.begin() + offset + size));
    }
    return Add(VD_RT_GROUP_ICON, std::move(name), std::move(group.bytes));
  }

  bool FileResource(WORD type) {
    ResourceKey name;
    std::string file;
    std::vector<BYTE> data;
    if (!Key(name, "a resource name") || !String(file, "a file name") || !ReadFile(file, data)) return false;
    return Add(type, std::move(name), std::move(data));
  }

  // The type may be a number or a string, but numeric type 0 is rejected before any name or file
  // is read.
  bool Data() {
    ResourceKey type;
    if (!Key(type, "a resource type")) return false;
    if (!type.isNumber || type.number != 0) {
      ResourceKey name;
      std::string file;
      std::vector<BYTE> data;
      if (!Key(name, "a resource name") || !String(file, "a file name") || !ReadFile(file, data)) return false;
      return Add(std::move(type), std::move(name), std::move(data));
    }
    return Fail("resource type 0 is not allowed");
  }

  // One node of a version record: length, value length, type, key, value, children.
  static std::vector<BYTE> VersionNode(const std::u16string& key, const std::vector<BYTE>& value, WORD valueLength,
                                       WORD type, const std::vector<std::vector<BYTE>>& children) {
    Writer w;
    w.U16(0);
    w.U16(valueLength);
    w.U16(type);
    w.Text(key);
    w.Align4();
    w.bytes.insert(w.bytes.end(), value.begin(), value.end());
    for (const auto& child : children) {
      w.Align4();
      w.bytes.insert(w.bytes.end(), child.begin(), child.end());
    }
    w.Set16(0, static_cast<uint32_t>(w.bytes.size()));
    return w.bytes;
  }

  // Fields may repeat. A later fileversion or productversion replaces the earlier one, and each
  // `value` field adds a string.
  bool Version() {
    ResourceKey name;
    if (!Key(name, "a version name") || !Expect(Token::kOpen, "'{'")) return false;
    long long file[4] = {0, 0, 0, 0}, product[4] = {0, 0, 0, 0};
    std::vector<std::pair<std::string, std::string>> values;
    while (token_.kind != Token::kClose) {
      if (token_.kind != Token::kWord) return Fail("expected a version field or '}'");
      const std::string field = token_.text;
      if (!Advance()) return false;
      if (field == "fileversion" || field == "productversion") {
        for (long long& v : field == "fileversion" ? file : product) {
          if (!Number(v, 0, 0xFFFF, "a version number part")) return false;
        }
      } else if (field == "value") {
        std::string key, text;
        if (!String(key, "a value name") || !String(text, "a value text")) return false;
        values.emplace_back(key, text);
      } else {
        return Fail("unknown version field '" + field + "'");
      }
    }
    if (!Advance()) return false;

    Writer fixed;
    // Each version packs its four parts two per word. For example, fileversion 1 2 3 4 becomes
    // 0x00010002 and 0x00030004.
    const uint32_t fixedFields[13] = {0xFEEF04BD,
                                      0x00010000,
                                      static_cast<uint32_t>(file[0] << 16 | file[1]),
                                      static_cast<uint32_t>(file[2] << 16 | file[3]),
                                      static_cast<uint32_t>(product[0] << 16 | product[1]),
                                      static_cast<uint32_t>(product[2] << 16 | product[3]),
                                      0x3F,
                                      0,
                                      0x00040004 /* VOS_NT_WINDOWS32 */,
                                      2 /* VFT_DLL */,
                                      0,
                                      0,
                                      0};
    for (uint32_t v : fixedFields) fixed.U32(v);

    char tableKey[9];
    // The string table key is the current language as four hex digits followed by "04B0". For
    // example, language 0x0407 gives "040704B0".
    std::snprintf(tableKey, sizeof tableKey, "%04X04B0", language_);
    std::vector<std::vector<BYTE>> strings;
    for (const auto& [key, text] : values) {
      Writer value;
      value.Text(Utf8ToUtf16(text));
      strings.push_back(
          VersionNode(Utf8ToUtf16(key), value.bytes, static_cast<WORD>(Utf8ToUtf16(text).size() + 1), 1, {}));
    }
    const auto table = VersionNode(Utf8ToUtf16(tableKey), {}, 0, 1, strings);
    const auto stringInfo = VersionNode(u"StringFileInfo", {}, 0, 1, {table});
    Writer translation;
    translation.U16(language_);
    translation.U16(1200);
    const auto var = VersionNode(u"Translation", translation.bytes, 4, 0, {});
    const auto varInfo = VersionNode(u"VarFileInfo", {}, 0, 1, {var});
    // The root's value is the 13 fixed fields of 4 bytes each, which is why its value length is
    // 52.
    auto root = VersionNode(u"VS_VERSION_INFO", fixed.bytes, 52, 0, {stringInfo, varInfo});
    return Add(VD_RT_VERSION, std::move(name), std::move(root));
  }

  Lexer lexer_;
  fs::path base_;
  std::vector<fs::path> fileFolders_;
  Token token_;
  std::string error_;
  WORD language_ = 0x0409;
  WORD nextIconId_ = 1;
  std::map<WORD, std::map<WORD, std::u16string>> strings_;
  std::vector<ResourceItem> items_;
  std::vector<fs::path> inputs_;
};

}  // namespace

// Compiles a whole script. File names in it are resolved against baseFolder first and then
// fileFolders in order.
ResourceScriptResult CompileResourceScript(std::string_view script, const std::filesystem::path& baseFolder,
                                           const std::vector<std::filesystem::path>& fileFolders) {
  return Compiler(script, baseFolder, fileFolders).Run();
}

// Emits a C++ source that places the container bytes in the section named kResourceSectionName,
// marked `used` so that the array is kept. module_link.cpp reads that same section back from the
// module file.
std::string ContainerAsCppSource(std::span<const BYTE> container, std::string_view origin) {
  std::string out;
  out += "// Resources compiled from ";
  out += origin;
  out += "; generated by the resource compiler.\n";
  out += "extern \"C\" __attribute__((section(\"";
  out += kResourceSectionName;
  out += "\"), used, aligned(16), visibility(\"hidden\")))\n";
  out += "const unsigned char vd_resource_container[";
  out += std::to_string(container.size());
  out += "] = {\n";
  char buffer[8];
  for (size_t i = 0; i < container.size(); ++i) {
    // Bytes are written as decimal numbers, 24 per line.
    std::snprintf(buffer, sizeof buffer, "%u,", container[i]);
    out += buffer;
    if (i % 24 == 23) out += '\n';
  }
  out += "};\n";
  return out;
}

}  // namespace vdplatform
