// Printer data: named, typed values kept per printer, byte for byte as written. The calls
// return a Windows error code rather than BOOL.
#pragma once

#include "platform/base/types.h"

VD_WINAPI DWORD GetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                                LPDWORD pcbNeeded);
VD_WINAPI DWORD SetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, DWORD Type, LPBYTE pData, DWORD cbData);
VD_WINAPI DWORD DeletePrinterDataW(HANDLE hPrinter, LPWSTR pValueName);
VD_WINAPI DWORD EnumPrinterDataW(HANDLE hPrinter, DWORD dwIndex, LPWSTR pValueName, DWORD cbValueName,
                                 LPDWORD pcbValueName, LPDWORD pType, LPBYTE pData, DWORD cbData, LPDWORD pcbData);
