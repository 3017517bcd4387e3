// Reading dialog templates.
#include "platform/user/dialog_template.h"

namespace vdplatform {
namespace {

// Builds the decimal digits by prepending the lowest digit each pass, so 305 gives "3", "0", "5"
// in order; the do-while makes 0 give "0" instead of an empty string.
std::u16string Number(WORD value) {
  std::u16string digits;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
    value = static_cast<WORD>(value / 10);
  } while (value);
  return digits;
}

class Reader {
 public:
  explicit Reader(std::span<const BYTE> bytes) : bytes_(bytes) {}
  bool ok() const { return ok_; }
  WORD U16() {
    // Once a read has failed, every later read returns 0 without moving; the size check needs two
    // bytes left at the cursor.
    if (!ok_ || bytes_.size() - at_ < 2) return Fail();
    // Little-endian: bytes 0x82, 0x00 give 0x0082.
    const WORD v = static_cast<WORD>(bytes_[at_] | (bytes_[at_ + 1] << 8));
    at_ += 2;
    return v;
  }
  DWORD U32() {
    // The low word is read in its own statement so it is surely taken before the high word.
    const DWORD low = U16();
    return low | (static_cast<DWORD>(U16()) << 16);
  }
  short S16() { return static_cast<short>(U16()); }
  std::u16string Text() {
    std::u16string text;
    // Reads up to and including the 0 terminator, which is consumed but not stored; a failed read
    // ends the loop.
    for (WORD c = U16(); ok_ && c != 0; c = U16()) text.push_back(static_cast<char16_t>(c));
    return text;
  }
  // A field that is empty (0), an ordinal (0xFFFF, n) or a string.
  std::u16string NameOrOrdinal(std::optional<WORD>* ordinal) {
    // Both an empty field and a failed read return an empty string and leave `ordinal` unset.
    const WORD first = U16();
    if (first == 0 || !ok_) return {};
    if (first == 0xFFFF) {
      const WORD value = U16();
      if (ordinal) *ordinal = value;
      // The words 0xFFFF, 0x0082 give "#130" and set the ordinal to 130.
      return u"#" + Number(value);
    }
    // Any other first word is already the string's first character.
    std::u16string text(1, static_cast<char16_t>(first));
    return text + Text();
  }
  void Align4() {
    // Rounds the offset up to a multiple of four from the span's start, e.g. 18 becomes 20; going
    // past the end fails.
    const size_t aligned = (at_ + 3) & ~size_t{3};
    if (aligned > bytes_.size()) Fail();
    at_ = aligned;
  }

 private:
  // Returns 0 so the read methods can return its result directly.
  WORD Fail() {
    ok_ = false;
    return 0;
  }
  std::span<const BYTE> bytes_;
  size_t at_ = 0;
  bool ok_ = true;
};

std::u16string ClassFromOrdinal(WORD ordinal) {
  switch (ordinal) {
    case 0x80:
      return u"Button";
    case 0x81:
      return u"Edit";
    case 0x82:
      return u"Static";
    case 0x83:
      return u"ListBox";
    case 0x84:
      return u"ScrollBar";
    case 0x85:
      return u"ComboBox";
    default:
      return u"#" + Number(ordinal);
  }
}

// The template stores x, y, width and height as signed 16-bit values; e.g. 10 70 50 14 become left
// 10, top 70, right 60, bottom 84.
RECT ReadRect(Reader& reader) {
  const LONG x = reader.S16(), y = reader.S16(), cx = reader.S16(), cy = reader.S16();
  return RECT{x, y, x + cx, y + cy};
}

}  // namespace

std::optional<DialogLayout> ParseDialogTemplate(std::span<const BYTE> bytes) {
  Reader reader(bytes);
  DialogLayout layout;
  layout.style = reader.U32();
  layout.exStyle = reader.U32();
  // A first DWORD whose high word is 0xFFFF and low word is 1 marks the extended layout, which is
  // refused.
  if (reader.ok() && (layout.style >> 16) == 0xFFFF && (layout.style & 0xFFFF) == 1) return std::nullopt;
  const WORD count = reader.U16();
  layout.rect = ReadRect(reader);
  // The menu is read only to move past it.
  reader.NameOrOrdinal(nullptr);  // menu
  layout.className = reader.NameOrOrdinal(nullptr);
  layout.caption = reader.Text();
  if (layout.style & DS_SETFONT) {
    layout.fontSize = reader.U16();
    layout.fontFace = reader.Text();
  }
  // A count of 0 reads no controls, and a failure stops the loop early.
  for (WORD i = 0; i < count && reader.ok(); ++i) {
    // Each control item begins on a four-byte boundary.
    reader.Align4();
    DialogControl control;
    control.style = reader.U32();
    control.exStyle = reader.U32();
    control.rect = ReadRect(reader);
    control.id = reader.U16();
    std::optional<WORD> classOrdinal;
    control.className = reader.NameOrOrdinal(&classOrdinal);
    if (classOrdinal) control.className = ClassFromOrdinal(*classOrdinal);
    control.text = reader.NameOrOrdinal(nullptr);
    // The extra-data length is in bytes and is skipped a word at a time, rounded up: 3 bytes skip
    // 2 words.
    const WORD extra = reader.U16();
    for (WORD skip = 0; skip < (extra + 1) / 2 && reader.ok(); ++skip) reader.U16();
    layout.controls.push_back(std::move(control));
  }
  // Any read that ran past the end drops the whole layout, including the controls already read.
  if (!reader.ok()) return std::nullopt;
  return layout;
}

}  // namespace vdplatform
