// Locale identifiers from the machine profile, the per-thread locale and the locale table.
#include "platform/kernel/locale.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/base/codepage.h"
#include "platform/base/last_error.h"
#include "platform/base/machine.h"

namespace vdplatform {
namespace {

// One language of the table.
struct LocaleRow {
  LANGID language;                  // LOCALE_ILANGUAGE
  const char* abbreviation;         // LOCALE_SABBREVLANGNAME
  const char* english;              // LOCALE_SENGLANGUAGE (also LOCALE_SLANGUAGE)
  const char* iso639;               // LOCALE_SISO639LANGNAME
  const char* iso3166;              // LOCALE_SISO3166CTRYNAME
  const char* country;              // LOCALE_SENGCOUNTRY (also LOCALE_SCOUNTRY)
  const char* countryAbbreviation;  // LOCALE_SABBREVCTRYNAME
  UINT countryCode;                 // LOCALE_ICOUNTRY
  UINT measure;                     // LOCALE_IMEASURE: 0 metric, 1 U.S.
  UINT ansiCodePage;                // LOCALE_IDEFAULTANSICODEPAGE
  UINT oemCodePage;                 // LOCALE_IDEFAULTCODEPAGE
};

// Rows are matched only by language identifier. 0x040A and 0x0C0A both describe Spain and differ
// only in their identifier and abbreviation.
constexpr LocaleRow kLocales[] = {
    {0x0409, "ENU", "English", "en", "US", "United States", "USA", 1, 1, 1252, 437},
    {0x0809, "ENG", "English", "en", "GB", "United Kingdom", "GBR", 44, 0, 1252, 850},
    {0x0C09, "ENA", "English", "en", "AU", "Australia", "AUS", 61, 0, 1252, 850},
    {0x1009, "ENC", "English", "en", "CA", "Canada", "CAN", 2, 0, 1252, 850},
    {0x0411, "JPN", "Japanese", "ja", "JP", "Japan", "JPN", 81, 0, 932, 932},
    {0x0406, "DAN", "Danish", "da", "DK", "Denmark", "DNK", 45, 0, 1252, 850},
    {0x0413, "NLD", "Dutch", "nl", "NL", "Netherlands", "NLD", 31, 0, 1252, 850},
    {0x040B, "FIN", "Finnish", "fi", "FI", "Finland", "FIN", 358, 0, 1252, 850},
    {0x040C, "FRA", "French", "fr", "FR", "France", "FRA", 33, 0, 1252, 850},
    {0x0C0C, "FRC", "French", "fr", "CA", "Canada", "CAN", 2, 0, 1252, 850},
    {0x0407, "DEU", "German", "de", "DE", "Germany", "DEU", 49, 0, 1252, 850},
    {0x0807, "DES", "German", "de", "CH", "Switzerland", "CHE", 41, 0, 1252, 850},
    {0x0C07, "DEA", "German", "de", "AT", "Austria", "AUT", 43, 0, 1252, 850},
    {0x0408, "ELL", "Greek", "el", "GR", "Greece", "GRC", 30, 0, 1253, 737},
    {0x040D, "HEB", "Hebrew", "he", "IL", "Israel", "ISR", 972, 0, 1255, 862},
    {0x0410, "ITA", "Italian", "it", "IT", "Italy", "ITA", 39, 0, 1252, 850},
    {0x0414, "NOR", "Norwegian", "no", "NO", "Norway", "NOR", 47, 0, 1252, 850},
    {0x0816, "PTG", "Portuguese", "pt", "PT", "Portugal", "PRT", 351, 0, 1252, 850},
    {0x0416, "PTB", "Portuguese", "pt", "BR", "Brazil", "BRA", 55, 0, 1252, 850},
    {0x040A, "ESP", "Spanish", "es", "ES", "Spain", "ESP", 34, 0, 1252, 850},
    {0x0C0A, "ESN", "Spanish", "es", "ES", "Spain", "ESP", 34, 0, 1252, 850},
    {0x080A, "ESM", "Spanish", "es", "MX", "Mexico", "MEX", 52, 0, 1252, 850},
    {0x2C0A, "ESS", "Spanish", "es", "AR", "Argentina", "ARG", 54, 0, 1252, 850},
    {0x340A, "ESL", "Spanish", "es", "CL", "Chile", "CHL", 56, 0, 1252, 850},
    {0x240A, "ESO", "Spanish", "es", "CO", "Colombia", "COL", 57, 0, 1252, 850},
    {0x200A, "ESV", "Spanish", "es", "VE", "Venezuela", "VEN", 58, 0, 1252, 850},
    {0x280A, "ESR", "Spanish", "es", "PE", "Peru", "PER", 51, 0, 1252, 850},
    {0x041D, "SVE", "Swedish", "sv", "SE", "Sweden", "SWE", 46, 0, 1252, 850},
    {0x041F, "TRK", "Turkish", "tr", "TR", "Turkey", "TUR", 90, 0, 1254, 857},
    {0x0402, "BGR", "Bulgarian", "bg", "BG", "Bulgaria", "BGR", 359, 0, 1251, 866},
    {0x0405, "CSY", "Czech", "cs", "CZ", "Czech Republic", "CZE", 420, 0, 1250, 852},
    {0x040E, "HUN", "Hungarian", "hu", "HU", "Hungary", "HUN", 36, 0, 1250, 852},
    {0x0415, "PLK", "Polish", "pl", "PL", "Poland", "POL", 48, 0, 1250, 852},
    {0x0419, "RUS", "Russian", "ru", "RU", "Russia", "RUS", 7, 0, 1251, 866},
    {0x0422, "UKR", "Ukrainian", "uk", "UA", "Ukraine", "UKR", 380, 0, 1251, 866},
    {0x0804, "CHS", "Chinese", "zh", "CN", "People's Republic of China", "CHN", 86, 0, 936, 936},
    {0x0404, "CHT", "Chinese", "zh", "TW", "Taiwan", "TWN", 886, 0, 950, 950},
    {0x0412, "KOR", "Korean", "ko", "KR", "Korea", "KOR", 82, 0, 949, 949},
};

const LocaleRow* FindLocale(LCID locale) {
  // The pseudo-locales resolve through the machine profile first. Only the language part of the
  // LCID is then compared, so 0x0409 finds the United States English row, and a null result means
  // no row has that language.
  if (locale == LOCALE_NEUTRAL || locale == LOCALE_USER_DEFAULT) locale = Machine().userDefaultLcid;
  if (locale == LOCALE_SYSTEM_DEFAULT) locale = Machine().systemDefaultLcid;
  const LANGID language = LANGIDFROMLCID(locale);
  for (const auto& row : kLocales) {
    if (row.language == language) return &row;
  }
  return nullptr;
}

// A text answer, or for numeric types the number, of one row.
struct LocaleAnswer {
  bool known = false;
  bool numeric = false;
  UINT number = 0;
  std::string text;
};

LocaleAnswer Answer(const LocaleRow& row, LCTYPE type) {
  // The braces set `known` to true, and only the default case clears it.
  LocaleAnswer answer{true};
  // A numeric type carries both its number and its decimal text, so it can be asked for either
  // way.
  auto number = [&](UINT value) {
    answer.numeric = true;
    answer.number = value;
    answer.text = std::to_string(value);
  };
  switch (type) {
    case LOCALE_ILANGUAGE: {
      char hex[8];
      // The text is four lowercase hex digits, so 0x0409 gives "0409". The number is set as well,
      // so LOCALE_RETURN_NUMBER also works for this type.
      std::snprintf(hex, sizeof(hex), "%04x", row.language);
      answer.text = hex;
      answer.numeric = true;
      answer.number = row.language;
      break;
    }
    case LOCALE_SLANGUAGE:
      // For 0x0409 this gives "English (United States)".
      answer.text = std::string(row.english) + " (" + row.country + ")";
      break;
    case LOCALE_SENGLANGUAGE:
      answer.text = row.english;
      break;
    case LOCALE_SABBREVLANGNAME:
      answer.text = row.abbreviation;
      break;
    case LOCALE_ICOUNTRY:
    case LOCALE_IDEFAULTCOUNTRY:
      number(row.countryCode);
      break;
    case LOCALE_SCOUNTRY:
    case LOCALE_SENGCOUNTRY:
      answer.text = row.country;
      break;
    case LOCALE_SABBREVCTRYNAME:
      answer.text = row.countryAbbreviation;
      break;
    case LOCALE_IMEASURE:
      number(row.measure);
      break;
    case LOCALE_IDEFAULTANSICODEPAGE:
      number(row.ansiCodePage);
      break;
    case LOCALE_IDEFAULTCODEPAGE:
      number(row.oemCodePage);
      break;
    case LOCALE_SISO639LANGNAME:
      answer.text = row.iso639;
      break;
    case LOCALE_SISO3166CTRYNAME:
      answer.text = row.iso3166;
      break;
    case LOCALE_IDEFAULTLANGUAGE: {
      char hex[8];
      // This gives the same hex text as LOCALE_ILANGUAGE but is not numeric, so asking for it with
      // LOCALE_RETURN_NUMBER fails with ERROR_INVALID_FLAGS.
      std::snprintf(hex, sizeof(hex), "%04x", row.language);
      answer.text = hex;
      break;
    }
    default:
      answer.known = false;
      break;
  }
  return answer;
}

// Shared by both widths: the answer as text of the caller's width, or a number.
template <typename Char>
int LocaleInfo(LCID locale, LCTYPE type, Char* data, int size) {
  // A negative size, or a positive size with no buffer, is rejected before any lookup.
  if (size < 0 || (size > 0 && !data)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const LocaleRow* row = FindLocale(locale);
  if (!row) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const bool returnNumber = (type & LOCALE_RETURN_NUMBER) != 0;
  // The three modifier flags are stripped before the type is matched, so LOCALE_NOUSEROVERRIDE and
  // LOCALE_USE_CP_ACP have no effect.
  const LocaleAnswer answer = Answer(*row, type & ~(LOCALE_RETURN_NUMBER | LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP));
  if (!answer.known || (returnNumber && !answer.numeric)) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  if (returnNumber) {
    // The DWORD is measured in the caller's characters: 2 for the wide version and 4 for the
    // narrow one.
    const int needed = static_cast<int>(sizeof(DWORD) / sizeof(Char));
    if (size == 0) return needed;
    if (size < needed) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    const DWORD value = answer.number;
    // The number is copied into the buffer as raw bytes, not as text.
    std::memcpy(data, &value, sizeof(value));
    return needed;
  }
  // The table is ASCII, so both widths hold the same characters.
  const int needed = static_cast<int>(answer.text.size()) + 1;
  // Size 0 reports the count including the NUL and writes nothing. For example, LOCALE_ICOUNTRY
  // for 0x0411 is "81", which reports 3.
  if (size == 0) return needed;
  if (size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // Each ASCII byte widens unchanged to the caller's character type.
  for (size_t i = 0; i < answer.text.size(); ++i) data[i] = static_cast<Char>(answer.text[i]);
  data[answer.text.size()] = 0;
  return needed;
}

// The thread's own locale, valid while the machine has not been reset since it was set.
struct ThreadLocale {
  bool set = false;
  // This is compared with MachineGeneration, so a machine reset makes the stored locale stale
  // without visiting each thread.
  uint64_t generation = 0;
  LCID locale = 0;
};
// Being thread_local, each thread's setting is seen only by that thread.
thread_local ThreadLocale threadLocale;

}  // namespace
}  // namespace vdplatform

using vdplatform::Machine;

LCID GetUserDefaultLCID() { return Machine().userDefaultLcid; }
LCID GetSystemDefaultLCID() { return Machine().systemDefaultLcid; }
LANGID GetUserDefaultLangID() { return LANGIDFROMLCID(Machine().userDefaultLcid); }
LANGID GetSystemDefaultLangID() { return LANGIDFROMLCID(Machine().systemDefaultLcid); }
// The user and system UI languages both come from the same profile field.
LANGID GetUserDefaultUILanguage() { return Machine().uiLanguage; }
LANGID GetSystemDefaultUILanguage() { return Machine().uiLanguage; }

LCID GetThreadLocale() {
  const auto& mine = vdplatform::threadLocale;
  // A locale set before the latest reset is ignored, and the profile's threadLcid is returned
  // instead.
  if (mine.set && mine.generation == vdplatform::MachineGeneration()) return mine.locale;
  return Machine().threadLcid;
}

BOOL SetThreadLocale(LCID locale) {
  // FindLocale accepts the pseudo-locales and any LCID whose language part has a row.
  if (!vdplatform::FindLocale(locale)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A pseudo-locale is stored as the concrete LCID the profile gives at this moment.
  if (locale == LOCALE_USER_DEFAULT || locale == LOCALE_NEUTRAL) locale = Machine().userDefaultLcid;
  if (locale == LOCALE_SYSTEM_DEFAULT) locale = Machine().systemDefaultLcid;
  // The stored locale is stamped with the current generation, so GetThreadLocale honours it only
  // until the next reset.
  vdplatform::threadLocale = {true, vdplatform::MachineGeneration(), locale};
  return TRUE;
}

UINT GetACP() { return Machine().ansiCodePage; }
// The OEM code page is derived from the ANSI code page through OemCodePageFor, not taken from the
// table's oemCodePage column.
UINT GetOEMCP() { return vdplatform::OemCodePageFor(Machine().ansiCodePage); }

int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size) {
  return vdplatform::LocaleInfo<WCHAR>(locale, type, data, size);
}

int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size) {
  return vdplatform::LocaleInfo<char>(locale, type, data, size);
}
