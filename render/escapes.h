// The escapes the renderer answers (DrvEscape, DrvDrawEscape): job strings, accounting and job
// information, copies, raw data, option words, colour data, tone curves and the overlay, each
// stored in the device record. Every code reads a fixed payload and refuses a shorter one.
#pragma once

#include "platform/base/types.h"

namespace vdrender {

struct PDEV;

// Escape codes.
enum : ULONG {
  ESC_QUERYESCSUPPORT = 8,
  ESC_SETCOPYCOUNT = 17,
  ESC_PASSTHROUGH = 19,
  ESC_IMAGE_OPTION_ON = 10000,
  ESC_IMAGE_OPTION_OFF = 10001,
  ESC_SECURE_JOB_NAME = 11000,
  ESC_WIDE_JOB_TEXT = 11001,
  ESC_ACCOUNT_ID = 11020,
  ESC_ACCOUNT_USER_ID = 11021,
  ESC_JOB_ID_QUERY = 11023,
  ESC_ACCOUNT_JOB_NAME = 11024,
  ESC_ACCOUNT_USER_NAME = 11025,
  ESC_INFO_DOCUMENT = 11030,
  ESC_INFO_USER = 11031,
  ESC_INFO_COMPUTER = 11032,
  ESC_INFO_RECEPTION_TIME = 11033,
  ESC_INFO_PORT = 11034,
  ESC_PAGE_OPTION_ON = 11036,
  ESC_PAGE_OPTION_OFF = 11037,
  ESC_PAGE_OPTION_QUERY = 11038,
  ESC_COLOR_DATA_0 = 11040,
  ESC_COLOR_DATA_3 = 11043,
  ESC_TONE_CURVES = 11044,
  ESC_TONE_CURVES_SECOND = 11045,
  ESC_COLOR_TRANSFORM_OPTION = 11046,
  ESC_OVERLAY_IMAGE = 11050,
  ESC_OVERLAY_POSITION = 11051,
  ESC_KEY_COMMAND = 11052,
};

// The stored escape string `which` (ESC_STRING_...) as zero-terminated text, or NULL.
const char* EscapeText(const PDEV& pdev, int which);

// Frees every stored string and the overlay image (end of the device record).
void FreeEscapeData(PDEV& pdev);

}  // namespace vdrender
