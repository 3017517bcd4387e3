// Paper names and the source and media mapping of the PJL page setup (see pjl_media.h).
#include "render/pjl_media.h"

namespace vdrender {

namespace {

// Paper code → PJL name, searched from the first entry; later duplicates are never reached.
struct PaperName {
  int32_t code;
  const char* name;
};
constexpr PaperName kPaperNames[] = {
    {9, "A4"},
    {11, "A5"},
    {70, "A6"},
    {13, "B5"},
    {263, "CUSTOM"},
    {1, "LETTER"},
    {5, "LEGAL"},
    {14, "LEGAL13"},
    {7, "EXECUTIVE"},
    {43, "JPOST"},
    {82, "JPOSTD"},
    {73, "ENVELOPE1"},
    {74, "ENVELOPE2"},
    {91, "ENVELOPE3"},
    {264, "ENVELOPECUSTOM"},
    {27, "DL"},
    {28, "C5"},
    {20, "COM10"},
    {37, "MONARCH"},
    {256, "CUSTOM"},
    {19, "COM9"},
    {30, "C4"},
    {266, "A3NOBI"},
    {8, "A3"},
    {12, "B4"},
    {267, "A3WIDE"},
    {268, "LEGAL135"},
    {3, "TABLOID"},
    {269, "TABLOIDEXTRA"},
    {271, "ENVELOPE4"},
    {8, "A4"},
    {12, "A4"},
    {272, "CUSTOM"},
    {273, "CUSTOM"},
    {274, "CUSTOM"},
};

// Sources that pick automatic selection and name the media on the page.
struct NamedSource {
  uint32_t source;
  const char* displayName;
};
constexpr NamedSource kNamedSources[] = {
    {512, "Plain"},    {513, "Letterhead"}, {514, "Transparency"}, {515, "Labels"}, {516, "Bond"},
    {517, "Recycled"}, {518, "Card Stock"}, {519, "Rough"},        {520, "Glossy"},
};

// Media codes: weight, type and display name each set when given. `clearsType` drops the
// source's type; the model-dependent codes 14 and 15 are handled apart.
struct MediaCode {
  uint8_t code;
  const char* weight;
  const char* type;
  const char* displayName;
  bool clearsType;
};
constexpr MediaCode kMediaCodes[] = {
    {0, nullptr, nullptr, nullptr, true},          {1, "LIGHT", nullptr, nullptr, false},
    {2, "MEDIUMLIGHT", nullptr, nullptr, false},   {3, "MEDIUM", nullptr, nullptr, false},
    {4, "MEDIUMHEAVY", nullptr, nullptr, false},   {5, "HEAVY", nullptr, nullptr, false},
    {6, nullptr, nullptr, nullptr, true},          {7, nullptr, "TRANSPARENCY", "Transparency", false},
    {8, nullptr, nullptr, nullptr, true},          {9, "ULTRAHEAVY", nullptr, nullptr, false},
    {10, nullptr, nullptr, nullptr, true},         {11, "HEAVY", "LABELS", "Labels", false},
    {12, "ULTRAHEAVY", "LABELS", "Labels", false}, {13, nullptr, "GLOSSY", "Glossy", false},
};

// Mapped source → tray number of the media lines.
struct SourceTray {
  uint32_t source;
  int tray;
};
constexpr SourceTray kSourceTrays[] = {
    {1, 2}, {4, 1}, {257, 1}, {258, 4}, {259, 3}, {260, 5}, {261, 6}, {262, 7},
};

bool IsTraySource(uint32_t source) { return source == 1 || source == 4 || (source >= 257 && source <= 262); }

}  // namespace

// Lookup is linear and stops at the first match, so code 8 yields "A3" and code 12 yields "B4";
// codes 256, 263 and 272 to 274 all yield CUSTOM.
const char* PjlPaperName(int32_t paperCode) {
  for (const PaperName& entry : kPaperNames) {
    if (entry.code == paperCode) return entry.name;
  }
  return kPaperNames[0].name;
}

bool IsUserPaperSize(int32_t paperCode) {
  // Codes 256, 263, 264 and every code from 276 up count; a code of 276 or more that kPaperNames
  // lacks still counts here, while PjlPaperName names it A4.
  return paperCode == 256 || paperCode == 263 || paperCode == 264 || paperCode >= 276;
}

MediaSelection MapSourceAndMedia(uint32_t source, uint8_t mediaByte, bool paperUsesHighNibble, bool modelFlag25) {
  // Only four bits of the media byte count: for 0xB3 the high nibble gives 11 (heavy labels) and
  // the low nibble gives 3 (medium weight).
  const uint8_t media = paperUsesHighNibble ? mediaByte >> 4 : mediaByte & 0x0F;
  MediaSelection selection;
  selection.source = source;
  // Tray sources are exactly the codes kSourceTrays lists; they keep their code, default to type
  // PLAIN, and a nonzero media code also names them Plain until a media entry replaces it.
  if (IsTraySource(source)) {
    selection.type = "PLAIN";
    selection.displayName = media != 0 ? "Plain" : nullptr;
  } else if (source == 7) {
    selection.displayName = media != 0 ? "Plain" : nullptr;
  } else if (source >= 521 && source <= 523) {
    // Without the model flag the extended sources pass through with nothing set, and PjlMediaTray
    // gives them 0.
    if (modelFlag25) selection.source = 7;
  } else {
    // A named source becomes automatic selection (7) with its display name; the codes are
    // distinct, so at most one matches although the loop does not stop.
    for (const NamedSource& named : kNamedSources) {
      if (named.source == source) {
        selection.source = 7;
        selection.displayName = named.displayName;
      }
    }
  }

  // The table has one entry per code 0 to 13, so at most one applies, over what the source set.
  // Example: source 4 with media 11 ends as type LABELS, weight HEAVY, name Labels; code 6 on
  // source 1 drops PLAIN but keeps Plain.
  for (const MediaCode& code : kMediaCodes) {
    if (code.code != media) continue;
    if (code.clearsType) selection.type = nullptr;
    if (code.weight) selection.weight = code.weight;
    if (code.type) selection.type = code.type;
    if (code.displayName) selection.displayName = code.displayName;
  }
  // Codes 14 and 15 are not in the table; without the model flag they leave the source's type as
  // it was.
  if (media == 14 && modelFlag25) selection.type = nullptr;
  if (media == 15 && modelFlag25) selection.type = "USERTYPE2";
  return selection;
}

int PjlMediaTray(uint32_t mappedSource) {
  for (const SourceTray& entry : kSourceTrays) {
    // Example: mapped source 1 gives tray 2 and 4 gives tray 1; automatic selection (7) finds no
    // entry and gives 0.
    if (entry.source == mappedSource) return entry.tray;
  }
  return 0;
}

}  // namespace vdrender
