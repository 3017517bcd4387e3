// DrvEscape and DrvDrawEscape on a device of an installed printer: one table of escape code x
// payload x document state → result and what the device then holds.
#include "render/escapes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "color/include/color_module.h"
#include "platform/base/bitmap.h"
#include "platform/base/machine.h"
#include "render/render_fixture.h"

namespace vdrender {
namespace {

// Copies the value in host byte order; Word below puts the low byte first explicitly.
std::vector<uint8_t> Dword(uint32_t value) {
  std::vector<uint8_t> bytes(4);
  std::memcpy(bytes.data(), &value, 4);
  return bytes;
}
std::vector<uint8_t> Word(uint16_t value) { return {uint8_t(value), uint8_t(value >> 8)}; }
std::vector<uint8_t> Text(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }
std::vector<uint8_t> Join(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A packed 1-bit bitmap of 8 x 2 pixels: header, two palette entries, two 4-byte rows.
std::vector<uint8_t> OverlayDib(WORD bitCount = 1, LONG height = 2) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = 8;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = bitCount;
  std::vector<uint8_t> bytes(sizeof header + 8 + 8, 0xA5);
  std::memcpy(bytes.data(), &header, sizeof header);
  return bytes;
}

// A colour transform image of `size` bytes whose size word says `totalSize`.
std::vector<uint8_t> TransformImage(uint32_t size, uint32_t totalSize) {
  std::vector<uint8_t> bytes(size, 0);
  std::memcpy(bytes.data(), &totalSize, 4);
  return bytes;
}

std::string Stored(const PDEV& pdev, int which) {
  const EscapeString& s = pdev.strings[which];
  return s.pData ? std::string(reinterpret_cast<const char*>(s.pData), s.cbData) : std::string("<none>");
}

class EscapeTest : public RendererTest {};

TEST_F(EscapeTest, CodesPayloadsAndDocumentState) {
  constexpr uint32_t kImage = sizeof(ColorTransformImage);
  struct Case {
    const char* name;
    ULONG code;
    std::vector<uint8_t> payload;
    bool documentOpen;
    ULONG result;
    std::function<bool(const PDEV&)> holds;  // what the device holds afterwards (null: nothing to check)
  };
  // The cases run in order on one device and build on each other. The 1-byte copy count expects
  // the 98 set just before it, and the page option query expects the bit set by the case above it.
  // The ignored second transform image and the refused overlay expect what the cases before them
  // stored. Reordering the cases changes the results.
  const std::vector<Case> cases = {
      {"query about a table code", 8, Word(11040), false, 1, nullptr},
      {"query about a code outside the table", 8, Word(11039), false, 0, nullptr},
      {"query about the ignored code", 8, Word(10200), false, 0, nullptr},
      {"query with a 1-byte payload", 8, {0x40}, false, 0, nullptr},
      {"ignored code", 10200, Dword(1), false, 0, nullptr},
      {"copy count 0 is one copy", 17, Dword(0), false, 1, [](const PDEV& p) { return p.dwCopies == 1; }},
      {"copy count 120 is 99", 17, Dword(120), false, 1, [](const PDEV& p) { return p.dwCopies == 99; }},
      {"copy count 98 stays", 17, Dword(98), false, 1, [](const PDEV& p) { return p.dwCopies == 98; }},
      {"copy count in a 1-byte payload", 17, {5}, false, 0, [](const PDEV& p) { return p.dwCopies == 98; }},
      {"pass-through outside a document", 19, Join(Word(2), Text("ab")), false, 0, nullptr},
      {"pass-through with a short length word", 19, {3}, true, 0, [](const PDEV& p) { return p.cbOutBuf == 0; }},
      {"pass-through longer than its escape", 19, Join(Word(5), Text("a")), true, 0,
       [](const PDEV& p) { return p.cbOutBuf == 0; }},
      {"pass-through in a document", 19, Join(Word(2), Text("abc")), true, 1,
       [](const PDEV& p) { return p.cbOutBuf == 2 && std::memcmp(p.pOutBuf, "ab", 2) == 0; }},
      {"image option on", 10000, {}, false, 1, [](const PDEV& p) { return (p.dwState & 0x80) != 0; }},
      {"image option off", 10001, {}, false, 1, [](const PDEV& p) { return (p.dwState & 0x80) == 0; }},
      {"page option on", 11036, {}, false, 0x08, [](const PDEV& p) { return p.dm.dmPrivate.wImageEscFlags == 0x08; }},
      {"page option query", 11038, {}, false, 0x08, nullptr},
      {"page option off", 11037, {}, false, 0, [](const PDEV& p) { return p.dm.dmPrivate.wImageEscFlags == 0; }},
      {"page option off when clear", 11037, {}, false, 0, nullptr},
      {"secure job name", 11000, Text("Pay"), false, 1,
       [](const PDEV& p) { return Stored(p, ESC_STRING_SECURE_JOB_NAME) == std::string("Pay\0\0", 5); }},
      {"secure job name replaced", 11000, Text("Q"), false, 1,
       [](const PDEV& p) { return Stored(p, ESC_STRING_SECURE_JOB_NAME) == std::string("Q\0\0", 3); }},
      {"account id with an empty first byte",
       11020,
       {0, 'x'},
       false,
       0,
       [](const PDEV& p) { return Stored(p, ESC_STRING_ACCOUNT_ID) == "<none>"; }},
      {"account id", 11020, Text("A7"), false, 1,
       [](const PDEV& p) { return Stored(p, ESC_STRING_ACCOUNT_ID) == std::string("A7\0\0", 4); }},
      {"user name may be empty",
       11025,
       {0},
       false,
       1,
       [](const PDEV& p) { return Stored(p, ESC_STRING_ACCOUNT_USER_NAME) == std::string(3, '\0'); }},
      {"port name", 11034, Text("FILE:"), false, 1,
       [](const PDEV& p) { return Stored(p, ESC_STRING_INFO_PORT) == std::string("FILE:\0\0", 7); }},
      {"string without input", 11030, {}, false, 0, nullptr},
      {"wide job text",
       11001,
       {'a', 0},
       false,
       1,
       [](const PDEV& p) { return p.wideJobText.cbData == 4 && p.wideJobText.pData[2] == 0; }},
      {"transform image shorter than its header", 11040, TransformImage(16, 16), false, 0,
       [](const PDEV& p) { return p.color.pColorData[0] == nullptr; }},
      {"transform image larger than its escape", 11040, TransformImage(kImage, kImage + 1), false, 0,
       [](const PDEV& p) { return p.color.pColorData[0] == nullptr; }},
      {"transform image", 11040, TransformImage(kImage, kImage), false, 1,
       [](const PDEV& p) { return p.color.pColorData[0] != nullptr && p.color.cbColorData[0] == kImage; }},
      {"second transform image of a slot is ignored", 11040, TransformImage(kImage + 8, kImage + 8), false, 1,
       [](const PDEV& p) { return p.color.cbColorData[0] == kImage; }},
      {"transform selector in 1 byte",
       11046,
       {1},
       false,
       0,
       [](const PDEV& p) { return p.color.dwTransformOption == 0; }},
      {"transform selector", 11046, Dword(1), false, 1, [](const PDEV& p) { return p.color.dwTransformOption == 1; }},
      {"tone curves kept for the later pages", 11044, std::vector<uint8_t>(1024, 7), false, 1,
       [](const PDEV& p) { return p.color.abToneCurves[0] == 7 && p.color.abToneCurves[1023] == 7; }},
      {"overlay image", 11050, OverlayDib(), false, 1,
       [](const PDEV& p) { return p.pOverlayDib != nullptr && p.cbOverlayDib == 56; }},
      {"overlay image with bits beyond the escape", 11050, OverlayDib(1, 3), false, 0,
       [](const PDEV& p) { return p.cbOverlayDib == 56; }},
      {"overlay image of 2 bits per pixel", 11050, OverlayDib(2), false, 0, nullptr},
      {"overlay position in 4 bytes", 11051, Dword(5), false, 0, nullptr},
      {"overlay position", 11051, Join(Dword(600), Dword(1200)), false, 1,
       [](const PDEV& p) { return p.ptOverlay.x == 600 && p.ptOverlay.y == 1200; }},
      {"key command switch", 11052, Dword(1), false, 1, [](const PDEV& p) { return p.dwKeyCommand == 1; }},
  };

  PDEV* pdev = Enable();
  ASSERT_NE(pdev, nullptr);
  SURFOBJ surface{};
  surface.dhpdev = HandleOfPdev(pdev);
  // Cleared so the page option results are exactly 0x08 and 0, with no other flag bits mixed in.
  pdev->dm.dmPrivate.wImageEscFlags = 0;
  // Tracks the document state. The loop starts a document (job id 42) or ends one only when a case
  // asks for the other state.
  bool open = false;
  for (const Case& c : cases) {
    if (c.documentOpen != open) {
      if (c.documentOpen) {
        ASSERT_TRUE(DrvStartDoc(&surface, nullptr, 42));
      } else {
        DrvEndDoc(&surface, 0);
      }
      open = c.documentOpen;
    }
    // A mutable copy. An empty payload is passed as nullptr, so the minimum-input check sees
    // missing input.
    std::vector<uint8_t> payload = c.payload;
    const ULONG result = DrvEscape(&surface, c.code, static_cast<ULONG>(payload.size()),
                                   payload.empty() ? nullptr : payload.data(), 0, nullptr);
    EXPECT_EQ(result, c.result) << c.name;
    if (c.holds) EXPECT_TRUE(c.holds(*pdev)) << c.name;
  }
  // Closes a document the last cases left open before the device is disabled.
  if (open) DrvEndDoc(&surface, 0);
  DrvDisablePDEV(HandleOfPdev(pdev));
}

TEST_F(EscapeTest, OutputsAndRefusals) {
  PDEV* pdev = Enable();
  ASSERT_NE(pdev, nullptr);
  SURFOBJ surface{};
  surface.dhpdev = HandleOfPdev(pdev);

  // The copy count and the job id come back through the output.
  uint32_t copies = 0, in = 500;
  // A request for 500 copies comes back as 99 through the 4-byte output.
  EXPECT_EQ(DrvEscape(&surface, 17, 4, &in, 4, &copies), 1u);
  EXPECT_EQ(copies, 99u);
  ASSERT_TRUE(DrvStartDoc(&surface, nullptr, 42));
  uint32_t job = 0;
  EXPECT_EQ(DrvEscape(&surface, 11023, 0, nullptr, 3, &job), 0u) << "output too small";
  EXPECT_EQ(DrvEscape(&surface, 11023, 0, nullptr, 4, &job), 1u);
  // The id given to DrvStartDoc comes back.
  EXPECT_EQ(job, 42u);
  DrvEndDoc(&surface, 0);

  // A device that is not one: only the query answers.
  SURFOBJ stranger{};
  // dhpdev points at an unrelated integer. The query is answered before any device lookup, while
  // the copy count gets 0.
  stranger.dhpdev = reinterpret_cast<DHPDEV>(&copies);
  uint16_t query = 17;
  EXPECT_EQ(DrvEscape(&stranger, 8, 2, &query, 0, nullptr), 1u);
  EXPECT_EQ(DrvEscape(&stranger, 17, 4, &in, 0, nullptr), 0u);

  // A string that cannot be copied leaves the field empty, the old value already gone.
  const char first[] = "first";
  ASSERT_EQ(DrvEscape(&surface, 11030, sizeof first - 1, const_cast<char*>(first), 0, nullptr), 1u);
  vdplatform::Machine().faults.failAllocationAt = 1;
  // With the allocation failing, the escape returns 0 and the field stays empty, because
  // StoreString frees the old copy before allocating.
  EXPECT_EQ(DrvEscape(&surface, 11030, 3, const_cast<char*>("abc"), 0, nullptr), 0u);
  EXPECT_EQ(pdev->strings[ESC_STRING_INFO_DOCUMENT].pData, nullptr);

  // A length near the top of the range cannot wrap the stored size.
  EXPECT_EQ(DrvEscape(&surface, 11031, 0xFFFFFFFEu, const_cast<char*>("x"), 0, nullptr), 0u);

  // Drawing escapes: only the query about the query itself.
  uint16_t about = 8;
  // Succeeds only when the code asked about is the query itself and at least 2 bytes carry it.
  EXPECT_EQ(DrvDrawEscape(&surface, 8, nullptr, nullptr, 2, &about), 1u);
  about = 17;
  EXPECT_EQ(DrvDrawEscape(&surface, 8, nullptr, nullptr, 2, &about), 0u);
  // One byte cannot hold the code asked about.
  EXPECT_EQ(DrvDrawEscape(&surface, 8, nullptr, nullptr, 1, &about), 0u);
  // Drawing escapes other than the query are refused.
  EXPECT_EQ(DrvDrawEscape(&surface, 17, nullptr, nullptr, 2, &about), 0u);
  DrvDisablePDEV(HandleOfPdev(pdev));
}

}  // namespace
}  // namespace vdrender
