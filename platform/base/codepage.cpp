// Code page conversion: our own strict UTF-8 coder and iconv for the Windows code pages.
#include "platform/base/codepage.h"

#include <errno.h>
#include <iconv.h>

#include <cstring>
#include <optional>

#include "platform/base/last_error.h"
#include "platform/base/machine.h"
#include "platform/base/unicode.h"

namespace vdplatform {
namespace {

// iconv names of the Windows code pages we convert (code page, iconv name, double-byte).
struct CodePageName {
  // Windows code page number, matched exactly by FindCodePage after ResolveCodePage has turned
  // CP_ACP, CP_THREAD_ACP or CP_OEMCP into a real number.
  UINT codePage;
  const char* iconvName;
  // Decides what an invalid input byte decodes to: U+FFFD on double-byte pages, the byte's own
  // value on single-byte pages. It also decides whether WideCharToMultiByte keeps a second byte of
  // the caller's default character.
  bool doubleByte;
};
constexpr CodePageName kCodePages[] = {
    {437, "IBM437", false},  {737, "CP737", false},   {775, "CP775", false},   {850, "IBM850", false},
    {852, "IBM852", false},  {855, "IBM855", false},  {857, "IBM857", false},  {862, "IBM862", false},
    {866, "IBM866", false},  {874, "CP874", false},   {932, "CP932", true},    {936, "CP936", true},
    {949, "CP949", true},    {950, "CP950", true},    {1250, "CP1250", false}, {1251, "CP1251", false},
    {1252, "CP1252", false}, {1253, "CP1253", false}, {1254, "CP1254", false}, {1255, "CP1255", false},
    {1256, "CP1256", false}, {1257, "CP1257", false}, {1258, "CP1258", false},
};

// Linear search of kCodePages; nullptr means the page is unsupported, and every caller treats that
// as "not iconv".
const CodePageName* FindCodePage(UINT codePage) {
  for (const auto& entry : kCodePages) {
    if (entry.codePage == codePage) return &entry;
  }
  return nullptr;
}

// An iconv descriptor that closes itself.
class Converter {
 public:
  // iconv_open reports failure as (iconv_t)-1, which ok() tests; callers must check ok() before
  // get().
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  // Closes only a descriptor that opened. Copying is deleted so the descriptor is closed exactly
  // once.
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

// Code points from U+10000 up become a surrogate pair. For example U+1F600 minus 0x10000 is
// 0xF600; its top ten bits give 0xD83D and its low ten bits give 0xDE00.
void AppendCodePoint(std::u16string& out, char32_t code) {
  if (code >= 0x10000) {
    code -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(code));
  }
}

// Strict UTF-8: overlong forms, surrogates and code points above U+10FFFF are invalid. Each
// invalid sequence gives U+FFFD, or nullopt when `strict`.
std::optional<std::u16string> DecodeUtf8(std::string_view text, bool strict) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    // Sequence length and the allowed range of the second byte, which rules out overlong
    // forms, surrogates and code points above U+10FFFF.
    size_t length = 0;
    // For most leads any continuation byte 0x80..0xBF may follow. Leads E0, ED, F0 and F4 narrow
    // the second byte below.
    unsigned char low = 0x80, high = 0xBF;
    // Leads 0x80..0xC1 and 0xF5..0xFF leave length 0, so the sequence is invalid and only that one
    // byte is replaced.
    if (lead >= 0xC2 && lead <= 0xDF)
      length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
      length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
      length = 4;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    // Keeps the payload bits of the lead: 5, 4 or 3 bits for 2-, 3- or 4-byte forms. The value is
    // unused when length is 0.
    char32_t code = length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
    // An invalid sequence is replaced by one U+FFFD for its longest valid beginning.
    size_t taken = 1;
    bool valid = length != 0;
    // On break, taken counts the lead plus the continuation bytes already accepted, so the bad
    // byte is decoded again. For example E0 80 gives U+FFFD for E0 (0x80 is below 0xA0), then
    // another U+FFFD for the lone 0x80.
    for (; valid && taken < length; ++taken) {
      // A sequence cut off by the end of the text becomes one U+FFFD covering the bytes present.
      if (i + taken >= text.size()) {
        valid = false;
        break;
      }
      const unsigned char next = static_cast<unsigned char>(text[i + taken]);
      const bool inRange = taken == 1 ? (next >= low && next <= high) : (next & 0xC0) == 0x80;
      if (!inRange) {
        valid = false;
        break;
      }
      code = (code << 6) | (next & 0x3F);
    }
    if (!valid) {
      if (strict) return std::nullopt;
      out.push_back(u'\xFFFD');
      i += taken;
      continue;
    }
    AppendCodePoint(out, code);
    i += length;
  }
  return out;
}

// UTF-16 to UTF-8 with the encoder of unicode.h, which writes a lone surrogate as U+FFFD;
// `strict` refuses such text instead.
std::optional<std::string> EncodeUtf8(std::u16string_view text, bool strict) {
  // Accepts only well-paired surrogates; a lone high or low unit makes strict encoding fail.
  if (strict) {
    for (size_t i = 0; i < text.size(); ++i) {
      const char16_t unit = text[i];
      if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        ++i;
      } else if (unit >= 0xD800 && unit <= 0xDFFF) {
        return std::nullopt;
      }
    }
  }
  return Utf16ToUtf8(text);
}

// A Windows code page to UTF-16 through iconv. Invalid bytes: see MultiByteToWide.
std::optional<std::u16string> DecodeCodePage(std::string_view text, const CodePageName& page, bool strict) {
  // iconv writes into a 256-unit buffer. Each pass appends what was produced before the result is
  // checked, so nothing already converted is lost.
  Converter converter("UTF-16LE", page.iconvName);
  if (!converter.ok()) return std::nullopt;
  std::u16string out;
  char16_t buffer[256];
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  while (inLeft > 0) {
    char* outPointer = reinterpret_cast<char*>(buffer);
    size_t outLeft = sizeof(buffer);
    const size_t result = iconv(converter.get(), &in, &inLeft, &outPointer, &outLeft);
    out.append(buffer, (sizeof(buffer) - outLeft) / sizeof(char16_t));
    // A result other than -1 means iconv consumed all remaining input.
    if (result != static_cast<size_t>(-1)) break;
    // E2BIG only means the buffer filled, so the loop converts the rest into a fresh buffer.
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL (a lead byte cut off at the end): one invalid byte.
    if (strict) return std::nullopt;
    const unsigned char bad = static_cast<unsigned char>(*in);
    // On single-byte pages the invalid byte keeps its value as a UTF-16 unit; on double-byte pages
    // it becomes U+FFFD. Either way exactly one byte is skipped.
    out.push_back(page.doubleByte ? u'\xFFFD' : static_cast<char16_t>(bad));
    ++in;
    --inLeft;
    // Resets iconv's shift state so decoding restarts cleanly after the skipped byte.
    iconv(converter.get(), nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

// UTF-16 to a Windows code page; characters the page lacks become `replacement`.
std::optional<std::string> EncodeCodePage(std::u16string_view text, const CodePageName& page,
                                          std::string_view replacement, bool* usedReplacement) {
  // The input is handed to iconv as little-endian UTF-16 bytes, so inLeft counts bytes, twice the
  // unit count.
  Converter converter(page.iconvName, "UTF-16LE");
  if (!converter.ok()) return std::nullopt;
  std::string out;
  char buffer[512];
  char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
  size_t inLeft = text.size() * sizeof(char16_t);
  while (inLeft > 0) {
    char* outPointer = buffer;
    size_t outLeft = sizeof(buffer);
    const size_t result = iconv(converter.get(), &in, &inLeft, &outPointer, &outLeft);
    out.append(buffer, sizeof(buffer) - outLeft);
    if (result != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) continue;
    out.append(replacement);
    if (usedReplacement) *usedReplacement = true;
    // Skip one unit, or a whole surrogate pair.
    const char16_t unit =
        static_cast<char16_t>(static_cast<unsigned char>(in[0]) | (static_cast<unsigned char>(in[1]) << 8));
    size_t skip = sizeof(char16_t);
    // A high surrogate followed by a low one is one character, so it gets a single replacement,
    // not two.
    if (unit >= 0xD800 && unit <= 0xDBFF && inLeft >= 4) {
      const char16_t next =
          static_cast<char16_t>(static_cast<unsigned char>(in[2]) | (static_cast<unsigned char>(in[3]) << 8));
      if (next >= 0xDC00 && next <= 0xDFFF) skip = 2 * sizeof(char16_t);
    }
    in += skip;
    inLeft -= skip;
    iconv(converter.get(), nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

}  // namespace

// Windows-1252 and any unlisted ANSI page fall through to 850. The Thai and CJK pages serve as
// their own OEM page.
UINT OemCodePageFor(UINT ansiCodePage) {
  switch (ansiCodePage) {
    case 1250:
      return 852;
    case 1251:
      return 866;
    case 1253:
      return 737;
    case 1254:
      return 857;
    case 1255:
      return 862;
    case 1256:
      return 720;
    case 1257:
      return 775;
    case 874:
    case 932:
    case 936:
    case 949:
    case 950:
      return ansiCodePage;
    default:
      return 850;
  }
}

// CP_ACP and CP_THREAD_ACP both resolve to the machine's ANSI page; other numbers pass through
// unchanged.
UINT ResolveCodePage(UINT codePage) {
  switch (codePage) {
    case CP_ACP:
    case CP_THREAD_ACP:
      return Machine().ansiCodePage;
    case CP_OEMCP:
      return OemCodePageFor(Machine().ansiCodePage);
    default:
      return codePage;
  }
}

bool IsSupportedCodePage(UINT codePage) {
  codePage = ResolveCodePage(codePage);
  return codePage == CP_UTF8 || FindCodePage(codePage) != nullptr;
}

// Decoding is never strict here, so out stays empty only for an unknown page or an iconv_open
// failure.
std::u16string MultiByteToWide(std::string_view text, UINT codePage) {
  codePage = ResolveCodePage(codePage);
  std::optional<std::u16string> out;
  if (codePage == CP_UTF8) {
    out = DecodeUtf8(text, false);
  } else if (const CodePageName* page = FindCodePage(codePage)) {
    out = DecodeCodePage(text, *page, false);
  }
  if (!out) return std::u16string(text.begin(), text.end());  // an unknown page: bytes as Latin-1
  return *out;
}

std::string WideToMultiByte(std::u16string_view text, UINT codePage, bool* lossy) {
  codePage = ResolveCodePage(codePage);
  // Cleared first so that only EncodeCodePage or the fallback loop below can set it.
  if (lossy) *lossy = false;
  std::optional<std::string> out;
  if (codePage == CP_UTF8) {
    out = EncodeUtf8(text, false);
  } else if (const CodePageName* page = FindCodePage(codePage)) {
    out = EncodeCodePage(text, *page, "?", lossy);
  }
  if (out) return *out;
  std::string latin;
  for (char16_t c : text) {
    if (c > 0xFF && lossy) *lossy = true;
    latin.push_back(c > 0xFF ? '?' : static_cast<char>(c));
  }
  return latin;
}

}  // namespace vdplatform

using vdplatform::FindCodePage;
using vdplatform::ResolveCodePage;

// cbMultiByte -1 means NUL-terminated, and the terminator is counted. For example "abc" with -1
// gives length 4 and returns 4 units, including the NUL.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int cbMultiByte, LPWSTR wideChar,
                        int cchWideChar) {
  if (!multiByte || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 || (!wideChar && cchWideChar != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  codePage = ResolveCodePage(codePage);
  const bool strict = (flags & MB_ERR_INVALID_CHARS) != 0;
  const size_t length = cbMultiByte == -1 ? std::strlen(multiByte) + 1 : static_cast<size_t>(cbMultiByte);
  const std::string_view input(multiByte, length);
  std::optional<std::u16string> out;
  if (codePage == CP_UTF8) {
    // Only the UTF-8 path rejects extra flags; on iconv pages the flags other than
    // MB_ERR_INVALID_CHARS are ignored.
    if (flags & ~static_cast<DWORD>(MB_ERR_INVALID_CHARS)) {
      SetLastError(ERROR_INVALID_FLAGS);
      return 0;
    }
    out = vdplatform::DecodeUtf8(input, strict);
  } else if (const auto* page = FindCodePage(codePage)) {
    out = vdplatform::DecodeCodePage(input, *page, strict);
  } else {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!out) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  const int needed = static_cast<int>(out->size());
  // A zero-sized output only asks for the needed count; nothing is written.
  if (cchWideChar == 0) return needed;
  if (needed > cchWideChar) {
    // Too small a buffer still receives the units that fit, but the call returns 0 with
    // ERROR_INSUFFICIENT_BUFFER.
    std::memcpy(wideChar, out->data(), static_cast<size_t>(cchWideChar) * sizeof(WCHAR));
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(wideChar, out->data(), static_cast<size_t>(needed) * sizeof(WCHAR));
  return needed;
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideChar, int cchWideChar, LPSTR multiByte, int cbMultiByte,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar) {
  if (!wideChar || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 || (!multiByte && cbMultiByte != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  codePage = ResolveCodePage(codePage);
  const size_t length = cchWideChar == -1 ? vdplatform::WideLength(wideChar) + 1 : static_cast<size_t>(cchWideChar);
  const std::u16string_view input(wideChar, length);
  std::optional<std::string> out;
  bool usedDefault = false;
  if (codePage == CP_UTF8) {
    // For UTF-8 a default character or used-default flag is an invalid parameter, even when
    // null-equivalent values would be harmless.
    if (defaultChar || usedDefaultChar) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    out = vdplatform::EncodeUtf8(input, (flags & WC_ERR_INVALID_CHARS) != 0);
  } else if (const auto* page = FindCodePage(codePage)) {
    // The default is "?". A caller's default character replaces it; its second byte is kept only
    // on double-byte pages.
    std::string replacement = "?";
    if (defaultChar && defaultChar[0]) {
      replacement.assign(1, defaultChar[0]);
      if (page->doubleByte && defaultChar[1]) replacement.push_back(defaultChar[1]);
    }
    out = vdplatform::EncodeCodePage(input, *page, replacement, &usedDefault);
  } else {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!out) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  // Reported before the size checks, so it is set even when the call then fails for lack of room.
  if (usedDefaultChar) *usedDefaultChar = usedDefault ? TRUE : FALSE;
  const int needed = static_cast<int>(out->size());
  // As in MultiByteToWideChar, zero bytes asks only for the size, and a short buffer gets a
  // truncated copy and a 0 result.
  if (cbMultiByte == 0) return needed;
  if (needed > cbMultiByte) {
    std::memcpy(multiByte, out->data(), static_cast<size_t>(cbMultiByte));
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(multiByte, out->data(), static_cast<size_t>(needed));
  return needed;
}
