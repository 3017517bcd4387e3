// The JBIG compression module VDRXSQMU as its callers see it: the encoder parameter block (the
// 20-byte bi-level image header of the plane), the chunk list handed to the output callback and
// the three exports, with function-pointer types for binding them by name.
//
// One encoder compresses one bilevel plane. Its output is the plane's stripe data only, one
// callback per stripe, in stream order, delivered before the call that completed the stripe
// returns; the header travels separately (the caller already holds it as the parameter block),
// so parameter block + every callback's bytes is a complete JBIG stream. An all-white stripe
// arrives as exactly 3 bytes (00 FF 02); a stripe with ink never arrives as 3 bytes.
#pragma once

#include "platform/base/types.h"

// Encoder parameter block: DL, D, P, fill, XD (big-endian), YD (big-endian), L0 (big-endian),
// MX, MY, order, options.
enum : DWORD { JBIG_PARAMETER_BLOCK_SIZE = 20 };
// The bytes of one chunk.
enum : DWORD { JBIG_CHUNK_DATA_SIZE = 2048 };
// The only interface version (the last argument of every export).
enum : DWORD { JBIG_MODULE_VERSION = 1 };

// One link of the chunk list: up to 2,048 data bytes, their count, the next link (NULL at the end).
typedef struct _JBIGCHUNK {
  BYTE abData[JBIG_CHUNK_DATA_SIZE];
  DWORD cbData;
  struct _JBIGCHUNK* pNext;
} JBIGCHUNK, *PJBIGCHUNK;

// Receives compressed output: the chunk list (valid only during the call), the total of the
// chunks' byte counts and the context given to JBIGlibInitEncode.
typedef void(CALLBACK* PFN_JBIG_OUTPUT)(PJBIGCHUNK pChunks, DWORD cbTotal, PVOID pContext);

// Creates the encoder of one plane; NULL when the parameter block is not one this module can
// encode (it must describe a single-layer, single-plane T.85 stream: DL 0, D 0, P 1, MY 0,
// order 0, options of LRLTWO and TPBON only), the callback is missing or the version is not 1.
// The plane code byte is the caller's label for the plane; the encoding does not depend on it.
typedef HANDLE(WINAPI* PFN_JBIGlibInitEncode)(const BYTE* pParameterBlock, BYTE bPlaneCode, PFN_JBIG_OUTPUT pfnOutput,
                                              PVOID pContext, DWORD dwVersion);
// Encodes the next cLines lines, cbRow bytes apart, most significant bit leftmost, 1 = ink.
// Lines beyond the plane's height are accepted and ignored. FALSE for a NULL or unknown handle,
// or a row shorter than the plane's width.
typedef BOOL(WINAPI* PFN_JBIGlibDoEncode)(HANDLE hEncoder, const BYTE* pFirstLine, DWORD cbRow, DWORD cLines,
                                          DWORD dwVersion);
// Finishes the plane (lines not given are encoded as white, so the stream is always complete)
// and releases the encoder. FALSE for a NULL or unknown handle.
typedef BOOL(WINAPI* PFN_JBIGlibEndEncode)(HANDLE hEncoder, DWORD dwVersion);
