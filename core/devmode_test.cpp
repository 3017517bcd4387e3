// Acceptance of a caller's private part: the header values and the two model-name compares.
#include "core/devmode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace vdcore {
namespace {

// Copies at most kModelNameChars - 1 characters and always writes a terminator after them, so a
// longer name is cut rather than overrunning the field.
void CopyName(WCHAR* to, const char16_t* from) {
  size_t i = 0;
  for (; from[i] != 0 && i + 1 < kModelNameChars; ++i) to[i] = from[i];
  to[i] = 0;
}

// Every field is zeroed except the four header values and the model name, so each test case
// differs from the accepted baseline only in the one thing it changes.
DRIVER_DEVMODE OwnDevmode(const char16_t* model) {
  DRIVER_DEVMODE dm;
  std::memset(&dm, 0, sizeof(dm));
  dm.dmPublic.dmSpecVersion = kDevmodeSpecVersion;
  dm.dmPublic.dmDriverVersion = kDevmodeDriverVersion;
  dm.dmPublic.dmSize = kDevmodePublicSize;
  dm.dmPublic.dmDriverExtra = kDevmodePrivateSize;
  CopyName(dm.dmPrivate.szModelName, model);
  return dm;
}

// Both match modes must give the same answer here, because every rejection comes from a header
// value or from characters that differ beyond letter case. The boundary case shows that a
// dmDriverExtra of 664 is accepted and 663 is refused.
TEST(PrivatePartTest, HeaderDecidesWhetherThePrivatePartIsOurs) {
  struct Case {
    const char* name;
    void (*change)(DRIVER_DEVMODE&);
    bool accepted;
  };
  const Case kCases[] = {
      {"as the driver writes it", [](DRIVER_DEVMODE&) {}, true},
      {"driver extra 663 is too short", [](DRIVER_DEVMODE& d) { d.dmPublic.dmDriverExtra = 663; }, false},
      {"driver extra 664 holds the model name", [](DRIVER_DEVMODE& d) { d.dmPublic.dmDriverExtra = 664; }, true},
      {"driver version 0x0400", [](DRIVER_DEVMODE& d) { d.dmPublic.dmDriverVersion = 0x0400; }, false},
      {"driver version 0x0501", [](DRIVER_DEVMODE& d) { d.dmPublic.dmDriverVersion = 0x0501; }, false},
      {"spec version 0x0400", [](DRIVER_DEVMODE& d) { d.dmPublic.dmSpecVersion = 0x0400; }, false},
      {"public size 212", [](DRIVER_DEVMODE& d) { d.dmPublic.dmSize = 212; }, false},
      {"another model of the family", [](DRIVER_DEVMODE& d) { CopyName(d.dmPrivate.szModelName, u"VD Rastix C3500"); },
       false},
      {"a longer name with ours as prefix",
       [](DRIVER_DEVMODE& d) { CopyName(d.dmPrivate.szModelName, u"VD Rastix C2300 X"); }, false},
      {"same name in another case", [](DRIVER_DEVMODE& d) { CopyName(d.dmPrivate.szModelName, u"vd rastix c2300"); },
       true},
  };
  // Each case starts from a fresh baseline, so changes never carry over from one case to the next.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    DRIVER_DEVMODE dm = OwnDevmode(u"VD Rastix C2300");
    c.change(dm);
    for (ModelNameMatch match : {ModelNameMatch::kSystemNoCase, ModelNameMatch::kAsciiNoCase}) {
      EXPECT_EQ(IsOwnPrivatePart(&dm.dmPublic, sizeof(dm), u"VD Rastix C2300", match), c.accepted);
    }
  }
}

// The first three rows differ only in letter case. kSystemNoCase folds the accented and Cyrillic
// letters, while kAsciiNoCase folds only A to Z, so it refuses those two rows. The last row
// differs in digits, and both modes refuse it.
TEST(PrivatePartTest, TheTwoLibrariesFoldLettersDifferently) {
  struct Case {
    const char16_t* stored;
    const char16_t* expected;
    bool system;
    bool ascii;
  };
  const Case kCases[] = {
      {u"VD Rastix C2300", u"vd RASTIX c2300", true, true},
      {u"VD Drucker \u00C9", u"VD Drucker \u00E9", true, false},                                  // E acute
      {u"VD \u041F\u0420\u0418\u041D\u0422", u"VD \u043F\u0440\u0438\u043D\u0442", true, false},  // Cyrillic
      {u"VD Rastix C2300", u"VD Rastix C2601", false, false},
  };
  for (const Case& c : kCases) {
    // The buffer is zero-filled and exactly kModelNameChars long, matching the stored field that
    // is passed to ModelNamesEqual.
    WCHAR stored[kModelNameChars] = {};
    CopyName(stored, c.stored);
    EXPECT_EQ(ModelNamesEqual(stored, c.expected, ModelNameMatch::kSystemNoCase), c.system);
    EXPECT_EQ(ModelNamesEqual(stored, c.expected, ModelNameMatch::kAsciiNoCase), c.ascii);
  }
}

TEST(PrivatePartTest, NeverReadsBeyondWhatTheCallerHas) {
  // A 32-character stored name without terminator compares on its 32 characters only.
  DRIVER_DEVMODE dm = OwnDevmode(u"");
  // No terminator is written, so the compare can stop only at the field's end.
  for (size_t i = 0; i < kModelNameChars; ++i) dm.dmPrivate.szModelName[i] = u'A';
  // The expected name is exactly as long as the field and in the other case, so acceptance shows
  // the compare stops at the field's end and folds the case.
  std::u16string longName(kModelNameChars, u'a');
  EXPECT_TRUE(IsOwnPrivatePart(&dm.dmPublic, sizeof(dm), longName.c_str(), ModelNameMatch::kAsciiNoCase));

  // A buffer that ends before the model name is refused, whatever the header says; the copy on
  // the heap lets the sanitizer see a read past its end.
  DRIVER_DEVMODE own = OwnDevmode(u"VD Rastix C2300");
  // The header still claims the full private size, so the refusal can come only from the size
  // argument, which ends 620 bytes into the private part.
  const size_t shortSize = kDevmodePublicSize + 620;
  auto bytes = std::make_unique<BYTE[]>(shortSize);
  std::memcpy(bytes.get(), &own, shortSize);
  EXPECT_FALSE(IsOwnPrivatePart(reinterpret_cast<const DEVMODEW*>(bytes.get()), shortSize, u"VD Rastix C2300",
                                ModelNameMatch::kSystemNoCase));
  // A null DEVMODE with size 0 is refused.
  EXPECT_FALSE(IsOwnPrivatePart(nullptr, 0, u"VD Rastix C2300", ModelNameMatch::kSystemNoCase));
}

}  // namespace
}  // namespace vdcore
