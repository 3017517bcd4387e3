// What a graphics driver and the engine exchange when a device is set up: the hook table
// (DRVENABLEDATA, DRVFN and the INDEX_ numbers), the device capabilities (GDIINFO, COLORINFO,
// DEVINFO with its LOGFONTW members), the surface hook flags and the signatures of the hooks
// the engine calls.
#pragma once

#include "platform/engine/ddi_objects.h"

// One hook of a driver's table: iFunc is one of the INDEX_ numbers below and pfn is the function
// for it. DriverFunction scans the copied table from front to back and returns the first entry
// whose iFunc equals the requested index, so entries may come in any order and a later duplicate
// index is never reached.
typedef struct _DRVFN {
  ULONG iFunc;
  PFN pfn;
} DRVFN, *PDRVFN;

typedef struct tagDRVENABLEDATA {
  ULONG iDriverVersion;
  // The number of DRVFN entries at pdrvfn. CreateEngineDevice copies exactly c entries from there,
  // so c must not exceed the array. A null pdrvfn gives a device with no hooks, whatever c says.
  ULONG c;
  DRVFN* pdrvfn;
} DRVENABLEDATA, *PDRVENABLEDATA;

// Interface version values, for DRVENABLEDATA iDriverVersion and DrvEnableDriver's iEngineVersion.
enum : ULONG {
  DDI_DRIVER_VERSION_NT4 = 0x00020000,
  DDI_DRIVER_VERSION_NT5 = 0x00030000,
  DRVQUERY_USERMODE = 1,
};

// Hook table indexes (DRVFN iFunc).
enum : ULONG {
  // Only the hooks named here have indexes, and the numbering has gaps (5, 6 and 9 to 11 are
  // unnamed). Lookup compares iFunc for equality, so a driver entry with any other number is still
  // copied into the table, but no name here reaches it.
  INDEX_DrvEnablePDEV = 0,
  INDEX_DrvCompletePDEV = 1,
  INDEX_DrvDisablePDEV = 2,
  INDEX_DrvEnableSurface = 3,
  INDEX_DrvDisableSurface = 4,
  INDEX_DrvResetPDEV = 7,
  INDEX_DrvDisableDriver = 8,
  INDEX_DrvRealizeBrush = 12,
  INDEX_DrvDitherColor = 13,
  INDEX_DrvStrokePath = 14,
  INDEX_DrvFillPath = 15,
  INDEX_DrvStrokeAndFillPath = 16,
  INDEX_DrvPaint = 17,
  INDEX_DrvBitBlt = 18,
  INDEX_DrvCopyBits = 19,
  INDEX_DrvStretchBlt = 20,
  INDEX_DrvTextOut = 23,
  INDEX_DrvEscape = 24,
  INDEX_DrvDrawEscape = 25,
  INDEX_DrvSendPage = 32,
  INDEX_DrvStartPage = 33,
  INDEX_DrvEndDoc = 34,
  INDEX_DrvStartDoc = 35,
  INDEX_DrvStartBanding = 57,
  INDEX_DrvNextBand = 58,
  INDEX_DrvStretchBltROP = 69,
  // INDEX_LAST is not a hook; it lies above every index named here.
  INDEX_LAST = 89,
};

// EngAssociateSurface flHooks: the drawing calls the driver takes over on that surface.
enum : FLONG {
  // Single-bit flags, combined with bitwise OR into one flHooks word.
  HOOK_BITBLT = 0x00000001,
  HOOK_STRETCHBLT = 0x00000002,
  HOOK_PLGBLT = 0x00000004,
  HOOK_TEXTOUT = 0x00000008,
  HOOK_PAINT = 0x00000010,
  HOOK_STROKEPATH = 0x00000020,
  HOOK_FILLPATH = 0x00000040,
  HOOK_STROKEANDFILLPATH = 0x00000080,
  HOOK_LINETO = 0x00000100,
  HOOK_COPYBITS = 0x00000400,
  HOOK_STRETCHBLTROP = 0x00002000,
};

// DEVINFO flGraphicsCaps.
enum : FLONG {
  // Bits of DEVINFO flGraphicsCaps, combined with OR by the driver to report which drawing
  // features it handles.
  GCAPS_BEZIERS = 0x00000001,
  GCAPS_GEOMETRICWIDE = 0x00000002,
  GCAPS_ALTERNATEFILL = 0x00000004,
  GCAPS_WINDINGFILL = 0x00000008,
  GCAPS_HALFTONE = 0x00000010,
  GCAPS_COLOR_DITHER = 0x00000020,
  GCAPS_OPAQUERECT = 0x00000100,
  GCAPS_MONO_DITHER = 0x00000400,
  GCAPS_DONTJOURNAL = 0x00002000,
  GCAPS_DITHERONREALIZE = 0x00200000,
};

// GDIINFO values the drivers fill in.
enum : ULONG {
  // These constants belong to different GDIINFO fields that only share one enum:
  // GDI_DRIVER_VERSION goes in ulVersion, DT_ in ulTechnology, PRIMARY_ORDER_ABC in
  // ulPrimaryOrder, HT_PATSIZE_ in ulHTPatternSize, HT_FORMAT_ in ulHTOutputFormat and HT_FLAG_
  // bits in flHTFlags. Values repeat (0 is both DT_PLOTTER and PRIMARY_ORDER_ABC), so compare each
  // field only with its own names.
  GDI_DRIVER_VERSION = 0x4000,
  DT_PLOTTER = 0,
  DT_RASDISPLAY = 1,
  DT_RASPRINTER = 2,
  PRIMARY_ORDER_ABC = 0,
  HT_PATSIZE_6x6_M = 5,
  HT_FORMAT_24BPP = 6,
  HT_FLAG_HAS_BLACK_DYE = 0x00000002,
};

// DrvDitherColor results and modes.
enum : ULONG {
  // DCR_ values are what DrvDitherColor returns, and DM_ values are its iMode argument. They
  // overlap numerically (DCR_SOLID and DM_DEFAULT are both 0), so they must not be mixed.
  DCR_SOLID = 0,
  DCR_DRIVER = 1,
  DCR_HALFTONE = 2,
  DM_DEFAULT = 0,
  DM_MONOCHROME = 1,
};

// One chromaticity point as three LDECI4 (LONG) values: the x and y coordinates and the luminance
// Y.
typedef struct _CIECHROMA {
  LDECI4 x;
  LDECI4 y;
  LDECI4 Y;
} CIECHROMA;

// Device colour description carried in GDIINFO as ciDevice. It holds the primaries, the
// secondaries and the white point, then per-channel gammas, then for each dye how much of the
// other two dyes it contains.
typedef struct _COLORINFO {
  CIECHROMA Red;
  CIECHROMA Green;
  CIECHROMA Blue;
  CIECHROMA Cyan;
  CIECHROMA Magenta;
  CIECHROMA Yellow;
  CIECHROMA AlignmentWhite;
  LDECI4 RedGamma;
  LDECI4 GreenGamma;
  LDECI4 BlueGamma;
  LDECI4 MagentaInCyanDye;
  LDECI4 YellowInCyanDye;
  LDECI4 CyanInMagentaDye;
  LDECI4 YellowInMagentaDye;
  LDECI4 CyanInYellowDye;
  LDECI4 MagentaInYellowDye;
} COLORINFO, *PCOLORINFO;

// A driver's device capabilities. DrvEnablePDEV receives this buffer as ULONG* pdevcaps with its
// size in cjCaps, so the field order and sizes here are the layout the driver writes into. Moving,
// resizing or inserting a field shifts everything after it.
typedef struct _GDIINFO {
  ULONG ulVersion;
  ULONG ulTechnology;
  ULONG ulHorzSize;
  ULONG ulVertSize;
  ULONG ulHorzRes;
  ULONG ulVertRes;
  ULONG cBitsPixel;
  ULONG cPlanes;
  ULONG ulNumColors;
  ULONG flRaster;
  ULONG ulLogPixelsX;
  ULONG ulLogPixelsY;
  ULONG flTextCaps;
  ULONG ulDACRed;
  ULONG ulDACGreen;
  ULONG ulDACBlue;
  ULONG ulAspectX;
  ULONG ulAspectY;
  ULONG ulAspectXY;
  LONG xStyleStep;
  LONG yStyleStep;
  LONG denStyleStep;
  POINTL ptlPhysOffset;
  SIZEL szlPhysSize;
  ULONG ulNumPalReg;
  COLORINFO ciDevice;
  ULONG ulDevicePelsDPI;
  ULONG ulPrimaryOrder;
  ULONG ulHTPatternSize;
  ULONG ulHTOutputFormat;
  ULONG flHTFlags;
  ULONG ulVRefresh;
  ULONG ulBltAlignment;
  ULONG ulPanningHorzRes;
  ULONG ulPanningVertRes;
  ULONG xPanningAlignment;
  ULONG yPanningAlignment;
  ULONG cxHTPat;
  ULONG cyHTPat;
  // These three pointers make the struct's size, and the offsets of the fields after them, depend
  // on the pointer size of the build.
  LPBYTE pHTPatA;
  LPBYTE pHTPatB;
  LPBYTE pHTPatC;
  ULONG flShadeBlend;
  ULONG ulPhysicalPixelCharacteristics;
  ULONG ulPhysicalPixelGamma;
} GDIINFO, *PGDIINFO;

// Face names are held in a fixed array of LF_FACESIZE wide characters. This keeps LOGFONTW a
// fixed-size value that DEVINFO can embed three times.
#define LF_FACESIZE 32
typedef struct tagLOGFONTW {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  WCHAR lfFaceName[LF_FACESIZE];
} LOGFONTW, *PLOGFONTW, *LPLOGFONTW;

// Values for LOGFONTW lfCharSet.
enum : BYTE {
  ANSI_CHARSET = 0,
  DEFAULT_CHARSET = 1,
  SYMBOL_CHARSET = 2,
  SHIFTJIS_CHARSET = 128,
};

// Filled by DrvEnablePDEV through pdi, whose byte size it receives in cjDevInfo. The three fonts
// are held by value, not by reference.
typedef struct tagDEVINFO {
  // The GCAPS_ bits above go here, not in flGraphicsCaps2.
  FLONG flGraphicsCaps;
  LOGFONTW lfDefaultFont;
  LOGFONTW lfAnsiVarFont;
  LOGFONTW lfAnsiFixFont;
  ULONG cFonts;
  ULONG iDitherFormat;
  USHORT cxDither;
  USHORT cyDither;
  HPALETTE hpalDefault;
  FLONG flGraphicsCaps2;
} DEVINFO, *PDEVINFO;

// The hooks, as the engine calls them through the table a driver returns.
typedef BOOL (*PFN_DrvEnableDriver)(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded);
// Each typedef below must match the driver's function exactly. DriverHook reinterpret_casts the
// stored PFN to it, and calling through a mismatched signature is undefined behaviour.
typedef void (*PFN_DrvDisableDriver)();
// cjCaps and cjDevInfo are the byte sizes of the pdevcaps and pdi buffers. The returned DHPDEV is
// the driver's own device handle, which the later hooks receive as dhpdev.
typedef DHPDEV (*PFN_DrvEnablePDEV)(struct _devicemodeW* pdm, LPWSTR pwszLogAddress, ULONG cPat, HSURF* phsurfPatterns,
                                    ULONG cjCaps, ULONG* pdevcaps, ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev,
                                    LPWSTR pwszDeviceName, HANDLE hDriver);
typedef void (*PFN_DrvCompletePDEV)(DHPDEV dhpdev, HDEV hdev);
typedef BOOL (*PFN_DrvResetPDEV)(DHPDEV dhpdevOld, DHPDEV dhpdevNew);
typedef void (*PFN_DrvDisablePDEV)(DHPDEV dhpdev);
typedef HSURF (*PFN_DrvEnableSurface)(DHPDEV dhpdev);
typedef void (*PFN_DrvDisableSurface)(DHPDEV dhpdev);
// Returns one of the DCR_ values; iMode takes a DM_ value.
typedef ULONG (*PFN_DrvDitherColor)(DHPDEV dhpdev, ULONG iMode, ULONG rgb, ULONG* pul);
typedef BOOL (*PFN_DrvStartPage)(SURFOBJ* pso);
typedef BOOL (*PFN_DrvStartDoc)(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId);
typedef BOOL (*PFN_DrvSendPage)(SURFOBJ* pso);
typedef BOOL (*PFN_DrvEndDoc)(SURFOBJ* pso, FLONG fl);
typedef BOOL (*PFN_DrvStartBanding)(SURFOBJ* pso, POINTL* pptl);
typedef BOOL (*PFN_DrvNextBand)(SURFOBJ* pso, POINTL* pptl);
typedef BOOL (*PFN_DrvBitBlt)(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                              RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
                              ROP4 rop4);
typedef BOOL (*PFN_DrvStretchBlt)(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                  COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                                  POINTL* pptlMask, ULONG iMode);
// The DrvStretchBlt parameters followed by a brush and a ROP4. A driver hooking HOOK_STRETCHBLTROP
// therefore gets the pattern and raster operation that plain DrvStretchBlt lacks.
typedef BOOL (*PFN_DrvStretchBltROP)(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                     COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                                     POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, ROP4 rop4);
// iHatch may carry RB_DITHERCOLOR in its top bit, with an RGB colour to dither in the low 24 bits.
typedef BOOL (*PFN_DrvRealizeBrush)(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ* psoMask,
                                    XLATEOBJ* pxlo, ULONG iHatch);
typedef BOOL (*PFN_DrvCopyBits)(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                                POINTL* pptlSrc);
typedef BOOL (*PFN_DrvStrokePath)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                                  POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix);
typedef BOOL (*PFN_DrvFillPath)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                                FLONG flOptions);
typedef BOOL (*PFN_DrvStrokeAndFillPath)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                                         LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                                         FLONG flOptions);
typedef BOOL (*PFN_DrvTextOut)(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                               RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);
// cjIn and cjOut are the byte sizes of pvIn and pvOut. The ULONG result is the escape's own return
// value, not a BOOL.
typedef ULONG (*PFN_DrvEscape)(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut);
typedef ULONG (*PFN_DrvDrawEscape)(SURFOBJ* pso, ULONG iEsc, CLIPOBJ* pco, RECTL* prcl, ULONG cjIn, PVOID pvIn);
typedef BOOL (*PFN_DrvPaint)(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix);
