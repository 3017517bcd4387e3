// Copies between DEVMODEs of different sizes and versions: the conversion that keeps the
// destination's own header, the copy-out to a caller's buffer, and the plain copy a property
// sheet keeps. Every function is told how many bytes each buffer really holds and never
// touches a byte beyond that, whatever the headers claim.
#pragma once

#include <cstddef>

#include "platform/base/devmode.h"
#include "platform/base/types.h"

namespace vdcore {

// The DEVMODE version a record's size stands for: 188 -> 0x0320, 212 -> 0x0400, 220 ->
// 0x0401, any other size its own dmSpecVersion. 0 when that version is not one we know.
WORD DevmodeVersion(const DEVMODEW& dm);

// Copies the public and private parts of `source` into `destination`, keeping the
// destination's dmSize, dmDriverExtra and dmDriverVersion and giving it the dmSpecVersion of
// its size. Returns the number of bytes copied, or -1 (nothing copied) when a record is
// missing, of an unknown version, or larger by its header than its buffer.
LONG ConvertDevmode(const DEVMODEW* source, size_t sourceBytes, DEVMODEW* destination, size_t destinationBytes);

// The copy-out to a caller's buffer `output`. With `input` (the caller's DEVMODE as it came
// in), the output header takes the smaller public and private sizes of `input` and `current`
// and `current` is converted into it; without, `current` is copied whole. Returns 1 on
// success, 0 otherwise (no output, a buffer too small for what its header says).
BOOL CopyOutDevmode(const DEVMODEW* current, size_t currentBytes, const DEVMODEW* input, size_t inputBytes,
                    DEVMODEW* output, size_t outputBytes);

// The plain copy: the smaller public part, then the smaller private part when the source's
// private part is one of ours by its sizes. Returns the number of bytes copied (0 when a
// record is missing or shorter than its header).
size_t CopyDevmodePlain(DEVMODEW* destination, size_t destinationBytes, const DEVMODEW* source, size_t sourceBytes);

}  // namespace vdcore
