// The DEVMODE's fields by name, as `vdrx devmode` prints them and `vdrx layout --set` sets
// them: name, offset, size and how each is shown.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "platform/base/types.h"

namespace vdrx {

// How a field is shown: signed or unsigned integers of 16 or 32 bits, a UTF-16 string, 16-bit
// arrays, 32-bit arrays, or a block of bytes.
enum class Kind { kI16, kU16, kI32, kU32, kText, kI16s, kU32s, kBytes };

struct Field {
  const char* name;
  size_t offset;  // from the start of the DEVMODE
  size_t size;
  Kind kind;
};

// Every named field of the driver DEVMODE, in the record's order.
std::span<const Field> DevmodeFields();

// The field's value in `record` (a whole driver DEVMODE) as text.
std::string Show(const BYTE* record, const Field& field);

// Sets a field of `record` from decimal or 0x-hex text. Only integer fields can be set; false
// with a one-line reason in `error` for an unknown name, a field that is not an integer, or a
// value outside the field's range.
bool SetField(BYTE* record, const std::string& name, const std::string& value, std::string& error);

}  // namespace vdrx
