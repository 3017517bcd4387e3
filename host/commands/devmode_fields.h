// The DEVMODE record's fields by name: offset, size and kind of every field `vdrx devmode`
// prints and `vdrx print --set` writes, in the record's order, with showing and setting a
// field's value from text.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "platform/base/types.h"

namespace vdrx {

// How a field is shown: signed or unsigned integers of 16 or 32 bits, a UTF-16 string, 16-bit
// arrays, 32-bit arrays, or a block of bytes.
enum class DevmodeFieldKind { kI16, kU16, kI32, kU32, kText, kI16s, kU32s, kBytes };

struct DevmodeField {
  const char* name;
  size_t offset;  // from the start of the DEVMODE
  size_t size;
  DevmodeFieldKind kind;
};

// Every named field, in the record's order.
std::span<const DevmodeField> DevmodeFields();
// The field of that name (exact spelling), or null.
const DevmodeField* FindDevmodeField(const std::string& name);

// The field's value as `vdrx devmode` prints it.
std::string ShowDevmodeField(const BYTE* record, const DevmodeField& field);
// Writes `text` into the field: a decimal or 0x number in the field's range for integers, a
// string that fits (with its terminator) for text. False, with `error` saying why, otherwise.
bool SetDevmodeField(BYTE* record, const DevmodeField& field, const std::string& text, std::string& error);

}  // namespace vdrx
