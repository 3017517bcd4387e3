// Bulky data a page recording sets aside until the page is drawn, the way a spooler keeps a
// page's drawing in a spool file rather than in memory: an unnamed temporary file that exists
// only while its owner does. Pictures an application draws on a page (a photograph in strips)
// go there, so a page's memory stays near one band and one picture strip whatever the page
// holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace vdplatform::gdi {

class SpillFile {
 public:
  SpillFile() = default;
  ~SpillFile();
  SpillFile(const SpillFile&) = delete;
  SpillFile& operator=(const SpillFile&) = delete;

  // Appends `size` bytes; their offset, or nullopt when the file cannot be made or written
  // (the caller keeps the data in memory then).
  std::optional<uint64_t> Append(const void* data, size_t size);
  // Reads back `size` bytes written at `offset`; false when they cannot be read whole.
  bool Read(uint64_t offset, void* data, size_t size) const;
  // Empties the file for the next page.
  void Clear();

 private:
  int fd_ = -1;
  uint64_t end_ = 0;
};

}  // namespace vdplatform::gdi
