// Scalar types, handles and constants of the graphics driver interface shared by the engine's
// objects and services: fixed-point coordinates, bitmap formats, surface types, ROP4 and mix
// values, the driver-owned handle kinds (DHPDEV, DHSURF) and the engine's (HDEV, HSURF).
#pragma once

#include "platform/base/types.h"

typedef ULONG FLONG;
typedef LONG FIX;  // 28.4 fixed point: 16 units per pixel
typedef ULONG HGLYPH;
typedef ULONG ROP4;
typedef ULONG MIX;
typedef ULONG IDENT;
typedef FLOAT FLOATL;
typedef LONG LDECI4;
typedef LONG_PTR (*PFN)();

VD_DECLARE_HANDLE(HSURF);
VD_DECLARE_HANDLE(DHSURF);
VD_DECLARE_HANDLE(DHPDEV);
VD_DECLARE_HANDLE(HDEV);

typedef union _FLOAT_LONG {
  FLOATL e;
  LONG l;
} FLOAT_LONG, *PFLOAT_LONG;

typedef struct _POINTFIX {
  FIX x;
  FIX y;
} POINTFIX, *PPOINTFIX;

typedef struct _RECTFX {
  FIX xLeft;
  FIX yTop;
  FIX xRight;
  FIX yBottom;
} RECTFX, *PRECTFX;

typedef struct _POINTQF {
  LARGE_INTEGER x;
  LARGE_INTEGER y;
} POINTQF, *PPOINTQF;

// A colour as the client side writes it: red in the low byte, then green, then blue.
typedef DWORD COLORREF;
constexpr COLORREF VdRgb(BYTE red, BYTE green, BYTE blue) {
  return static_cast<COLORREF>(red) | (static_cast<COLORREF>(green) << 8) | (static_cast<COLORREF>(blue) << 16);
}
#ifndef RGB
#define RGB(r, g, b) VdRgb(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b))
#define GetRValue(c) (static_cast<BYTE>((c)&0xFF))
#define GetGValue(c) (static_cast<BYTE>(((c) >> 8) & 0xFF))
#define GetBValue(c) (static_cast<BYTE>(((c) >> 16) & 0xFF))
#endif

// Bitmap formats (SURFOBJ iBitmapFormat).
enum : ULONG {
  BMF_1BPP = 1,
  BMF_4BPP = 2,
  BMF_8BPP = 3,
  BMF_16BPP = 4,
  BMF_24BPP = 5,
  BMF_32BPP = 6,
  BMF_4RLE = 7,
  BMF_8RLE = 8,
  BMF_JPEG = 9,
  BMF_PNG = 10,
};

// EngCreateBitmap flags and SURFOBJ fjBitmap bits.
enum : ULONG {
  BMF_TOPDOWN = 0x0001,
  BMF_NOZEROINIT = 0x0002,
  BMF_DONTCACHE = 0x0004,
  BMF_USERMEM = 0x0008,
  BMF_KMSPACE = 0x0010,
};

// Surface types (SURFOBJ iType).
enum : USHORT {
  STYPE_BITMAP = 0,
  STYPE_DEVICE = 1,
  STYPE_DEVBITMAP = 3,
};

// Stretch modes.
enum : ULONG {
  BLACKONWHITE = 1,
  WHITEONBLACK = 2,
  COLORONCOLOR = 3,
  HALFTONE = 4,
};

// Binary raster operations (the two bytes of a MIX).
enum : ULONG {
  R2_BLACK = 1,
  R2_NOTMERGEPEN = 2,
  R2_MASKNOTPEN = 3,
  R2_NOTCOPYPEN = 4,
  R2_MASKPENNOT = 5,
  R2_NOT = 6,
  R2_XORPEN = 7,
  R2_NOTMASKPEN = 8,
  R2_MASKPEN = 9,
  R2_NOTXORPEN = 10,
  R2_NOP = 11,
  R2_MERGENOTPEN = 12,
  R2_COPYPEN = 13,
  R2_MERGEPENNOT = 14,
  R2_MERGEPEN = 15,
  R2_WHITE = 16,
};

// Ternary raster operations used by name.
enum : ULONG {
  ROP3_BLACKNESS = 0x00,
  ROP3_NOTSRCERASE = 0x11,
  ROP3_NOTSRCCOPY = 0x33,
  ROP3_SRCERASE = 0x44,
  ROP3_DSTINVERT = 0x55,
  ROP3_PATINVERT = 0x5A,
  ROP3_SRCINVERT = 0x66,
  ROP3_SRCAND = 0x88,
  ROP3_MERGEPAINT = 0xBB,
  ROP3_NOP = 0xAA,
  ROP3_MERGECOPY = 0xC0,
  ROP3_SRCCOPY = 0xCC,
  ROP3_SRCPAINT = 0xEE,
  ROP3_PATCOPY = 0xF0,
  ROP3_PATPAINT = 0xFB,
  ROP3_WHITENESS = 0xFF,
};

// Fill modes of EngFillPath (flOptions).
enum : FLONG {
  FP_ALTERNATEMODE = 1,
  FP_WINDINGMODE = 2,
};
