// The job-information watermark module VDJIWMK as its callers see it: whether a printer prints
// the job-information watermark (the job's owner, time and machine over every page).
#pragma once

#include "platform/base/types.h"
#include "platform/spooler/printers.h"

// Nonzero when the watermark is on for `printerName`; `info` may be null.
typedef BOOL(WINAPI* PFN_JobInfoWMK_IsJobInfoWMK_ONW)(const PRINTER_INFO_2W* info, LPCWSTR printerName);
