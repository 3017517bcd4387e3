// DEVMODEW: the public settings record of a printer (220 bytes, the standard layout with
// UTF-16 strings), the field bits and the common values of its fields. A driver appends its
// private part after dmSize bytes; dmDriverExtra says how long that part is.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

// Counts of WCHARs, so each name field takes 64 bytes; with the four WORDs after dmDeviceName that
// puts dmFields at 72.
#define CCHDEVICENAME 32
#define CCHFORMNAME 32

// The positional fields share storage with the display fields, as the record's users expect
// to name them directly.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wnested-anon-types"
#endif
typedef struct _devicemodeW {
  WCHAR dmDeviceName[CCHDEVICENAME];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  // dmSize is the size of this public part, so a driver's private block of dmDriverExtra bytes
  // starts dmSize bytes into the record.
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  // Printer and display fields overlay the same 16 bytes: dmPosition covers dmOrientation through
  // dmPaperWidth, dmDisplayOrientation covers dmScale and dmCopies, and dmDisplayFixedOutput
  // covers dmDefaultSource and dmPrintQuality, so writing one set changes the other.
  union {
    __extension__ struct {
      SHORT dmOrientation;
      SHORT dmPaperSize;
      SHORT dmPaperLength;
      SHORT dmPaperWidth;
      SHORT dmScale;
      SHORT dmCopies;
      SHORT dmDefaultSource;
      SHORT dmPrintQuality;
    };
    __extension__ struct {
      POINTL dmPosition;
      DWORD dmDisplayOrientation;
      DWORD dmDisplayFixedOutput;
    };
  };
  SHORT dmColor;
  SHORT dmDuplex;
  SHORT dmYResolution;
  SHORT dmTTOption;
  SHORT dmCollate;
  WCHAR dmFormName[CCHFORMNAME];
  WORD dmLogPixels;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  // dmDisplayFlags and dmNup share one DWORD the same way.
  union {
    DWORD dmDisplayFlags;
    DWORD dmNup;
  };
  DWORD dmDisplayFrequency;
  DWORD dmICMMethod;
  DWORD dmICMIntent;
  DWORD dmMediaType;
  DWORD dmDitherType;
  DWORD dmReserved1;
  DWORD dmReserved2;
  DWORD dmPanningWidth;
  DWORD dmPanningHeight;
} DEVMODEW, *PDEVMODEW, *LPDEVMODEW;
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

// The asserts pin the layout: 76 plus the 16-byte union puts dmColor at 92, five SHORTs give 102,
// the 64-byte form name and dmLogPixels give 168, five DWORDs give 188, and eight more end at 220.
static_assert(sizeof(DEVMODEW) == 220);
static_assert(offsetof(DEVMODEW, dmFields) == 72);
static_assert(offsetof(DEVMODEW, dmColor) == 92);
static_assert(offsetof(DEVMODEW, dmFormName) == 102);
static_assert(offsetof(DEVMODEW, dmBitsPerPel) == 168);
static_assert(offsetof(DEVMODEW, dmICMMethod) == 188);

// dmFields bits.
enum : DWORD {
  // A set bit in dmFields marks the field of the same name as filled in.
  DM_ORIENTATION = 0x00000001,
  DM_PAPERSIZE = 0x00000002,
  DM_PAPERLENGTH = 0x00000004,
  DM_PAPERWIDTH = 0x00000008,
  DM_SCALE = 0x00000010,
  DM_POSITION = 0x00000020,
  DM_NUP = 0x00000040,
  DM_DISPLAYORIENTATION = 0x00000080,
  DM_COPIES = 0x00000100,
  DM_DEFAULTSOURCE = 0x00000200,
  DM_PRINTQUALITY = 0x00000400,
  DM_COLOR = 0x00000800,
  DM_DUPLEX = 0x00001000,
  DM_YRESOLUTION = 0x00002000,
  DM_TTOPTION = 0x00004000,
  DM_COLLATE = 0x00008000,
  DM_FORMNAME = 0x00010000,
  DM_LOGPIXELS = 0x00020000,
  DM_BITSPERPEL = 0x00040000,
  DM_PELSWIDTH = 0x00080000,
  DM_PELSHEIGHT = 0x00100000,
  DM_DISPLAYFLAGS = 0x00200000,
  DM_DISPLAYFREQUENCY = 0x00400000,
  DM_ICMMETHOD = 0x00800000,
  DM_ICMINTENT = 0x01000000,
  DM_MEDIATYPE = 0x02000000,
  DM_DITHERTYPE = 0x04000000,
  DM_PANNINGWIDTH = 0x08000000,
  DM_PANNINGHEIGHT = 0x10000000,
  DM_DISPLAYFIXEDOUTPUT = 0x20000000,
};

// Values of different fields share this one enum, so the same number recurs (DMORIENT_PORTRAIT,
// DMCOLOR_MONOCHROME and DMBIN_UPPER are all 1); a value has meaning only together with its field.
enum : SHORT {
  DMORIENT_PORTRAIT = 1,
  DMORIENT_LANDSCAPE = 2,
  DMCOLOR_MONOCHROME = 1,
  DMCOLOR_COLOR = 2,
  DMDUP_SIMPLEX = 1,
  DMDUP_VERTICAL = 2,
  DMDUP_HORIZONTAL = 3,
  DMTT_BITMAP = 1,
  DMTT_DOWNLOAD = 2,
  DMTT_SUBDEV = 3,
  DMTT_DOWNLOAD_OUTLINE = 4,
  DMCOLLATE_FALSE = 0,
  DMCOLLATE_TRUE = 1,
  // Negative dmPrintQuality values name a quality level; positive ones are a resolution in dots
  // per inch.
  DMRES_DRAFT = -1,
  DMRES_LOW = -2,
  DMRES_MEDIUM = -3,
  DMRES_HIGH = -4,
  DMBIN_UPPER = 1,
  DMBIN_ONLYONE = 1,
  DMBIN_LOWER = 2,
  DMBIN_MIDDLE = 3,
  DMBIN_MANUAL = 4,
  DMBIN_ENVELOPE = 5,
  DMBIN_ENVMANUAL = 6,
  DMBIN_AUTO = 7,
  DMBIN_TRACTOR = 8,
  DMBIN_SMALLFMT = 9,
  DMBIN_LARGEFMT = 10,
  DMBIN_LARGECAPACITY = 11,
  DMBIN_CASSETTE = 14,
  DMBIN_FORMSOURCE = 15,
  // DMBIN_USER and DMPAPER_USER mark where driver-defined values begin, at 256.
  DMBIN_USER = 256,
  DMPAPER_LETTER = 1,
  DMPAPER_LEGAL = 5,
  DMPAPER_EXECUTIVE = 7,
  DMPAPER_A3 = 8,
  DMPAPER_A4 = 9,
  DMPAPER_A5 = 11,
  DMPAPER_B4 = 12,
  DMPAPER_B5 = 13,
  DMPAPER_USER = 256,
};

enum : DWORD {
  DMICMMETHOD_NONE = 1,
  DMICMMETHOD_SYSTEM = 2,
  DMICMMETHOD_DRIVER = 3,
  DMICMMETHOD_DEVICE = 4,
  DMICMMETHOD_USER = 256,
  DMMEDIA_STANDARD = 1,
  DMMEDIA_TRANSPARENCY = 2,
  DMMEDIA_GLOSSY = 3,
  DMMEDIA_USER = 256,
  DMDITHER_NONE = 1,
  DMDITHER_COARSE = 2,
  DMDITHER_FINE = 3,
  DMDITHER_LINEART = 4,
  DMDITHER_GRAYSCALE = 10,
  DMDITHER_USER = 256,
  DMNUP_SYSTEM = 1,
  DMNUP_ONEUP = 2,
};

// DocumentProperties / DrvConvertDevMode modes.
enum : DWORD {
  // The DM_IN_* and DM_OUT_* names are aliases of the four bits, so DM_IN_BUFFER | DM_OUT_BUFFER
  // is 8 | 2 = 10.
  DM_UPDATE = 1,
  DM_COPY = 2,
  DM_PROMPT = 4,
  DM_MODIFY = 8,
  DM_IN_BUFFER = DM_MODIFY,
  DM_IN_PROMPT = DM_PROMPT,
  DM_OUT_BUFFER = DM_COPY,
  DM_OUT_DEFAULT = DM_UPDATE,
};
