// The renderer's per-device record: one PDEV per device context, created by DrvEnablePDEV and
// handed back by the engine as the DHPDEV of every hook. It holds the working DEVMODE, the page
// and raster geometry, the buffers, the module bindings and the data the escapes deliver. Every
// hook checks a pointer with PdevFromHandle before reading through it: the pointer must be in the
// table of live PDEVs, and both signature words must be intact.
//
// Groups other branches fill are marked; add fields there, not in another group.
#pragma once

#include <cstddef>
#include <cstdint>

#include "color/include/color_module.h"
#include "core/devmode.h"
#include "core/model_record.h"
#include "outside/jbig/jbig_module.h"
#include "platform/engine/ddi_driver.h"
#include "platform/engine/ddi_objects.h"
#include "render/band_walk.h"

namespace vdrender {

// The signature word, written twice into every PDEV.
inline constexpr DWORD kPdevMagic = 0x5A564444;

// dwState bits.
enum : DWORD {
  PDEV_STATE_DOC_OPEN = 0x01,           // a document is open (DrvStartDoc)
  PDEV_STATE_OUTPUT_ERROR = 0x02,       // WritePrinter failed; later pages are refused
  PDEV_STATE_HEADER_SENT = 0x04,        // job header sent; a trailer is owed at DrvEndDoc
  PDEV_STATE_CONTINUED = 0x08,          // continues a document of an earlier PDEV
  PDEV_STATE_BANDING = 0x10,            // GDI banding bitmap enabled
  PDEV_STATE_HEADER_PENDING = 0x20,     // job header still to be sent
  PDEV_STATE_IMAGE_OPTION = 0x80,       // set and cleared by escapes 10000 and 10001
  PDEV_STATE_SHARED_PLANES = 0x100,     // planes shared with a successor; not freed here
  PDEV_STATE_SETTINGS_CHANGED = 0x1000  // the next page header re-sends the job settings
};

// dwNupState bits.
enum : DWORD {
  NUP_ACTIVE = 0x1,           // more than one logical page per sheet side
  NUP_UNEVEN_GRID = 0x2,      // columns differ from rows
  NUP_LANDSCAPE_SHEET = 0x4,  // the sheet is in landscape
};

// dwDuplexSide values.
enum : DWORD {
  DUPLEX_SIDE_FRONT = 0x10000,
  DUPLEX_SIDE_BACK = 0x20000,
};

// Planes in the order the printer takes them.
enum : int { PLANE_CYAN = 0, PLANE_MAGENTA = 1, PLANE_YELLOW = 2, PLANE_BLACK = 3, PLANE_COUNT = 4 };

inline constexpr LONG kBlockLines = 256;         // raster lines per block
inline constexpr size_t kDefaultFontChars = 33;  // with terminator
inline constexpr size_t kModuleNameChars = 32;   // with terminator
inline constexpr size_t kToneCurveBytes = 1024;  // four 256-entry curves
inline constexpr size_t kOutputBufferBytes = 4096;

// One raster block of one plane, filled line by line and sent when full.
struct PlaneBlock {
  BYTE* pBase;   // (cBlockLines + 1) x cbRasterLine bytes
  BYTE* pWrite;  // next line to fill
  DWORD cbData;  // bytes filled
};

// A built-in source of the device dither pattern: a tone curve and a square threshold matrix.
struct DitherSource {
  SHORT width;
  SHORT height;
  BYTE curve[256];
  const BYTE* thresholds;  // width x height, row-major, values 1..255
};

// A string delivered by escape: a private copy with its stored byte count (input + 2).
struct EscapeString {
  BYTE* pData;
  DWORD cbData;
};

// The escape strings the job header uses, in escape order.
enum : int {
  ESC_STRING_SECURE_JOB_NAME = 0,  // 11000
  ESC_STRING_ACCOUNT_ID,           // 11020
  ESC_STRING_ACCOUNT_USER_ID,      // 11021
  ESC_STRING_ACCOUNT_JOB_NAME,     // 11024
  ESC_STRING_ACCOUNT_USER_NAME,    // 11025
  ESC_STRING_INFO_DOCUMENT,        // 11030
  ESC_STRING_INFO_USER,            // 11031
  ESC_STRING_INFO_COMPUTER,        // 11032
  ESC_STRING_INFO_RECEPTION_TIME,  // 11033
  ESC_STRING_INFO_PORT,            // 11034
  ESC_STRING_COUNT
};

// The colour module and what is bound from it.
struct ColorModuleBinding {
  HMODULE hModule;
  PFN_CopyColorTransformMToH pfnCopyColorTransformMToH;
  PFN_FreeColorTransform pfnFreeColorTransform;
  PFN_TranslateColors pfnTranslateColors;
  PFN_TranslateRGBBitmapBits pfnTranslateRGBBitmapBits;
  PFN_TranslateRGBBitmapToBinary pfnTranslateRGBBitmapToBinary;
  PFN_TranslateStretchRGBBitmapToBinary pfnTranslateStretchRGBBitmapToBinary;
  PFN_TranslateStretchRGBBitmapToBinary pfnTranslateStretchRGBBitmapToGrayBinary;  // same signature
  // The enhancement module, handed to the three exports below; null: the plain exports are used.
  HMODULE hEnhancementModule;
  PFN_TranslateRGBBitmapBitsSC pfnTranslateRGBBitmapBitsSC;
  PFN_TranslateRGBBitmapToBinarySC pfnTranslateRGBBitmapToBinarySC;
  PFN_TranslateStretchRGBBitmapToBinarySC pfnTranslateStretchRGBBitmapToBinarySC;
  // Transform A: photographic sources and bands; transform B: solid colours and 1-bit sources.
  HANDLE hTransformA;
  HANDLE hTransformB;
  // Colour-data slots 0..3 (escapes 11040..11043), each a transform image copy with its size.
  BYTE* pColorData[4];
  DWORD cbColorData[4];
  DWORD dwTransformOption;  // escape 11046
  BYTE abToneCurves[kToneCurveBytes];
};

// The JBIG module and the encoders of the page being sent.
struct JbigBinding {
  HMODULE hModule;
  PFN_JBIGlibInitEncode pfnInitEncode;
  PFN_JBIGlibDoEncode pfnDoEncode;
  PFN_JBIGlibEndEncode pfnEndEncode;
  HANDLE hEncoder[PLANE_COUNT];
  DWORD dwCurrentPlane;
};

// Screening sets: [0] colour, [1] colour turned, [2] monochrome, [3] monochrome turned. The
// threshold arrays are owned by the PDEV.
enum : int { SCREEN_COLOR = 0, SCREEN_COLOR_TURNED, SCREEN_MONO, SCREEN_MONO_TURNED, SCREEN_SET_COUNT };

// A paper as the geometry uses it: 300-dpi dots, and its printable size in 0.01 mm (printable
// dots x 2540 / 300), from which the page size reported to applications is derived.
struct PaperGeometry {
  SHORT code;
  WORD flags;      // bit 0 user size; bit 1 fed turned by 180 degrees
  LONG fullWidth;  // dots
  LONG fullLength;
  LONG printWidth;  // dots
  LONG printLength;
  LONG marginX;  // dots
  LONG marginY;
  LONG widthHundredths;   // printable width, 0.01 mm
  LONG lengthHundredths;  // printable length, 0.01 mm
};

// Imposition state that lives across pages (filled by the geometry and the page bookkeeping).
struct ImpositionState {
  // The layout copy of the physical page: cxPage x cyPage, possibly reduced by the binding margin.
  LONG cxLayout;
  LONG cyLayout;
  DWORD dwBindingEdge;    // 0 none, 1..4
  LONG lBindingMargin;    // pixels
  LONG lBindingCentre;    // centring offset across the binding
  DWORD dwEdgeFrozen;     // edge code in force for the sheet being filled
  DWORD dwOrderFront;     // N-up order code of front sides
  DWORD dwOrderBack;      // N-up order code of long-edge back sides
  DWORD dwOrderComputed;  // 1 once the two codes are chosen
  DWORD dwNupFlipMask;
  LONG lBookletOffset;     // O of the standard booklet
  LONG lBookletReduction;  // R: reduction recorded by the binding margin
  LONG cxGrid;             // N-up grid size on the sheet
  LONG cyGrid;
  PaperGeometry outputPaper;    // the paper printed on
  PaperGeometry documentPaper;  // the paper the application chose, turned for a landscape page
};

// A validated form overlay: a packed bitmap (header, full colour table, rows) in a global block.
struct Overlay {
  BYTE* dib;  // null: no overlay
  DWORD dibSize;
  DWORD bitsOffset;  // from dib to the first stored row
  LONG width;
  LONG height;  // absolute
  WORD bitCount;
};

struct PDEV {
  // Identity and handles.
  HDEV hdev;
  HSURF hsurf;
  DWORD dwPdevMagic;
  HANDLE hPrinter;

  // Settings.
  vdcore::DRIVER_DEVMODE dm;
  DWORD dwPdevMagic2;  // second signature word, written after the DEVMODE copy
  vdcore::MODEL_RECORD* pModel;
  SHORT wResolution;
  WORD wResolutionFlags;
  DWORD dwDivision;
  WCHAR wszDefaultFont[kDefaultFontChars];
  DWORD cbDefaultFont;  // bytes stored in wszDefaultFont, without the terminator
  BOOL bUseJbig;
  WCHAR wszColorModule[kModuleNameChars];
  WCHAR wszEnhancementModule[kModuleNameChars];
  WCHAR wszCompressModule[kModuleNameChars];

  // Page geometry, device pixels.
  LONG cxPage;
  LONG cyPage;
  BOOL bLandscape;
  LONG cxLogical;
  LONG cyLogical;
  LONG cxSurface;
  LONG cySurface;
  POINTL ptPageOrigin;
  POINTL ptGutter;
  DWORD dwNupIndex;
  DWORD dwNupState;
  WORD wZoom;  // per mille, 1000 = none
  ImpositionState layout;

  // Raster geometry.
  LONG cxRaster;
  LONG cbRasterLine;
  LONG cBlockLines;
  LONG cBlockFill;
  LONG cyRaster;

  // Buffers.
  BYTE* pOutBuf;  // kOutputBufferBytes
  BYTE* pOutWrite;
  DWORD cbOutBuf;
  BYTE* pPagePlane[PLANE_COUNT];
  PlaneBlock blocks[PLANE_COUNT];
  BYTE* pBandBits;
  SURFOBJ* psoBand;
  LONG cxBand;
  LONG cyBand;
  DWORD dwBandCount;
  BYTE* pDitherPattern;  // cxDither x cyDither
  const DitherSource* pDitherSource;
  USHORT cxDither;
  USHORT cyDither;
  HPALETTE hpalDefault;
  BYTE* pScratch;  // shared by the drawing hooks
  DWORD cbScratch;
  // The drawing hooks' cached solid brush: its remembered colour (-1 = none) and its block.
  LONG lCachedBrushColor;
  void* pCachedBrush;

  // Bindings.
  ColorModuleBinding color;
  JbigBinding jbig;
  ScreenSet screens[SCREEN_SET_COUNT];

  // Document data.
  WCHAR* pwszDocName;
  DWORD dwJobId;
  DWORD dwPageCount;
  DWORD dwCopies;
  DWORD dwDuplexSide;
  DWORD dwColorUsed;
  BOOL bPageBlank;
  DWORD dwState;
  BOOL bUcrFlag;  // moves with a sheet in progress

  // Escape data.
  EscapeString strings[ESC_STRING_COUNT];
  EscapeString wideJobText;  // 11001, kept but not used
  BYTE* pOverlayDib;
  DWORD cbOverlayDib;
  POINTL ptOverlay;
  DWORD dwKeyCommand;  // escape 11052

  // --- render-output: output stream and PJL ---
  // --- render-color: band walk, colour binding, overlay ---

  // --- pipeline: the band walk of the page in progress (GDI-banding mode) ---
  BandWalk bandWalk;
  LONG lBandPageLine;   // raster lines produced on this page
  Overlay pageOverlay;  // the form overlay of the page being produced (dib null: none)
};

// The live-PDEV table and the validity check every hook makes before reading a PDEV.
[[nodiscard]] bool RegisterPdev(PDEV* pdev);
void UnregisterPdev(PDEV* pdev);
// The PDEV behind a handle: null unless it is live and both signature words hold kPdevMagic.
PDEV* PdevFromHandle(DHPDEV dhpdev);
// The PDEV behind a surface's dhpdev (null surface: null).
PDEV* PdevFromSurface(const SURFOBJ* pso);
inline DHPDEV HandleOfPdev(PDEV* pdev) { return reinterpret_cast<DHPDEV>(pdev); }

// Raster geometry derived from the physical page, the one definition every step uses.
bool Is600x1200(const PDEV& pdev);
LONG RasterWidth(LONG cxPage);                   // rounded up to a multiple of 8
LONG RasterHeight(LONG cyPage, bool lines1200);  // rounded up to 256, then doubled
LONG PlaneLines(const PDEV& pdev);               // cyPage, doubled in 600 x 1200
bool IsColorJob(const PDEV& pdev);               // wColorPrint 1
bool IsBandingMode(const PDEV& pdev);            // wBlackFinish bit 8
bool IsBandingDevmode(const vdcore::DRIVER_DEVMODE& dm);
// GDI banding composes the sheet in the page planes rather than streaming bands into blocks:
// N-up sheets and pages the renderer reduces by `wZoom`.
bool ComposesSheetInPlanes(const PDEV& pdev);

}  // namespace vdrender
