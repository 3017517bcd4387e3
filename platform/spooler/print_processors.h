// Print processors of the spooler: the built-in "WinPrint" and those added with their file in
// the print-processor folder, kept in the spooler database so later calls and processes see them.
#pragma once

#include "platform/base/types.h"

typedef struct _PRINTPROCESSOR_INFO_1W {
  LPWSTR pName;
} PRINTPROCESSOR_INFO_1W, *PPRINTPROCESSOR_INFO_1W, *LPPRINTPROCESSOR_INFO_1W;

enum : DWORD {
  ERROR_UNKNOWN_PRINTPROCESSOR = 1798,
  ERROR_PRINT_PROCESSOR_ALREADY_INSTALLED = 3005,
};

// Registers `pPrintProcessorName` with the file `pPathName` (its file name part), which must
// already lie in the print-processor folder. Local machine only (pName NULL or empty);
// administrators only. Fails with ERROR_INVALID_NAME (a server name), ERROR_INVALID_ENVIRONMENT,
// ERROR_INVALID_PARAMETER, ERROR_ACCESS_DENIED, ERROR_MOD_NOT_FOUND (no such file) or
// ERROR_PRINT_PROCESSOR_ALREADY_INSTALLED.
VD_WINAPI BOOL AddPrintProcessorW(LPWSTR pName, LPWSTR pEnvironment, LPWSTR pPathName, LPWSTR pPrintProcessorName);
// Level 1 records: "WinPrint" first, then the added processors in the order they were added.
VD_WINAPI BOOL EnumPrintProcessorsW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level, LPBYTE pPrintProcessorInfo,
                                    DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned);
// Removes an added processor (its file stays); ERROR_UNKNOWN_PRINTPROCESSOR for another name.
VD_WINAPI BOOL DeletePrintProcessorW(LPWSTR pName, LPWSTR pEnvironment, LPWSTR pPrintProcessorName);
