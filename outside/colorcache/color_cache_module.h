// The colour-module cache VDRKCMSC as its callers see it: the parameter block the settings
// library fills for every colour transform, the density record of the colour sensor that
// shapes the tone curves, and the four exports with function-pointer types for binding them by
// name.
//
// CreateColorTransformCCMCache builds (or takes from its cache file) a colour transform image
// that the colour module VDRKCMSU accepts; CopyColorTransformHToM hands the image out (a first
// call without a buffer gives its size); DeleteColorTransform releases it. DCS_GetGammaResource2
// gives the four 256-entry tone curves (cyan, magenta, yellow, black) of the screens.
#pragma once

#include "platform/base/types.h"

// Flags of the parameter block.
enum : DWORD {
  CCP_SPECIAL_MEDIA = 0x01,       // special media: total ink capped lower
  CCP_SPECIAL_MEDIA_TONE = 0x02,  // special media: lighter mid-tones in the output curves
  CCP_MATTE = 0x04,               // matte finish: slightly deeper mid-tones
  CCP_COLOR_ADJUST = 0x08,        // match colours through the printer's profile (else plain device colour)
  CCP_BLACK_ONLY = 0x10,          // greys print with black toner alone; with CCP_MONOCHROME every colour
  CCP_MONOCHROME = 0x20,          // a monochrome job: the adjustments are brightness and contrast
  CCP_ALL_FLAGS = 0x3F,
};

// Rendering modes (the parameter block's dwMode and the fifth argument of the create call).
enum : DWORD {
  CCP_MODE_DIRECT = 0,             // the renderer draws objects into the page planes itself
  CCP_MODE_RASTER_MULTICOLOR = 5,  // raster operations for multicolour, on bands drawn by GDI
};

// Most bytes of user colour data a parameter block carries.
enum : DWORD { CCP_COLOR_DATA_MAX = 256 };

// The input channel count of the create call's fourth argument (RGB sources).
enum : DWORD { CCP_INPUT_CHANNELS = 3 };

typedef struct _COLORCACHEPARAMS {
  DWORD cbSize;              // sizeof(COLORCACHEPARAMS)
  DWORD dwResolutionX;       // 300 or 600
  DWORD dwResolutionY;       // 300, 600 or 1200
  DWORD dwOutputResolution;  // 600 or 1200
  DWORD dwFlags;             // CCP_* flags
  DWORD dwTonerLevel;        // percent of toner saved, 0 to 90 (0 = full toner)
  DWORD dwMode;              // CCP_MODE_*
  DWORD dwReserved;          // 0
  // The printer's CMYK output profile as a path on the machine; empty = the built-in profile.
  WCHAR szOutputProfile[MAX_PATH];
  // The user's colour data of the manual colour adjustment (a preset's or a named set's
  // record), passed on as the settings hold it: cbColorData bytes, 0 = none.
  DWORD cbColorData;
  BYTE ColorData[CCP_COLOR_DATA_MAX];
} COLORCACHEPARAMS, *PCOLORCACHEPARAMS;
static_assert(sizeof(COLORCACHEPARAMS) == 812);

// Adjustment ranges: brightness and contrast of a monochrome transform, and the two manual
// colour adjustments (lightness, saturation) of a colour transform.
enum : LONG {
  CCP_MONO_ADJUST_MIN = -128,
  CCP_MONO_ADJUST_MAX = 127,
  CCP_COLOR_ADJUST_MIN = -100,
  CCP_COLOR_ADJUST_MAX = 100,
};

// The colour sensor's density record (the 512-byte buffer the sensor DLL fills): for each
// toner, the optical density (in thousandths) of patchCount patches printed at evenly spaced
// levels 0, 255 / (n - 1), ..., 255, the first patch being bare paper.
enum : DWORD {
  DCS_DENSITY_SIZE = 512,
  DCS_MAX_PATCHES = 33,
};
typedef struct _DCSDENSITYDATA {
  DWORD cbSize;                        // DCS_DENSITY_SIZE
  DWORD dwPatchCount;                  // 2 to DCS_MAX_PATCHES
  WORD awDensity[4][DCS_MAX_PATCHES];  // cyan, magenta, yellow, black
  BYTE abReserved[DCS_DENSITY_SIZE - 8 - 4 * DCS_MAX_PATCHES * 2];
} DCSDENSITYDATA, *PDCSDENSITYDATA;
static_assert(sizeof(DCSDENSITYDATA) == DCS_DENSITY_SIZE);

// Bytes of tone curves DCS_GetGammaResource2 writes: cyan, magenta, yellow, black, 256 each.
enum : DWORD { DCS_GAMMA_RESOURCE_SIZE = 1024 };

// Builds the transform for the parameter block, or takes it from the cache file when that was
// written for the same parameters. NULL for a malformed block, an adjustment out of range, an
// input channel count other than 3, an unknown mode, or a profile that cannot be used.
typedef HANDLE(WINAPI* PFN_CreateColorTransformCCMCache)(const COLORCACHEPARAMS* pParams, LONG lAdjust1, LONG lAdjust2,
                                                         DWORD dwInputChannels, DWORD dwMode, LPCWSTR pszCacheFile);
// With pBuffer NULL: *pcbSize = the image size, TRUE. Otherwise copies the image when *pcbSize is
// large enough (TRUE) and sets *pcbSize to the image size either way.
typedef BOOL(WINAPI* PFN_CopyColorTransformHToM)(HANDLE hTransform, PVOID pBuffer, PDWORD pcbSize);
typedef BOOL(WINAPI* PFN_DeleteColorTransform)(HANDLE hTransform);
// Fills 1024 bytes of tone curves; FALSE (with the default curves written) when the density
// record is given but unusable, or nothing written when a pointer is missing.
typedef BOOL(WINAPI* PFN_DCS_GetGammaResource2)(const COLORCACHEPARAMS* pParams, const DCSDENSITYDATA* pDensity,
                                                PBYTE pCurves);
