// The model's default settings: the UD keys of the model's DefaultFile and CustomFile, read in
// two passes into the default-settings record that the DEVMODE builder starts from. The record
// has the layout the model record stores (2392 bytes).
#pragma once

#include "core/datafile_global.h"
#include "core/datafile_model.h"
#include "platform/base/types.h"

namespace vdcore {

struct MODEL_DEFAULTS {
  WCHAR szModelName[128];
  INT dwFitPage;         // UDfitpage
  INT dwFitPaperSize;    // code of the paper at the model's default paper position
  SHORT wFitPaperWidth;  // that paper's size in 0.1 mm
  SHORT wFitPaperLength;
  SHORT wCoverPrint;
  SHORT wSourceCover;  // a source code
  SHORT wCoverPrintThick;
  SHORT wDriverSetting_Pinfof;
  SHORT wOrientation;
  SHORT wPortDirect;
  SHORT wLandDirect;
  SHORT wLongEdge;
  SHORT wCopies;
  SHORT wJobType;
  SHORT wCollate;
  BYTE pad290[2];
  INT dwJobTypeOption;
  SHORT wSouceOption;
  SHORT wAutoTray;
  SHORT wSizeCheck;
  SHORT wDuplexUnit;  // UDDuplex: duplex unit installed
  SHORT wHdd;
  SHORT wJobSpool;
  SHORT wFinisher;
  SHORT wCoverExtra1;
  SHORT wCoverExtra2;
  BYTE pad314[2];
  INT dwFinishingMode;
  INT dwMultiPage;
  INT dwPageBorder;
  INT dwMultiPort;
  INT dwMultiLand;
  INT dwSignature;
  INT dw2Up;
  INT dwRightToLeft;
  INT dwEnlarge;
  INT dwRegistMarks;
  DWORD dwRegistColor;
  INT dwOverlap;
  INT dwOverlapWidth;
  INT dwCstmX;
  INT dwCstmY;
  INT dwDirectionPort;
  INT dwDirectionAuto;
  SHORT wScale;
  SHORT wBandArea_Nup;
  SHORT wBandArea_BookLet;
  SHORT wBandWidth_Nup;
  SHORT wBandWidth_BookLet;
  SHORT wOutputBin;
  DWORD dwFinishing;
  SHORT wColorProcessMode;
  SHORT wDuplex;            // UDdmDuplex
  SHORT wColorModeDefault;  // UDcolormode: 0 colour, 1 colour with manual adjustment, 2 mono
  SHORT wHalftone;
  SHORT wColorAdjust;
  SHORT wColorAdjustOpt;
  SHORT wOverPrint;
  SHORT wBlackFinish;
  SHORT wColorFlags;  // UDfColor
  SHORT wPrintQuality;
  SHORT wImageThinOut;
  SHORT wDriverExpand;
  SHORT wRop_MultiColor;
  SHORT wAlMatte;
  SHORT wSpoolEMF;  // inverted by the second pass
  SHORT wTIFF;
  SHORT wAdjLine;
  SHORT wAP_Collate;
  SHORT wOUTorBIT;
  SHORT wSettingFlags;
  WCHAR szSettingName[20];
  SHORT wWatermarkFontSize;
  SHORT wWatermarkAngle;
  WCHAR szWatermarkFont[32];
  INT lWatermarkWeight;
  BYTE bWatermarkItalic;
  BYTE pad553[3];
  DWORD dwWatermarkColor;
  SHORT wWatermarkReserved;
  BYTE pad562[2];
  INT lWatermarkXOffset;
  INT lWatermarkYOffset;
  SHORT wWatermarkBasePos;
  SHORT wWatermarkTrim;
  SHORT wWM_XOffset;
  SHORT wWM_YOffset;
  SHORT wDocContents;
  SHORT wEnvWarningDlg;
  SHORT wFreeHdd_General32;
  SHORT wFreeMem_General32;
  SHORT wFreeGdi_General32;
  SHORT wFreeHdd_DTP32;
  SHORT wFreeMem_DTP32;
  SHORT wFreeGdi_DTP32;
  SHORT wEnableEnv;
  BYTE pad598[2];
  INT dwOverlayMode;
  SHORT wTonerSave;
  SHORT wColorTone1;
  SHORT wColorTone2;
  SHORT wMonoTone1;
  SHORT wMonoTone2;
  SHORT wMPFisManual;
  BYTE pad616[1744];
  SHORT wMaintenanceCycle;
  SHORT wDizaling;
  SHORT wPrintMode;
  SHORT wExpand;
  SHORT wBanding;
  SHORT wHbrMode;
  SHORT wPaperKind;
  SHORT wUserDefPaper;
  SHORT wPrDensity;
  SHORT wIntraySize;
  SHORT wScaleField;
  SHORT wColorDensity;
  SHORT wSuperColor;
  SHORT wBlankPaper_Skip;
  SHORT wJobInfo;
  SHORT wIgnoreDCS;
};

// Reads the UD keys of `file` into `out`. The first pass (DefaultFile) starts every field from
// its built-in default; the second pass (CustomFile) starts from what the first pass left.
// Both fill the model name and the default paper fields from `model` and `papers`.
void ReadModelDefaults(const MODEL_DESCRIPTION& model, const GLOBAL_PAPER_TABLE& papers, const WCHAR* modelName,
                       const WCHAR* file, MODEL_DEFAULTS* out, bool secondPass);

}  // namespace vdcore
