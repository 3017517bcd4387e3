// Module file check: the ELF header, then each program header, read with pread and compared with
// the file's size; nothing of the file is mapped.
#include "platform/kernel/module_file_check.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace vdplatform {
namespace {

#if defined(__x86_64__)
// Checks, before a module file is mapped, that it is a little-endian 64-bit ELF shared object for
// the build's machine, and that its header tables and the file bytes of its PT_LOAD and PT_DYNAMIC
// segments lie inside the file. Reads go through pread at explicit offsets, and every range is
// tested against the size from fstat, so a truncated file fails here.
constexpr Elf64_Half kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr Elf64_Half kMachine = EM_AARCH64;
#else
#error "module files are checked for x86-64 and AArch64 only"
#endif

// True when [offset, offset + count * size) lies inside `fileSize`, without overflow.
bool TableFits(uint64_t offset, uint64_t count, uint64_t size, uint64_t fileSize) {
  if (offset > fileSize) return false;
  // Dividing instead of multiplying avoids overflow: offset 64 with 3 entries of 56 bytes in a
  // 200-byte file gives (200 - 64) / 56 = 2 < 3, so the check fails. With a zero entry size only
  // the offset is checked.
  if (size != 0 && count > (fileSize - offset) / size) return false;
  return true;
}

bool ReadAt(int fd, void* out, size_t size, uint64_t offset) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, static_cast<char*>(out) + done, size - done, static_cast<off_t>(offset + done));
    // Zero means the file ended before size bytes were read and negative means an error; both
    // fail, while short reads loop.
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool HeadersFit(int fd, uint64_t fileSize) {
  Elf64_Ehdr header;
  if (fileSize < sizeof header || !ReadAt(fd, &header, sizeof header, 0)) return false;
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_ident[EI_DATA] != ELFDATA2LSB || header.e_type != ET_DYN || header.e_machine != kMachine) {
    return false;
  }
  // Requiring the entry size to equal Elf64_Phdr makes it valid to read each entry with sizeof
  // segment below.
  if (header.e_phentsize != sizeof(Elf64_Phdr) || header.e_phnum == 0 ||
      !TableFits(header.e_phoff, header.e_phnum, header.e_phentsize, fileSize)) {
    return false;
  }
  if (header.e_shoff != 0 && !TableFits(header.e_shoff, header.e_shnum, header.e_shentsize, fileSize)) return false;
  for (Elf64_Half i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment;
    if (!ReadAt(fd, &segment, sizeof segment, header.e_phoff + uint64_t{i} * sizeof segment)) return false;
    if (segment.p_type != PT_LOAD && segment.p_type != PT_DYNAMIC) continue;
    // Written as a subtraction so that p_offset + p_filesz cannot overflow.
    if (segment.p_offset > fileSize || segment.p_filesz > fileSize - segment.p_offset) return false;
  }
  return true;
}

}  // namespace

bool ModuleFileFits(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat status {};
  const bool fits =
      ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && HeadersFit(fd, static_cast<uint64_t>(status.st_size));
  ::close(fd);
  return fits;
}

}  // namespace vdplatform
