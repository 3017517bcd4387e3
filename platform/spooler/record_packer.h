// Filling a caller's buffer the way the spooler's Get and Enum calls do: fixed records at the
// start, the strings and DEVMODEs they point to after them. Each call first measures (no
// buffer) and only writes when everything fits, so a short buffer is never touched.
#pragma once

#include <cstring>
#include <string_view>
#include <vector>

#include "platform/base/last_error.h"
#include "platform/base/types.h"

namespace vdplatform {

class RecordPacker {
 public:
  // `buffer` null measures only; `fixedBytes` is the size of the records at the start.
  RecordPacker(BYTE* buffer, size_t fixedBytes) : buffer_(buffer), used_(fixedBytes) {}

  // A NUL-terminated copy of `text` (never null when writing).
  LPWSTR String(std::u16string_view text) {
    Align(alignof(WCHAR));
    WCHAR* out = buffer_ ? reinterpret_cast<WCHAR*>(buffer_ + used_) : nullptr;
    if (out) {
      std::memcpy(out, text.data(), text.size() * sizeof(WCHAR));
      out[text.size()] = 0;
    }
    used_ += (text.size() + 1) * sizeof(WCHAR);
    return out;
  }

  // Names one after another, each NUL-terminated, ended by an empty one.
  LPWSTR MultiString(const std::vector<std::u16string>& items) {
    Align(alignof(WCHAR));
    WCHAR* out = buffer_ ? reinterpret_cast<WCHAR*>(buffer_ + used_) : nullptr;
    WCHAR* next = out;
    for (const auto& item : items) {
      if (next) {
        std::memcpy(next, item.data(), item.size() * sizeof(WCHAR));
        next[item.size()] = 0;
        next += item.size() + 1;
      }
      used_ += (item.size() + 1) * sizeof(WCHAR);
    }
    if (next) *next = 0;
    used_ += sizeof(WCHAR);
    if (items.empty()) {  // an empty list is two NULs
      if (next) next[1] = 0;
      used_ += sizeof(WCHAR);
    }
    return out;
  }

  // A copy of `bytes` aligned for the records held in them; null for none.
  void* Bytes(const std::vector<BYTE>& bytes) {
    if (bytes.empty()) return nullptr;
    Align(8);
    BYTE* out = buffer_ ? buffer_ + used_ : nullptr;
    if (out) std::memcpy(out, bytes.data(), bytes.size());
    used_ += bytes.size();
    return out;
  }

  size_t Used() const { return used_; }

 private:
  void Align(size_t alignment) { used_ = (used_ + alignment - 1) / alignment * alignment; }

  BYTE* buffer_;
  size_t used_;
};

// Runs `fill(packer, fixedArea)` once to measure and, when the result fits in `cbBuf`, once
// more into `out`. Reports the size in *pcbNeeded; a short buffer fails with
// ERROR_INSUFFICIENT_BUFFER.
template <typename Fill>
BOOL PackIntoBuffer(size_t fixedBytes, Fill fill, LPBYTE out, DWORD cbBuf, LPDWORD pcbNeeded) {
  if (!pcbNeeded) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<BYTE> scratch(fixedBytes ? fixedBytes : 1);
  RecordPacker measure(nullptr, fixedBytes);
  fill(measure, scratch.data());
  const size_t needed = measure.Used();
  if (needed > 0xFFFFFFFFu) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  *pcbNeeded = static_cast<DWORD>(needed);
  if (needed > cbBuf) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  if (needed == 0) return TRUE;
  if (!out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::memset(out, 0, needed);
  RecordPacker write(out, fixedBytes);
  fill(write, out);
  return TRUE;
}

}  // namespace vdplatform
