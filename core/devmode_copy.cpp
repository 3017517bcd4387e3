// DEVMODE conversion, copy-out and plain copy, bounded by the buffers the callers hold.
#include "core/devmode_copy.h"

#include <algorithm>
#include <cstring>

#include "core/devmode.h"

namespace vdcore {
namespace {

// Every header field up to and including dmFields.
constexpr size_t kHeaderEnd = offsetof(DEVMODEW, dmFields) + sizeof(DWORD);

// A record whose header can be read and whose claimed size its buffer holds.
bool Holds(const DEVMODEW* dm, size_t bytes) {
  // The header through dmFields must be readable before dmSize and dmDriverExtra are read. The sum
  // is widened to size_t so two WORDs cannot wrap; for example, 220 + 1504 = 1724 must be no more
  // than bytes.
  if (dm == nullptr || bytes < kHeaderEnd) return false;
  return static_cast<size_t>(dm->dmSize) + dm->dmDriverExtra <= bytes;
}

// Byte views let the private part be addressed at an offset of dmSize from the record's start.
BYTE* Bytes(DEVMODEW* dm) { return reinterpret_cast<BYTE*>(dm); }
const BYTE* Bytes(const DEVMODEW* dm) { return reinterpret_cast<const BYTE*>(dm); }

}  // namespace

WORD DevmodeVersion(const DEVMODEW& dm) {
  WORD version = dm.dmSpecVersion;
  // The size decides over the stored dmSpecVersion. For example, dmSize 220 with spec 0x0123 gives
  // 0x0401, while dmSize 100 with spec 0x0300 gives 0.
  switch (dm.dmSize) {
    case 188:
      version = 0x0320;
      break;
    case 212:
      version = 0x0400;
      break;
    case 220:
      version = 0x0401;
      break;
    default:
      break;
  }
  return (version == 0x0320 || version == 0x0400 || version == 0x0401) ? version : 0;
}

LONG ConvertDevmode(const DEVMODEW* source, size_t sourceBytes, DEVMODEW* destination, size_t destinationBytes) {
  // Both records are checked before anything is written, so a result of -1 leaves the destination
  // unchanged.
  if (!Holds(source, sourceBytes) || !Holds(destination, destinationBytes)) return -1;
  const WORD destinationVersion = DevmodeVersion(*destination);
  if (DevmodeVersion(*source) == 0 || destinationVersion == 0) return -1;

  const WORD sourceSize = source->dmSize;
  const WORD sourceExtra = source->dmDriverExtra;
  const WORD size = destination->dmSize;
  const WORD extra = destination->dmDriverExtra;
  const WORD driverVersion = destination->dmDriverVersion;
  // Each part copies the smaller of the two sizes. For example, 220/1504 into 212/100 copies 212 +
  // 100 = 312 bytes.
  const size_t publicBytes = std::min(size, sourceSize);
  const size_t privateBytes = std::min(extra, sourceExtra);
  // Private bytes first: the public copy may change nothing they depend on, and a source
  // that is the destination itself stays readable.
  std::memmove(Bytes(destination) + size, Bytes(source) + sourceSize, privateBytes);
  std::memmove(destination, source, publicBytes);
  // The public copy overwrote the header with the source's values, so the destination's own sizes
  // and driver version are put back. The spec version is set from the destination's size.
  destination->dmSize = size;
  destination->dmDriverExtra = extra;
  destination->dmDriverVersion = driverVersion;
  destination->dmSpecVersion = destinationVersion;
  return static_cast<LONG>(publicBytes + privateBytes);
}

BOOL CopyOutDevmode(const DEVMODEW* current, size_t currentBytes, const DEVMODEW* input, size_t inputBytes,
                    DEVMODEW* output, size_t outputBytes) {
  if (output == nullptr || !Holds(current, currentBytes)) return FALSE;
  // With no input, the current record goes out whole, but only if the output buffer holds all of
  // it.
  if (input == nullptr) {
    const size_t whole = static_cast<size_t>(current->dmSize) + current->dmDriverExtra;
    if (whole > outputBytes) return FALSE;
    std::memmove(output, current, whole);
    return TRUE;
  }
  if (!Holds(input, inputBytes) || outputBytes < kHeaderEnd) return FALSE;
  // On equal sizes the current record is chosen.
  const DEVMODEW& smallerPublic = input->dmSize < current->dmSize ? *input : *current;
  const DEVMODEW& smallerPrivate = input->dmDriverExtra < current->dmDriverExtra ? *input : *current;
  const WORD specVersion = smallerPublic.dmSpecVersion;
  const WORD size = smallerPublic.dmSize;
  // The driver version comes from whichever record has the smaller private part, and may be a
  // different record from the one giving the public size.
  const WORD driverVersion = smallerPrivate.dmDriverVersion;
  const WORD extra = smallerPrivate.dmDriverExtra;
  output->dmSpecVersion = specVersion;
  output->dmSize = size;
  output->dmDriverVersion = driverVersion;
  output->dmDriverExtra = extra;
  // The conversion checks the output buffer against the sizes just written, and it replaces the
  // spec version with the one its size stands for.
  return ConvertDevmode(current, currentBytes, output, outputBytes) > 0 ? TRUE : FALSE;
}

size_t CopyDevmodePlain(DEVMODEW* destination, size_t destinationBytes, const DEVMODEW* source, size_t sourceBytes) {
  if (!Holds(source, sourceBytes) || !Holds(destination, destinationBytes)) return 0;
  const WORD size = destination->dmSize;
  const WORD extra = destination->dmDriverExtra;
  const WORD sourceSize = source->dmSize;
  const WORD sourceExtra = source->dmDriverExtra;
  size_t copied = std::min(size, sourceSize);
  size_t privateBytes = 0;
  // A private part is taken only when the source's sizes look like ours: a 220-byte public part
  // and more than 663 private bytes. Unlike the conversion, no version or model name is checked.
  if (sourceSize == kDevmodePublicSize && sourceExtra > kDevmodeMinForeignExtra) {
    privateBytes = std::min(extra, sourceExtra);
    std::memmove(Bytes(destination) + size, Bytes(source) + sourceSize, privateBytes);
  }
  std::memmove(destination, source, copied);
  // The destination stays the size its buffer is.
  destination->dmSize = size;
  destination->dmDriverExtra = extra;
  return copied + privateBytes;
}

}  // namespace vdcore
