// The records the engine passes to a driver's drawing hooks: surfaces, clip regions, brushes,
// colour translations, strings of glyphs, fonts, paths and line attributes. Each has the
// natural C layout of its fields in the order Windows defines them; the engine's own state
// lives in larger records that begin with these (see the service headers).
#pragma once

#include "platform/engine/ddi_types.h"

typedef struct _SURFOBJ {
  DHSURF dhsurf;
  HSURF hsurf;
  DHPDEV dhpdev;
  HDEV hdev;
  SIZEL sizlBitmap;
  ULONG cjBits;
  PVOID pvBits;
  PVOID pvScan0;
  LONG lDelta;
  ULONG iUniq;
  ULONG iBitmapFormat;
  USHORT iType;
  USHORT fjBitmap;
} SURFOBJ, *PSURFOBJ;

typedef struct _CLIPOBJ {
  ULONG iUniq;
  RECTL rclBounds;
  BYTE iDComplexity;
  BYTE iFComplexity;
  BYTE iMode;
  BYTE fjOptions;
} CLIPOBJ, *PCLIPOBJ;

// CLIPOBJ iDComplexity, iFComplexity, iMode.
enum : BYTE {
  DC_TRIVIAL = 0,
  DC_RECT = 1,
  DC_COMPLEX = 3,
  FC_RECT = 1,
  FC_RECT4 = 2,
  FC_COMPLEX = 3,
  TC_RECTANGLES = 0,
  TC_PATHOBJ = 2,
};
// CLIPOBJ_cEnumStart: enumeration type and direction.
enum : ULONG {
  CT_RECTANGLES = 0,
  CD_RIGHTDOWN = 0,
  CD_LEFTDOWN = 1,
  CD_RIGHTUP = 2,
  CD_LEFTUP = 3,
  CD_ANY = 4,
};

// One batch of CLIPOBJ_bEnum: the count, then as many rectangles as the caller's buffer holds.
typedef struct _ENUMRECTS {
  ULONG c;
  RECTL arcl[1];
} ENUMRECTS;

typedef struct _BRUSHOBJ {
  ULONG iSolidColor;
  PVOID pvRbrush;
  FLONG flColorType;
} BRUSHOBJ, *PBRUSHOBJ;

// DrvRealizeBrush iHatch bit: the low 24 bits are an RGB colour to dither.
enum : ULONG { RB_DITHERCOLOR = 0x80000000u };

typedef struct _XLATEOBJ {
  ULONG iUniq;
  FLONG flXlate;
  USHORT iSrcType;
  USHORT iDstType;
  ULONG cEntries;
  ULONG* pulXlate;
} XLATEOBJ, *PXLATEOBJ;

// XLATEOBJ flXlate and XLATEOBJ_cGetPalette iPal.
enum : ULONG {
  XO_TRIVIAL = 0x01,
  XO_TABLE = 0x02,
  XO_TO_MONO = 0x04,
  XO_FROM_CMYK = 0x08,
  XO_SRCPALETTE = 1,
  XO_DESTPALETTE = 2,
  XO_DESTDCPALETTE = 3,
  XO_SRCBITFIELDS = 4,
  XO_DESTBITFIELDS = 5,
};

typedef struct _GLYPHBITS {
  POINTL ptlOrigin;
  SIZEL sizlBitmap;
  BYTE aj[1];
} GLYPHBITS;

struct _PATHOBJ;
typedef union _GLYPHDEF {
  GLYPHBITS* pgb;
  struct _PATHOBJ* ppo;
} GLYPHDEF;

typedef struct _GLYPHPOS {
  HGLYPH hg;
  GLYPHDEF* pgdf;
  POINTL ptl;
} GLYPHPOS, *PGLYPHPOS;

typedef struct _GLYPHDATA {
  GLYPHDEF gdf;
  HGLYPH hg;
  FIX fxD;
  FIX fxA;
  FIX fxAB;
  FIX fxInkTop;
  FIX fxInkBottom;
  RECTL rclInk;
  POINTQF ptqD;
} GLYPHDATA;

typedef struct _STROBJ {
  ULONG cGlyphs;
  FLONG flAccel;
  ULONG ulCharInc;
  RECTL rclBkGround;
  GLYPHPOS* pgp;
  LPWSTR pwszOrg;
} STROBJ, *PSTROBJ;

// STROBJ flAccel.
enum : FLONG {
  SO_FLAG_DEFAULT_PLACEMENT = 0x01,
  SO_HORIZONTAL = 0x02,
  SO_VERTICAL = 0x04,
  SO_REVERSED = 0x08,
  SO_ZERO_BEARINGS = 0x10,
  SO_CHAR_INC_EQUAL_BM_BASE = 0x20,
  SO_MAXEXT_EQUAL_BM_SIDE = 0x40,
};

typedef struct _FONTOBJ {
  ULONG iUniq;
  ULONG iFace;
  ULONG cxMax;
  FLONG flFontType;
  ULONG_PTR iTTUniq;
  ULONG_PTR iFile;
  SIZE sizLogResPpi;
  ULONG ulStyleSize;
  PVOID pvConsumer;
  PVOID pvProducer;
} FONTOBJ, *PFONTOBJ;

// FONTOBJ_cGetGlyphs iMode and FONTOBJ flFontType.
enum : ULONG {
  FO_GLYPHBITS = 1,
  FO_PATHOBJ = 2,
  FO_TYPE_RASTER = 0x1,
  FO_TYPE_DEVICE = 0x2,
  FO_TYPE_TRUETYPE = 0x4,
};

typedef struct _PATHOBJ {
  FLONG fl;
  ULONG cCurves;
} PATHOBJ, *PPATHOBJ;

// PATHOBJ fl.
enum : FLONG {
  PO_BEZIERS = 0x01,
  PO_ELLIPSE = 0x02,
  PO_ALL_INTEGERS = 0x04,
  PO_ENUM_AS_INTEGERS = 0x08,
};

typedef struct _PATHDATA {
  FLONG flags;
  ULONG count;
  POINTFIX* pptfx;
} PATHDATA, *PPATHDATA;

// PATHDATA flags.
enum : FLONG {
  PD_BEGINSUBPATH = 0x01,
  PD_ENDSUBPATH = 0x02,
  PD_RESETSTYLE = 0x04,
  PD_CLOSEFIGURE = 0x08,
  PD_BEZIERS = 0x10,
};

typedef struct _LINEATTRS {
  FLONG fl;
  ULONG iJoin;
  ULONG iEndCap;
  FLOAT_LONG elWidth;
  FLOATL eMiterLimit;
  ULONG cstyle;
  PFLOAT_LONG pstyle;
  FLOAT_LONG elStyleState;
} LINEATTRS, *PLINEATTRS;

// LINEATTRS fl, iJoin, iEndCap.
enum : ULONG {
  LA_GEOMETRIC = 0x01,
  LA_ALTERNATE = 0x02,
  LA_STARTGAP = 0x04,
  LA_STYLED = 0x08,
  JOIN_ROUND = 0,
  JOIN_BEVEL = 1,
  JOIN_MITER = 2,
  ENDCAP_ROUND = 0,
  ENDCAP_SQUARE = 1,
  ENDCAP_BUTT = 2,
};

// The world-to-device transform of a geometric line. The engine draws geometric widths in
// device units, so it carries nothing the drawing reads.
typedef struct _XFORMOBJ {
  ULONG ulReserved;
} XFORMOBJ, *PXFORMOBJ;

// Colour adjustment passed through the stretch calls; COLORONCOLOR ignores it.
typedef struct tagCOLORADJUSTMENT {
  WORD caSize;
  WORD caFlags;
  WORD caIlluminantIndex;
  WORD caRedGamma;
  WORD caGreenGamma;
  WORD caBlueGamma;
  WORD caReferenceBlack;
  WORD caReferenceWhite;
  SHORT caContrast;
  SHORT caBrightness;
  SHORT caColorfulness;
  SHORT caRedGreenTint;
} COLORADJUSTMENT, *PCOLORADJUSTMENT;
