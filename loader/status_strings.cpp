// Short and detail texts of status codes.
#include "loader/status_strings.h"

#include <algorithm>
#include <cstring>

#include "loader/language_loader.h"
#include "loader/status_table.h"
#include "platform/kernel/memory.h"

namespace vdloader {
namespace {

// These bounds are the buffer sizes passed to LoadLanguageString for the template and the filler;
// the whole area is 2 * 1024 + 256 = 2304 bytes.
constexpr int kTemplateChars = 1024;  // template text, terminator included
constexpr int kFillerChars = 256;     // filler text, terminator included
// Work area: the loaded template, the filler and the composed text.
constexpr SIZE_T kWorkBytes = 2 * kTemplateChars + kFillerChars;

// Copies `text` cut to size - 1 characters plus terminator; returns the full length.
int Deliver(std::string_view text, LPSTR buffer, int size) {
  // Callers ensure size > 0, so size - 1 never goes below 0. A 25-character text into size 5
  // copies 4 characters and returns 25.
  const size_t copied = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), copied);
  buffer[copied] = 0;
  return static_cast<int>(text.size());
}

}  // namespace

// A '%' is examined only when another character follows it, so a trailing '%' is copied. After the
// first "%s" is filled, later ones are copied as plain text.
std::string ComposeTemplate(std::string_view templateText, std::string_view filler) {
  std::string out;
  bool filled = false;
  for (size_t i = 0; i < templateText.size(); ++i) {
    if (templateText[i] == '%' && i + 1 < templateText.size()) {
      if (templateText[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
      if (templateText[i + 1] == 's' && !filled) {
        out += filler;
        filled = true;
        ++i;
        continue;
      }
    }
    out += templateText[i];
  }
  return out;
}

int LoadStatusString(DWORD code, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Cleared before the module lookup so a missing module leaves an empty text.
  buffer[0] = 0;
  HMODULE strings = StatusStringModule();
  if (!strings) return 0;
  return LoadLanguageString(strings, FindStatusRow(code).stringId, buffer, size);
}

int LoadDetailStatusString(DWORD code, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // GPTR gives zeroed fixed memory. The filler area starts kTemplateChars bytes in.
  HGLOBAL work = GlobalAlloc(GPTR, kWorkBytes);
  if (!work) return 0;
  auto* templateText = static_cast<char*>(work);
  char* filler = templateText + kTemplateChars;
  HMODULE strings = StatusStringModule();
  const DetailText detail = DetailTextFor(code);
  int length = 0;
  std::string text;
  if (strings) {
    length = LoadLanguageString(strings, detail.stringId, templateText, kTemplateChars);
    if (detail.form == DetailText::kPlain) {
      text.assign(templateText, static_cast<size_t>(length));
    } else {
      const int fillerLength = LoadLanguageString(strings, detail.fillerId, filler, kFillerChars);
      // If template and filler together reach 1024 characters, text stays empty and 0 is returned.
      if (length + fillerLength < kTemplateChars) {
        text = ComposeTemplate(std::string_view(templateText, static_cast<size_t>(length)),
                               std::string_view(filler, static_cast<size_t>(fillerLength)));
      }
      // The composed length is returned, not the template's.
      length = static_cast<int>(text.size());
    }
  }
  GlobalFree(work);
  // The work area is already freed because text holds its own copy. With no module, text is empty
  // and the buffer gets "".
  Deliver(text, buffer, size);
  return length;
}

}  // namespace vdloader
