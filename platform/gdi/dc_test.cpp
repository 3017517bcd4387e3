// Device contexts and objects: handle checks, selection rules, deletion of selected objects,
// the state calls, SaveDC/RestoreDC, GetDeviceCaps, GetObjectW.
#include "platform/gdi/dc.h"

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_test_support.h"
#include "testing/driver_fixture.h"

namespace {

using vdtesting::Canvas;

class GdiDc : public vdtesting::PlatformTest {};

// Once a DC is deleted, every call on its handle fails with that call's own error value: FALSE, 0,
// CLR_INVALID or NULL.
TEST_F(GdiDc, DeletedDcHandleFailsEverywhere) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_MEMDC));
  ASSERT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_EQ(SetROP2(dc, R2_XORPEN), 0);
  EXPECT_EQ(SetTextColor(dc, 0x123456), CLR_INVALID);
  EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), nullptr);
  EXPECT_FALSE(PatBlt(dc, 0, 0, 1, 1, BLACKNESS));
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 0);
  EXPECT_EQ(CreateCompatibleDC(dc), nullptr);
  // A new DC may reuse the slot; the old handle still fails.
  HDC next = CreateCompatibleDC(nullptr);
  ASSERT_NE(next, nullptr);
  // Even if the new DC takes the freed slot, its handle value differs from the retired one, so the
  // stale handle cannot reach the new DC.
  EXPECT_NE(next, dc);
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_TRUE(DeleteDC(next));
}

TEST_F(GdiDc, ForeignAndWrongKindHandlesAreRefused) {
  HDC dc = CreateCompatibleDC(nullptr);
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  int local = 0;
  // The address of a stack variable was never issued as a handle, so SelectObject and DeleteObject
  // both reject it.
  EXPECT_EQ(SelectObject(dc, reinterpret_cast<HGDIOBJ>(&local)), nullptr);
  EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(&local)));
  EXPECT_EQ(SetBkMode(reinterpret_cast<HDC>(pen), TRANSPARENT), 0);  // a pen is not a DC
  EXPECT_FALSE(DeleteObject(dc));                                    // nor is a DC an object to DeleteObject
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_EQ(GetObjectType(pen), 0u);
  DeleteDC(dc);
}

TEST_F(GdiDc, SelectObjectReturnsThePreviousObjectOfItsKind) {
  HDC dc = CreateCompatibleDC(nullptr);
  HPEN pen = CreatePen(PS_DASH, 1, RGB(1, 2, 3));
  HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
  LOGFONTW lf{};
  lf.lfHeight = -12;
  HFONT font = CreateFontIndirectW(&lf);
  // Each SelectObject returns what it replaced, which shows the defaults of a new DC: BLACK_PEN,
  // WHITE_BRUSH and SYSTEM_FONT.
  EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(dc, font), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
  EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_PEN)), pen);
  EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_BRUSH)), brush);
  EXPECT_EQ(SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT)), font);
  // None of the three objects is selected by now, so each DeleteObject must succeed at once.
  for (HGDIOBJ object : {static_cast<HGDIOBJ>(pen), static_cast<HGDIOBJ>(brush), static_cast<HGDIOBJ>(font)}) {
    EXPECT_TRUE(DeleteObject(object));
  }
  DeleteDC(dc);
}

TEST_F(GdiDc, DeletingASelectedObject) {
  HDC dc = CreateCompatibleDC(nullptr);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
  SelectObject(dc, pen);
  HGDIOBJ firstBitmap = SelectObject(dc, bitmap);
  ASSERT_NE(firstBitmap, nullptr);
  // A selected bitmap cannot go; a selected pen goes when the DC lets go of it.
  EXPECT_FALSE(DeleteObject(bitmap));
  // DeleteObject reports success on a selected pen, but the pen stays alive until the DC stops
  // using it.
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));  // still drawn with
  EXPECT_TRUE(MoveToEx(dc, 0, 1, nullptr));
  EXPECT_TRUE(LineTo(dc, 4, 1));
  // Deselecting the pen here completes the deferred deletion, so its handle stops resolving.
  SelectObject(dc, GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetObjectType(pen), 0u);
  // Stock objects survive DeleteObject.
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), static_cast<DWORD>(OBJ_PEN));
  // Putting the DC's first bitmap back frees `bitmap`, which can then be deleted.
  SelectObject(dc, firstBitmap);
  EXPECT_TRUE(DeleteObject(bitmap));
  DeleteDC(dc);
}

TEST_F(GdiDc, ABitmapIsSelectedIntoOneDcAtATime) {
  HDC first = CreateCompatibleDC(nullptr);
  HDC second = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(2, 2, 1, 1, nullptr);
  HGDIOBJ original = SelectObject(first, bitmap);
  ASSERT_NE(original, nullptr);
  // The bitmap is already selected into `first`, so selecting it into `second` fails with NULL.
  EXPECT_EQ(SelectObject(second, bitmap), nullptr);
  DeleteDC(first);  // releases the bitmap
  EXPECT_NE(SelectObject(second, bitmap), nullptr);
  DeleteDC(second);
  EXPECT_TRUE(DeleteObject(bitmap));
}

TEST_F(GdiDc, StateCallsReturnThePreviousValue) {
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SetROP2(dc, R2_XORPEN), static_cast<int>(R2_COPYPEN));
  EXPECT_EQ(GetROP2(dc), static_cast<int>(R2_XORPEN));
  // R2 mixes start at 1, so 0 is rejected with a result of 0 and the current mix is kept.
  EXPECT_EQ(SetROP2(dc, 0), 0);  // out of range: refused, unchanged
  EXPECT_EQ(GetROP2(dc), static_cast<int>(R2_XORPEN));
  EXPECT_EQ(SetTextColor(dc, RGB(1, 2, 3)), RGB(0, 0, 0));
  EXPECT_EQ(SetBkColor(dc, RGB(4, 5, 6)), RGB(255, 255, 255));
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  EXPECT_EQ(SetBkMode(dc, 7), 0);
  EXPECT_EQ(SetTextAlign(dc, TA_BASELINE | TA_CENTER), static_cast<UINT>(TA_TOP | TA_LEFT));
  EXPECT_EQ(SetPolyFillMode(dc, WINDING), ALTERNATE);
  POINT previous{};
  EXPECT_TRUE(SetViewportOrgEx(dc, 5, 6, &previous));
  EXPECT_EQ(previous.x, 0);
  // The second call reports the origin set by the first, which was (5, 6).
  EXPECT_TRUE(SetViewportOrgEx(dc, 0, 0, &previous));
  EXPECT_EQ(previous.y, 6);
  DeleteDC(dc);
}

TEST_F(GdiDc, RestoreDcBringsBackObjectsAndState) {
  HDC dc = CreateCompatibleDC(nullptr);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  SelectObject(dc, pen);
  SetTextColor(dc, RGB(9, 9, 9));
  // The clip is narrowed to the 1x1 rectangle before SaveDC, so the saved state holds that clip.
  IntersectClipRect(dc, 0, 0, 1, 1);
  const int level = SaveDC(dc);
  EXPECT_EQ(level, 1);
  SelectObject(dc, GetStockObject(WHITE_PEN));
  // The saved state still refers to the pen, so the pen survives this delete.
  DeleteObject(pen);  // still held by the saved state
  EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));
  SetTextColor(dc, RGB(1, 1, 1));
  SelectClipRgn(dc, nullptr);
  EXPECT_EQ(SaveDC(dc), 2);
  // Only levels 1 and 2 exist, so asking for level 3 fails.
  EXPECT_FALSE(RestoreDC(dc, 3));
  // Restoring level 1 also drops level 2, which leaves no saved states.
  EXPECT_TRUE(RestoreDC(dc, level));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
  EXPECT_EQ(GetTextColor(dc), RGB(9, 9, 9));
  RECT box{};
  // The restored clip is the 1x1 rectangle again, so the clip box is a simple region with right
  // edge 1.
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 1);
  EXPECT_FALSE(RestoreDC(dc, -1));  // nothing left to restore
  // This deselects the pen that was brought back by the restore, which lets its deferred deletion
  // finish.
  SelectObject(dc, GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetObjectType(pen), 0u);
  DeleteDC(dc);
}

// NUMCOLORS is -1 for depths above 8 bits per pixel, and PHYSICALWIDTH is 0 because the device is
// not a printer.
TEST_F(GdiDc, DeviceCapsOfTheDefaultDeviceAndOfACompatibleDc) {
  HDC screen = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(screen, TECHNOLOGY), static_cast<int>(DT_RASDISPLAY));
  EXPECT_EQ(GetDeviceCaps(screen, NUMCOLORS), -1);
  EXPECT_EQ(GetDeviceCaps(screen, PHYSICALWIDTH), 0);
  EXPECT_NE(GetDeviceCaps(screen, RASTERCAPS) & RC_STRETCHDIB, 0);
  HDC memory = CreateCompatibleDC(screen);
  EXPECT_EQ(GetDeviceCaps(memory, HORZRES), GetDeviceCaps(screen, HORZRES));
  DeleteDC(memory);
  DeleteDC(screen);
}

TEST_F(GdiDc, CompatibleBitmapTakesTheFormatOfTheSelectedBitmap) {
  HDC dc = CreateCompatibleDC(nullptr);
  // The first bitmap of a memory DC is 1x1 monochrome.
  HBITMAP mono = CreateCompatibleBitmap(dc, 8, 8);
  BITMAP bm{};
  ASSERT_EQ(GetObjectW(mono, sizeof(bm), &bm), static_cast<int>(sizeof(bm)));
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HBITMAP colour = CreateBitmap(1, 1, 1, 24, nullptr);
  HGDIOBJ old = SelectObject(dc, colour);
  HBITMAP made = CreateCompatibleBitmap(dc, 3, 2);
  ASSERT_EQ(GetObjectW(made, sizeof(bm), &bm), static_cast<int>(sizeof(bm)));
  EXPECT_EQ(bm.bmBitsPixel, 24);
  EXPECT_EQ(bm.bmWidth, 3);
  EXPECT_EQ(bm.bmHeight, 2);
  // A 3-pixel row at 24 bits is 9 bytes, which is padded up to the next multiple of 2 bytes,
  // giving 10.
  EXPECT_EQ(bm.bmWidthBytes, 10);  // rows padded to 16 bits
  // A zero width makes the call fail with NULL.
  EXPECT_EQ(CreateCompatibleBitmap(dc, 0, 5), nullptr);
  SelectObject(dc, old);
  for (HBITMAP b : {mono, colour, made}) DeleteObject(b);
  DeleteDC(dc);
}

TEST_F(GdiDc, GetObjectDescribesEachKind) {
  HPEN pen = CreatePen(PS_DOT, 0, RGB(1, 2, 3));
  LOGPEN lp{};
  // With a size of 0 and no buffer, GetObjectW returns the size a LOGPEN needs.
  EXPECT_EQ(GetObjectW(pen, 0, nullptr), static_cast<int>(sizeof(LOGPEN)));
  ASSERT_EQ(GetObjectW(pen, sizeof(lp), &lp), static_cast<int>(sizeof(lp)));
  EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DOT));
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(7, 8, 9));
  LOGBRUSH lb{};
  ASSERT_EQ(GetObjectW(hatch, sizeof(lb), &lb), static_cast<int>(sizeof(lb)));
  EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_HATCHED));
  EXPECT_EQ(lb.lbHatch, static_cast<ULONG_PTR>(HS_CROSS));
  LOGFONTW in{};
  in.lfHeight = -20;
  in.lfEscapement = 450;
  in.lfFaceName[0] = u'X';
  HFONT font = CreateFontIndirectW(&in);
  LOGFONTW out{};
  ASSERT_EQ(GetObjectW(font, sizeof(out), &out), static_cast<int>(sizeof(out)));
  EXPECT_EQ(out.lfEscapement, 450);
  EXPECT_EQ(out.lfFaceName[0], u'X');
  BITMAPINFO info{};
  // A height of -3 makes the section top-down: 5 pixels wide and 3 rows.
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 5, -3, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bits, nullptr);
  DIBSECTION ds{};
  ASSERT_EQ(GetObjectW(section, sizeof(ds), &ds), static_cast<int>(sizeof(ds)));
  EXPECT_EQ(ds.dsBm.bmBits, bits);
  // Each row is 5 × 32 bits = 20 bytes, and 3 rows make 60 bytes.
  EXPECT_EQ(ds.dsBmih.biSizeImage, 60u);
  EXPECT_EQ(GetObjectW(section, 2, &ds), 2);  // cut to the caller's room
  for (HGDIOBJ object : {static_cast<HGDIOBJ>(pen), static_cast<HGDIOBJ>(hatch), static_cast<HGDIOBJ>(font),
                         static_cast<HGDIOBJ>(section)}) {
    DeleteObject(object);
  }
  // After the pen is deleted its handle no longer resolves, so GetObjectW returns 0.
  EXPECT_EQ(GetObjectW(pen, sizeof(lp), &lp), 0);
}

}  // namespace
