// The renderer's printer-data settings, read once per PDEV: the stretch division, the default
// font face, the compression switch and the file names of the colour, enhancement and JBIG
// modules, each with its default and value rule.
#pragma once

#include "render/pdev.h"

namespace vdrender {

inline constexpr DWORD kDefaultDivision = 0x80000;
inline constexpr DWORD kMinDivision = 0x10000;
inline constexpr DWORD kMaxDivision = 0x100000;

// Reads every value from hPrinter into the PDEV; a value that cannot be read takes its default.
void ReadPrinterSettings(PDEV& pdev);

// A string value read with the ask-size-then-read calls into a field of `chars` characters: at
// most chars - 1 characters are kept and the field is terminated. A value whose bytes do not fit
// the field, or that cannot be read, leaves the field empty. Returns the bytes kept (without the
// terminator).
DWORD ReadStringSetting(HANDLE printer, const char16_t* name, WCHAR* field, size_t chars);

}  // namespace vdrender
