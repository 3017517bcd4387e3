// Job texts: each character is converted on its own and appended only when it fits whole, so
// a double-byte character or a UTF-8 sequence is never split at a length limit.
#include "ui/job_strings.h"

#include <cstdio>

#include "platform/base/codepage.h"

namespace vdui {
namespace {

// The characters of `text` one at a time (a surrogate pair stays together), at most `limit`.
template <typename Each>
void ForEachCharacter(std::u16string_view text, size_t limit, Each each) {
  size_t count = 0;
  for (size_t i = 0; i < text.size() && count < limit; ++count) {
    size_t length = 1;
    if (text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
      length = 2;
    if (!each(text.substr(i, length))) return;
    i += length;
  }
}

bool IsControl(char16_t c) { return c < 0x20 || c == 0x7F; }

}  // namespace

std::string AccountingText(std::u16string_view text, bool ansi) {
  std::string out;
  ForEachCharacter(text, kAccountingTextChars, [&](std::u16string_view c) {
    if (c.size() == 1 && IsControl(c[0]) && c[0] != u'\t') return false;
    std::string bytes = c == u"\"" ? std::string(" ") : vdplatform::WideToMultiByte(c, ansi ? CP_ACP : CP_UTF8);
    if (out.size() + bytes.size() > kAccountingTextBytes) return false;
    out += bytes;
    return true;
  });
  return out;
}

std::string JobInfoText(std::u16string_view text, bool ansi) {
  std::string out;
  ForEachCharacter(text, kJobInfoTextChars, [&](std::u16string_view c) {
    std::string bytes;
    if (c.size() == 1 && (IsControl(c[0]) || c[0] == u'"'))
      bytes = " ";
    else if (c == u"\\")
      bytes = "\\\\";
    else
      bytes = vdplatform::WideToMultiByte(c, ansi ? CP_ACP : CP_UTF8);
    if (out.size() + bytes.size() > kJobInfoTextBytes) return false;
    out += bytes;
    return true;
  });
  return out;
}

std::u16string_view BareComputerName(std::u16string_view name) {
  if (name.substr(0, 2) == u"\\\\") name.remove_prefix(2);
  return name;
}

std::string ReceptionTimeText(const SYSTEMTIME& time) {
  char text[40];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d %04d/%02d/%02d", time.wHour, time.wMinute, time.wSecond, time.wYear,
                time.wMonth, time.wDay);
  return text;
}

}  // namespace vdui
