// Document and page hooks of the printer stream (see page_output.h).
#include "render/page_output.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/engine/ddi_driver.h"
#include "platform/engine/device.h"
#include "platform/kernel/memory.h"
#include "render/band_pipeline.h"
#include "render/color_binding.h"
#include "render/escapes.h"
#include "render/hooks.h"
#include "render/imposition.h"
#include "render/jbig_binding.h"
#include "render/overlay.h"
#include "render/pdev.h"
#include "render/pjl_job.h"
#include "render/rastix_commands.h"
#include "render/spool_buffer.h"
#include "render/under_color_removal.h"

namespace vdrender {

namespace {

// Model flag that sends the extended paper sources to automatic selection.
constexpr DWORD kModelFlagExtendedSources = 0x02000000;
// dwColorUsed bits of the colour inks.
constexpr DWORD kColorInkUsed = 0x0E;

// Runs a buffer operation over the device's buffer fields.
template <typename Operation>
BOOL WithBuffer(PDEV& pdev, Operation operation) {
  // The operation works on a copy of the device's buffer pointer, write position and count. The
  // copy-back below keeps whatever the operation changed, so the next write continues from where
  // this one left off.
  SpoolBuffer buffer{pdev.hPrinter, pdev.pOutBuf, pdev.pOutWrite, pdev.cbOutBuf};
  const BOOL result = operation(buffer);
  pdev.pOutBuf = buffer.pOutBuf;
  pdev.pOutWrite = buffer.pOutPtr;
  pdev.cbOutBuf = buffer.cbOut;
  return result;
}

// Sends the string's bytes without a terminating zero. The length is narrowed to DWORD.
bool WriteText(PDEV& pdev, const std::string& text) {
  return WriteOutput(pdev, text.data(), static_cast<DWORD>(text.size()));
}

template <size_t N>
bool WriteBytes(PDEV& pdev, const std::array<uint8_t, N>& bytes) {
  return WriteOutput(pdev, bytes.data(), static_cast<DWORD>(N));
}

// A device without a model reads as having no model flags, so every flag test on it comes out
// false.
DWORD ModelFlags(const PDEV& pdev) { return pdev.pModel ? pdev.pModel->Description.PrinterInfoFlags : 0; }

const vdcore::DEVMODE_PRIVATE& Private(const PDEV& pdev) { return pdev.dm.dmPrivate; }

// Clearing the pointer lets this run again on the same block, as the fail path of DrvStartDoc and
// DrvEndDoc both do, without a second free. It always returns true.
bool FreeBlock(BYTE*& block) {
  if (block) GlobalFree(block);
  block = nullptr;
  return true;
}

// Leaves every plane block fully zeroed, so AllocateBlocks starts from empty blocks and the null
// checks in SendRawPlanes and SendCurrentBlocks see a plane without a block.
void FreeDocumentBuffers(PDEV& pdev) {
  FreeBlock(pdev.pOutBuf);
  pdev.pOutWrite = nullptr;
  pdev.cbOutBuf = 0;
  for (PlaneBlock& block : pdev.blocks) {
    FreeBlock(block.pBase);
    block = PlaneBlock{};
  }
}

bool AllocateBlocks(PDEV& pdev) {
  // Each block holds one line more than cBlockLines. For example, 256 block lines of 600 bytes
  // give 257 × 600 = 154200 bytes. The extra line is cleared along with the block by SendRawPlanes
  // and ResetCurrentBlocks.
  const size_t bytes = static_cast<size_t>(pdev.cBlockLines + 1) * static_cast<size_t>(pdev.cbRasterLine);
  const bool banding = IsBandingMode(pdev);
  for (int plane = 0; plane < PLANE_COUNT; ++plane) {
    // In banding mode black always gets a block, and the other planes get one only for a colour
    // job. Otherwise blocks exist only for raw output, because the JBIG path of SendWholePage
    // encodes straight from the page planes.
    const bool wanted = banding ? (plane == PLANE_BLACK || IsColorJob(pdev)) : !pdev.bUseJbig;
    if (!wanted) continue;
    pdev.blocks[plane].pBase = static_cast<BYTE*>(GlobalAlloc(GPTR, bytes));
    // Blocks allocated before a failure stay in place until the caller's fail path frees them.
    if (pdev.blocks[plane].pBase == nullptr) return false;
    pdev.blocks[plane].pWrite = pdev.blocks[plane].pBase;
    pdev.blocks[plane].cbData = 0;
  }
  return true;
}

bool IsDuplexJob(const PDEV& pdev) {
  const DEVMODEW& pub = pdev.dm.dmPublic;
  // Duplex counts only when DM_DUPLEX marks the field as set; without that flag, any dmDuplex
  // value is treated as simplex.
  return (pub.dmFields & DM_DUPLEX) != 0 && pub.dmDuplex != DMDUP_SIMPLEX;
}

// The planes a page is sent with: all four for a colour job with colour ink on the page.
bool SendsFourPlanes(const PDEV& pdev) { return IsColorJob(pdev) && (pdev.dwColorUsed & kColorInkUsed) != 0; }

// The JOBINFO_COUNT information strings come from consecutive escape ids, starting at
// ESC_STRING_INFO_DOCUMENT.
PjlJobData JobData(const PDEV& pdev) {
  const vdcore::DEVMODE_PRIVATE& priv = Private(pdev);
  PjlJobData job;
  job.jobType = static_cast<uint16_t>(priv.wJobType);
  job.password = static_cast<int32_t>(priv.dwJobPassword);
  job.permanent = (priv.dwJobTypeOption & 0x4) != 0;
  job.spoolOnPrinterDisk = (priv.wOptions & 0x02) != 0 && (priv.wDetailFlags & 0x0040) != 0;
  job.secureJobName = EscapeText(pdev, ESC_STRING_SECURE_JOB_NAME);
  job.accountId = EscapeText(pdev, ESC_STRING_ACCOUNT_ID);
  job.accountUserId = EscapeText(pdev, ESC_STRING_ACCOUNT_USER_ID);
  job.accountJobName = EscapeText(pdev, ESC_STRING_ACCOUNT_JOB_NAME);
  job.accountUserName = EscapeText(pdev, ESC_STRING_ACCOUNT_USER_NAME);
  for (int field = 0; field < JOBINFO_COUNT; ++field)
    job.jobInfo[field] = EscapeText(pdev, ESC_STRING_INFO_DOCUMENT + field);
  return job;
}

MediaSelection PageMedia(const PDEV& pdev, bool coverPage) {
  const vdcore::DEVMODE_PRIVATE& priv = Private(pdev);
  // The cover page takes its source from the cover setting; every other page uses the public
  // default source. Both values are cut to 16 bits.
  const uint32_t source =
      coverPage ? static_cast<uint16_t>(priv.wSourceCover) : static_cast<uint16_t>(pdev.dm.dmPublic.dmDefaultSource);
  const uint8_t media = static_cast<uint8_t>(coverPage ? priv.wCoverPrintThick : priv.wMediaType);
  // Either flag bit in 0x6 of the output paper selects the high-nibble media mapping.
  const bool highNibble = (pdev.layout.outputPaper.flags & 0x6) != 0;
  return MapSourceAndMedia(source, media, highNibble, (ModelFlags(pdev) & kModelFlagExtendedSources) != 0);
}

PjlPageSetupData PageSetup(const PDEV& pdev, const MediaSelection& media) {
  const vdcore::DEVMODE_PRIVATE& priv = Private(pdev);
  const DEVMODEW& pub = pdev.dm.dmPublic;
  PjlPageSetupData setup;
  setup.paperSizeCheck = (priv.wPaperFlags & 0x1) != 0;
  setup.autoTraySwitch = priv.wAutoTray != 0;
  setup.jobType = static_cast<uint16_t>(priv.wJobType);
  // Copies come from pdev.dwCopies, not from the DEVMODE's dmCopies.
  setup.copies = pdev.dwCopies;
  setup.collatedByPrinter = priv.wCollate == 1;
  setup.duplexField = (pub.dmFields & DM_DUPLEX) != 0;
  setup.duplex = pub.dmDuplex;
  setup.drumCleaning = (priv.wDetailFlags & 0x0020) != 0;
  setup.media = media;
  setup.multiPurposeFeederIsManual = priv.wMPFisManual != 0;
  setup.trayOption = priv.wTrayOption;
  setup.paperSize = pub.dmPaperSize;
  setup.paperWidth = pub.dmPaperWidth;
  setup.paperLength = pub.dmPaperLength;
  setup.landscape = pub.dmOrientation == DMORIENT_LANDSCAPE;
  // Fast mono applies only when the job does not ask for colour (wColorPrint other than 1) and the
  // model carries the flag.
  setup.fastMono = priv.wColorPrint != 1 && (ModelFlags(pdev) & vdcore::kFlagFastMonoPrint) != 0;
  setup.blockLines = static_cast<uint32_t>(pdev.cBlockLines);
  setup.rasterLineBytes = static_cast<uint32_t>(pdev.cbRasterLine);
  setup.optionCommand = pdev.dwKeyCommand != 0;
  return setup;
}

RastixSide CurrentSide(const PDEV& pdev) {
  // Any side value other than front or back, including 0, gives a simplex plane start.
  if (pdev.dwDuplexSide == DUPLEX_SIDE_FRONT) return SIDE_FRONT;
  if (pdev.dwDuplexSide == DUPLEX_SIDE_BACK) return SIDE_BACK;
  return SIDE_SIMPLEX;
}

// Page header: setup when due, media name, plane starts (and encoders when compressing).
bool SendPageHeader(PDEV& pdev, bool jobHeaderJustSent, bool fourPlanes) {
  const vdcore::DEVMODE_PRIVATE& priv = Private(pdev);
  const bool coverJob = priv.wCoverPrint != 0;
  // In a cover job, page 0 is the cover.
  const bool coverPage = coverJob && pdev.dwPageCount == 0;
  const MediaSelection media = PageMedia(pdev, coverPage);
  // Setup is due on the page that follows a fresh job header, after a settings change, and on page
  // 1 of a cover job, so that the first body page names its own media after the cover's.
  const bool setupDue =
      jobHeaderJustSent || (pdev.dwState & PDEV_STATE_SETTINGS_CHANGED) != 0 || (coverJob && pdev.dwPageCount == 1);
  if (coverPage) pdev.dwState |= PDEV_STATE_SETTINGS_CHANGED;
  bool ok = true;
  if (setupDue) {
    ok = WriteText(pdev, PjlPageSetup(PageSetup(pdev, media), jobHeaderJustSent)) && ok;
    if (!coverPage) pdev.dwState &= ~PDEV_STATE_SETTINGS_CHANGED;
  }
  // Every page starts out marked blank; SendEndOfPage reads this flag when it chooses the discard
  // end code.
  pdev.bPageBlank = TRUE;
  // A media name goes out only when the mapping gave a display name and RastixMediaName returns
  // bytes for it.
  if (media.displayName) {
    if (auto name = RastixMediaName(media.displayName))
      ok = WriteOutput(pdev, name->data(), static_cast<DWORD>(name->size())) && ok;
  }

  const uint8_t resolution = RastixResolutionCode(static_cast<uint32_t>(pdev.wResolution), Is600x1200(pdev));
  const RastixSide side = CurrentSide(pdev);
  // Four planes run from cyan to PLANE_COUNT; one plane starts at black. The loops here rely on
  // black being the last plane.
  for (int plane = fourPlanes ? PLANE_CYAN : PLANE_BLACK; plane < PLANE_COUNT; ++plane) {
    const uint8_t planeCode = RastixPlaneCode(resolution, plane, !fourPlanes);
    // The descriptor carries the plane count, 4 or 1, and whether the plane is compressed. The
    // tests read the count from its top byte and compression from bit 0x8000.
    const uint32_t descriptor = RastixPlaneDescriptor(fourPlanes ? 4 : 1, plane, pdev.bUseJbig != 0, resolution);
    ok = WriteBytes(pdev, RastixPlaneStart(descriptor, static_cast<uint32_t>(pdev.cxRaster),
                                           static_cast<uint32_t>(pdev.cyRaster), planeCode, side)) &&
         ok;
    if (pdev.bUseJbig) {
      // An encoder that cannot be created fails the page rather than leave a plane without data.
      if (!StartPlaneEncoder(pdev, plane, planeCode)) ok = false;
      ok = FlushOutputBuffer(pdev) && ok;
    }
  }
  // Resetting the side to 0 after a duplex cover page makes the first body page start a new sheet:
  // DrvSendPage sees side 0 and calls NextSheetSide first.
  if (coverPage && IsDuplexJob(pdev)) pdev.dwDuplexSide = 0;
  return ok;
}

// Raw blocks: every 256-line slice of each plane, the last one padded with white lines.
// Under-colour removal over `lines` page lines from `top`, when the page asks for it.
void RemoveUnderColorWhenAsked(PDEV& pdev, bool fourPlanes, LONG top, LONG lines) {
  // Nothing happens unless the page asked for removal and four planes are being sent. A single
  // missing page plane also cancels it.
  if (!pdev.bUcrFlag || !fourPlanes) return;
  for (BYTE* plane : pdev.pPagePlane) {
    if (plane == nullptr) return;
  }
  // The byte offset of line `top`; for example, top 256 with 600-byte lines gives 153600.
  const size_t at = static_cast<size_t>(top) * static_cast<size_t>(pdev.cbRasterLine);
  RemoveUnderColor(pdev.pPagePlane[PLANE_CYAN] + at, pdev.pPagePlane[PLANE_MAGENTA] + at,
                   pdev.pPagePlane[PLANE_YELLOW] + at, pdev.pPagePlane[PLANE_BLACK] + at, pdev.cbRasterLine, lines);
}

bool SendRawPlanes(PDEV& pdev, LONG lines, bool fourPlanes, bool removeUnderColor) {
  const size_t lineBytes = static_cast<size_t>(pdev.cbRasterLine);
  const size_t blockBytes = static_cast<size_t>(pdev.cBlockLines) * lineBytes;
  bool ok = true;
  // Example: 7016 lines in 256-line blocks give 27 full slices and a last slice of 104 lines. That
  // last slice is sent as 256 lines, 152 of them white.
  for (LONG top = 0; top < lines; top += pdev.cBlockLines) {
    const LONG sliceLines = std::min<LONG>(pdev.cBlockLines, lines - top);
    // Removal runs on each slice before any of its planes is copied, so every plane sent for that
    // slice already has the removal applied.
    if (removeUnderColor) RemoveUnderColorWhenAsked(pdev, fourPlanes, top, sliceLines);
    for (int plane = fourPlanes ? PLANE_CYAN : PLANE_BLACK; plane < PLANE_COUNT; ++plane) {
      PlaneBlock& block = pdev.blocks[plane];
      // A missing block or plane ends the page data at once. Planes already written stay in the
      // output.
      if (block.pBase == nullptr || pdev.pPagePlane[plane] == nullptr) return false;
      std::memset(block.pBase, 0, blockBytes + lineBytes);
      std::memcpy(block.pBase, pdev.pPagePlane[plane] + static_cast<size_t>(top) * lineBytes,
                  static_cast<size_t>(sliceLines) * lineBytes);
      const auto header = RastixPlaneDataHeader(static_cast<uint8_t>(plane), static_cast<uint32_t>(blockBytes));
      ok = WriteBytes(pdev, header) && ok;
      // Always a full block's length, even for a short last slice, because the zeroed block
      // supplies the white padding.
      ok = WriteOutput(pdev, block.pBase, static_cast<DWORD>(blockBytes)) && ok;
      // Leaves the block white, with its write position and count reset, for whatever uses it
      // next.
      std::memset(block.pBase, 0, blockBytes + lineBytes);
      block.pWrite = block.pBase;
      block.cbData = 0;
    }
  }
  return ok;
}

bool SendEndOfPage(PDEV& pdev) {
  // Encoders are closed and the buffer is flushed before the end code, so the end code follows all
  // plane data.
  CloseEncoders(pdev);
  bool ok = FlushOutputBuffer(pdev);
  const vdcore::DEVMODE_PRIVATE& priv = Private(pdev);
  // The discard code applies only to compressed simplex pages with blank skipping on, finishing
  // mode other than 1, and bPageBlank still set. dmDuplex is compared here without checking
  // DM_DUPLEX.
  const bool discard = pdev.bUseJbig && priv.dwFinishingMode != 1 && pdev.dm.dmPublic.dmDuplex == DMDUP_SIMPLEX &&
                       priv.wBlankPaperSkip != 0 && pdev.bPageBlank;
  ok = WriteBytes(pdev, RastixEndOfPage(discard ? RASTIX_END_OF_PAGE_DISCARD : RASTIX_END_OF_PAGE)) && ok;
  // The first page may print with its own transforms and screens; the later pages switch now.
  if (pdev.dwPageCount == 0) ok = SwitchToLaterPageColors(pdev) && ok;
  // The count rises after the page-0 colour switch above. The N-up index and colour usage are
  // reset for the next sheet, and NextSheetSide moves to the next side.
  pdev.dwPageCount += 1;
  pdev.dwNupIndex = 0;
  pdev.dwColorUsed = 0;
  NextSheetSide(pdev);
  return ok;
}

bool PlanesHoldInk(const PDEV& pdev) {
  const size_t bytes = static_cast<size_t>(PlaneLines(pdev)) * static_cast<size_t>(pdev.cbRasterLine);
  for (int plane = 0; plane < PLANE_COUNT; ++plane) {
    // Plane p is checked only when bit p+1 of dwColorUsed is set. So 0x1E covers all four planes,
    // and kColorInkUsed (0x0E) covers planes 0 to 2.
    if ((pdev.dwColorUsed & (1u << (plane + 1))) == 0 || pdev.pPagePlane[plane] == nullptr) continue;
    const BYTE* bits = pdev.pPagePlane[plane];
    if (std::any_of(bits, bits + bytes, [](BYTE b) { return b != 0; })) return true;
  }
  return false;
}

void ClearPagePlanes(PDEV& pdev) {
  // Clears PlaneLines × cbRasterLine bytes of each page plane that exists.
  const size_t bytes = static_cast<size_t>(PlaneLines(pdev)) * static_cast<size_t>(pdev.cbRasterLine);
  for (BYTE* plane : pdev.pPagePlane) {
    if (plane) std::memset(plane, 0, bytes);
  }
}

bool NupActive(const PDEV& pdev) { return (pdev.dwNupState & NUP_ACTIVE) != 0; }

}  // namespace

bool SendJobHeaderWhenDue(PDEV& pdev, bool& sentNow) {
  bool ok = true;
  sentNow = false;
  if ((pdev.dwState & PDEV_STATE_HEADER_SENT) == 0) {
    ok = WriteText(pdev, PjlJobHeader(JobData(pdev)));
    // The sent bit is set even when the write fails, so a failed header is never sent a second
    // time. The pending bit below is cleared in every case.
    pdev.dwState |= PDEV_STATE_HEADER_SENT;
    sentNow = true;
  }
  pdev.dwState &= ~PDEV_STATE_HEADER_PENDING;
  return ok;
}

bool StartBandedPage(PDEV& pdev) {
  bool headerNow = false;
  bool ok = SendJobHeaderWhenDue(pdev, headerNow);
  // A colour job always starts four planes here, whatever ink the page used.
  return SendPageHeader(pdev, headerNow, IsColorJob(pdev)) && ok;
}

bool SendCurrentBlocks(PDEV& pdev) {
  // Each block is sent at full length whatever cBlockFill says, so unfilled lines go out white.
  const DWORD blockBytes = static_cast<DWORD>(pdev.cBlockLines) * static_cast<DWORD>(pdev.cbRasterLine);
  bool ok = true;
  for (int plane = IsColorJob(pdev) ? PLANE_CYAN : PLANE_BLACK; plane < PLANE_COUNT; ++plane) {
    const PlaneBlock& block = pdev.blocks[plane];
    // The first missing block ends the call, and the remaining planes are not sent.
    if (block.pBase == nullptr) return false;
    if (pdev.bUseJbig) {
      ok = EncodePlaneLines(pdev, plane, block.pBase, static_cast<DWORD>(pdev.cBlockLines)) && ok;
    } else {
      ok = WriteBytes(pdev, RastixPlaneDataHeader(static_cast<uint8_t>(plane), blockBytes)) && ok;
      ok = WriteOutput(pdev, block.pBase, blockBytes) && ok;
    }
  }
  return ok;
}

bool EndBandedPage(PDEV& pdev) {
  bool ok = true;
  // A part-filled block goes out padded with white lines (the rest of it is still white).
  if (pdev.cBlockFill > 0) ok = SendCurrentBlocks(pdev);
  ResetCurrentBlocks(pdev);
  FreePageOverlay(pdev);
  // Cleared so the next page must ask for under-colour removal again.
  pdev.bUcrFlag = FALSE;
  return SendEndOfPage(pdev) && ok;
}

void ResetCurrentBlocks(PDEV& pdev) {
  // Includes the block's extra line, matching the size AllocateBlocks used.
  const size_t bytes = static_cast<size_t>(pdev.cBlockLines + 1) * static_cast<size_t>(pdev.cbRasterLine);
  for (PlaneBlock& block : pdev.blocks) {
    if (block.pBase) std::memset(block.pBase, 0, bytes);
    block.pWrite = block.pBase;
    block.cbData = 0;
  }
  pdev.cBlockFill = 0;
}

bool DiscardPage(PDEV& pdev) {
  CloseEncoders(pdev);
  ResetCurrentBlocks(pdev);
  FreePageOverlay(pdev);
  // The end code goes out even if nothing of the page was sent. The buffer is flushed so the
  // discard reaches the stream at once.
  bool ok = WriteBytes(pdev, RastixEndOfPage(RASTIX_END_OF_PAGE_DISCARD));
  return FlushOutputBuffer(pdev) && ok;
}

void StartPageLayout(PDEV& pdev) {
  // The landscape-sheet bit is set only before the document's first page, while no header has gone
  // out, so the first page fixes it for the document.
  if (pdev.dwPageCount == 0 && (pdev.dwState & PDEV_STATE_HEADER_SENT) == 0 && NupActive(pdev) &&
      pdev.dm.dmPublic.dmOrientation == DMORIENT_LANDSCAPE) {
    pdev.dwNupState |= NUP_LANDSCAPE_SHEET;
  }
  if (pdev.dwNupIndex == 0) {
    if (NupActive(pdev)) {
      StartSheetOrder(pdev);
    } else {
      // Without N-up the whole state is cleared, including any landscape-sheet bit.
      pdev.dwNupState = 0;
    }
  }
  if (NupActive(pdev)) BindingMargin(pdev, false);
  // Page shift receives a 1-based page number: the first page is 1.
  PageShift(pdev, pdev.dwPageCount + 1);
  PlaceLogicalPage(pdev);
  // The index advances only after placement, so the first logical page of a sheet is placed at
  // index 0.
  if (NupActive(pdev)) pdev.dwNupIndex += 1;
}

bool WriteOutput(PDEV& pdev, const void* data, DWORD length) {
  // The written count is not used. The result and the error bit kept in dwState come from
  // WriteOut.
  return WithBuffer(pdev, [&](SpoolBuffer& buffer) {
    DWORD written = 0;
    return WriteOut(buffer, pdev.dwState, data, length, &written);
  });
}

bool FlushOutputBuffer(PDEV& pdev) {
  return WithBuffer(pdev, [&](SpoolBuffer& buffer) { return FlushOut(buffer, pdev.dwState); });
}

bool SendWholePage(PDEV& pdev) {
  const vdcore::DEVMODE_PRIVATE& priv = Private(pdev);
  // The blank test looks at the page's own drawing; the form overlay does not make a blank
  // sheet worth a sheet of paper. A composed N-up sheet of GDI-banding mode is judged the same
  // way, or a user who asked to skip blank paper would get blank sheets in that mode.
  if (priv.dwFinishingMode == 0 && pdev.dm.dmPublic.dmDuplex == DMDUP_SIMPLEX && priv.dwNupPages > 1 &&
      priv.wBlankPaperSkip != 0 && !PlanesHoldInk(pdev)) {
    // Nothing is sent: no job header, no end code, no page count or side change. A document whose
    // only sheet is blank therefore produces no bytes.
    DiscardSheet(pdev);
    return true;
  }
  const bool composedSheet = IsBandingMode(pdev);
  LoadPageOverlay(pdev);
  // A failed merge makes the result false, but the page is still sent.
  bool ok = MergePageOverlayIntoPlanes(pdev);
  FreePageOverlay(pdev);
  bool headerNow = false;
  ok = SendJobHeaderWhenDue(pdev, headerNow) && ok;
  // A sheet composed from bands sends every plane of a colour job; a directly drawn page sends
  // the colour planes only when colour ink was drawn.
  const bool fourPlanes = composedSheet ? IsColorJob(pdev) : SendsFourPlanes(pdev);
  ok = SendPageHeader(pdev, headerNow, fourPlanes) && ok;

  // Borders are drawn only for a grid larger than 1 × 1, only on the black plane, and only when
  // the page header went out.
  const bool nupGrid = priv.dwNupColumns != 1 || priv.dwNupRows != 1;
  if (ok && nupGrid && priv.wPageBorder != 0 && priv.dwFinishingMode == 0 && pdev.pPagePlane[PLANE_BLACK]) {
    DrawBorders(pdev, pdev.pPagePlane[PLANE_BLACK]);
  }
  const LONG lines = PlaneLines(pdev);
  if (ok) {
    if (pdev.bUseJbig && composedSheet) {
      // The composed sheet goes to the encoders slice by slice, as its bands would have.
      const size_t lineBytes = static_cast<size_t>(pdev.cbRasterLine);
      // Here the last slice is passed at its true length (104 lines in the 7016-line example)
      // rather than padded to a full block.
      for (LONG top = 0; ok && top < lines; top += kBlockLines) {
        const DWORD slice = static_cast<DWORD>(std::min<LONG>(kBlockLines, lines - top));
        for (int plane = fourPlanes ? PLANE_CYAN : PLANE_BLACK; ok && plane < PLANE_COUNT; ++plane) {
          // A missing plane stops the loop with a false result.
          ok = pdev.pPagePlane[plane] &&
               EncodePlaneLines(pdev, plane, pdev.pPagePlane[plane] + static_cast<size_t>(top) * lineBytes, slice);
        }
      }
    } else if (pdev.bUseJbig) {
      // On directly drawn compressed pages, removal runs over the whole page at once, before any
      // plane is encoded.
      RemoveUnderColorWhenAsked(pdev, fourPlanes, 0, lines);
      for (int plane = fourPlanes ? PLANE_CYAN : PLANE_BLACK; ok && plane < PLANE_COUNT; ++plane) {
        ok = pdev.pPagePlane[plane] && EncodePlaneLines(pdev, plane, pdev.pPagePlane[plane], static_cast<DWORD>(lines));
      }
    } else {
      // Removal is asked for only on directly drawn pages; a composed sheet's planes are sent as
      // they stand.
      ok = SendRawPlanes(pdev, lines, fourPlanes, !composedSheet);
    }
  }
  // The cleanup runs whether or not sending succeeded, so the next page always starts from white
  // planes with no removal request.
  pdev.bUcrFlag = FALSE;
  pdev.cBlockFill = 0;
  ClearPagePlanes(pdev);
  ok = SendEndOfPage(pdev) && ok;
  // Also false when any earlier write set the output-error bit, even if every step here reported
  // success.
  return ok && (pdev.dwState & PDEV_STATE_OUTPUT_ERROR) == 0;
}

// Nothing is sent, so the page count and sheet side stay as they were.
void DiscardSheet(PDEV& pdev) {
  ClearPagePlanes(pdev);
  FreePageOverlay(pdev);
  pdev.dwNupIndex = 0;
  pdev.dwColorUsed = 0;
  pdev.bUcrFlag = FALSE;
}

bool SendPendingSheet(PDEV& pdev) {
  // Index 0 means no logical page is waiting in the planes.
  if (pdev.dwNupIndex == 0) return true;
  if (!SendWholePage(pdev)) return false;
  return FlushOutputBuffer(pdev);
}

BOOL DrvStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId) {
  PDEV* pdev = PdevFromSurface(pso);
  if (pdev == nullptr) return FALSE;
  // A job id already set is kept, so a continued document keeps its job.
  if (pdev->dwJobId == 0) pdev->dwJobId = dwJobId;
  pdev->dwState |= PDEV_STATE_DOC_OPEN | PDEV_STATE_HEADER_PENDING;
  auto fail = [&] {
    FreeDocumentBuffers(*pdev);
    if (pdev->pwszDocName) GlobalFree(pdev->pwszDocName);
    pdev->pwszDocName = nullptr;
    ReleaseJbigModule(*pdev);
    ReleaseColorModules(*pdev);
    return FALSE;
  };
  // A continued document keeps its page count, N-up index, header-sent bit and name, so its job
  // header is not sent a second time.
  if ((pdev->dwState & PDEV_STATE_CONTINUED) == 0) {
    pdev->dwPageCount = 0;
    pdev->dwNupIndex = 0;
    pdev->dwState &= ~PDEV_STATE_HEADER_SENT;
    if (pdev->pwszDocName) GlobalFree(pdev->pwszDocName);
    pdev->pwszDocName = nullptr;
    if (pwszDocName) {
      size_t length = 0;
      while (pwszDocName[length] != 0) ++length;
      // GPTR zero-fills the block, so the extra character left after copying `length` characters
      // ends the string.
      pdev->pwszDocName = static_cast<WCHAR*>(GlobalAlloc(GPTR, (length + 1) * sizeof(WCHAR)));
      if (pdev->pwszDocName == nullptr) return fail();
      std::memcpy(pdev->pwszDocName, pwszDocName, length * sizeof(WCHAR));
    }
  }
  // Output buffer and blocks are made fresh on every start, continued or not.
  FreeDocumentBuffers(*pdev);
  pdev->pOutBuf = static_cast<BYTE*>(GlobalAlloc(GPTR, kSpoolBufferSize));
  pdev->pOutWrite = pdev->pOutBuf;
  pdev->cbOutBuf = 0;
  if (pdev->pOutBuf == nullptr) return fail();
  if (!AllocateBlocks(*pdev)) return fail();
  if (!BindJbigModule(*pdev)) return fail();
  if (!BindColorModules(*pdev)) return fail();
  return TRUE;
}

BOOL DrvStartPage(SURFOBJ* pso) {
  PDEV* pdev = PdevFromSurface(pso);
  if (pdev == nullptr) return FALSE;
  if (pdev->dwState & PDEV_STATE_OUTPUT_ERROR) return FALSE;
  // In banding mode the page's layout and data are handled through SendBandedPage, so no layout is
  // done here.
  if (IsBandingMode(*pdev)) return TRUE;
  StartPageLayout(*pdev);
  return TRUE;
}

BOOL DrvSendPage(SURFOBJ* pso) {
  PDEV* pdev = PdevFromSurface(pso);
  if (pdev == nullptr) return FALSE;
  if (IsBandingMode(*pdev)) return SendBandedPage(*pdev, pso);
  const vdcore::DEVMODE_PRIVATE& priv = Private(*pdev);
  // An N-up sheet waits in the planes until columns × rows logical pages are drawn. For example,
  // 2-up with one column and two rows returns here after the first page (index 1 < 2) and sends
  // after the second.
  if (NupActive(*pdev) && pdev->dwNupIndex < static_cast<DWORD>(priv.dwNupColumns * priv.dwNupRows)) return TRUE;
  // A duplex job whose side is still 0 moves to the first side before its sheet is sent.
  if (IsDuplexJob(*pdev) && pdev->dwDuplexSide == 0) NextSheetSide(*pdev);
  if (EngCheckAbort(pso)) {
    // Nothing of this page has gone out: it is dropped whole. An end-of-page command here would
    // stand outside any page (before the job header on the first page) and break the stream.
    DiscardSheet(*pdev);
    return FALSE;
  }
  bool ok = SendWholePage(*pdev);
  ok = FlushOutputBuffer(*pdev) && ok;
  pdev->dm.dmPublic.dmYResolution = pdev->wResolution;
  // Cleared even after a failed send, so the next logical page starts a new sheet.
  pdev->dwNupIndex = 0;
  return ok ? TRUE : FALSE;
}

BOOL DrvEndDoc(SURFOBJ* pso, FLONG) {
  PDEV* pdev = PdevFromSurface(pso);
  if (pdev == nullptr) return FALSE;
  bool ok = true;
  // A partly filled N-up sheet is sent before the trailer.
  if (NupActive(*pdev) && pdev->dwNupIndex > 0) ok = SendPendingSheet(*pdev);
  // The trailer goes out only when a header did, so a document without pages sends no bytes at
  // all.
  if (ok && (pdev->dwState & PDEV_STATE_HEADER_SENT) != 0) {
    ok = WriteText(*pdev, PjlJobTrailer());
    ok = FlushOutputBuffer(*pdev) && ok;
  }
  FreeDocumentBuffers(*pdev);
  if (pdev->pwszDocName) GlobalFree(pdev->pwszDocName);
  pdev->pwszDocName = nullptr;
  FreePageOverlay(*pdev);
  if (pdev->pOverlayDib) GlobalFree(pdev->pOverlayDib);
  pdev->pOverlayDib = nullptr;
  pdev->cbOverlayDib = 0;
  // Clearing the continued bit makes the next DrvStartDoc begin a new document with a new header.
  pdev->dwState &= ~(PDEV_STATE_DOC_OPEN | PDEV_STATE_HEADER_SENT | PDEV_STATE_CONTINUED);
  ReleaseJbigModule(*pdev);
  ReleaseColorModules(*pdev);
  return ok ? TRUE : FALSE;
}

}  // namespace vdrender
