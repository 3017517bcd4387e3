// PBM reading: tokens, the size check against the bytes left, then the pixels of either form.
#include "host/commands/pbm.h"

#include <cctype>
#include <sstream>

#include "host/commands/host_file.h"

namespace vdrx {
namespace {

// Reads and drops every character up to and including the next newline, and simply stops at the
// end of input, so a comment on the last line needs no newline.
void SkipComment(std::istream& in) {
  int c;
  while ((c = in.get()) != EOF && c != '\n') {
  }
}

// The next header token, skipping white space and comments. The stream is left on the
// character after the token.
std::optional<std::string> Token(std::istream& in) {
  // The first loop skips white space and whole comments until it finds the token's first
  // character. The second loop takes at most 16 characters in all and stops before white space or
  // '#', so "640#x" yields "640" and leaves the comment for the next call.
  std::string token;
  int c;
  while ((c = in.get()) != EOF) {
    if (c == '#') {
      SkipComment(in);
    } else if (!std::isspace(c)) {
      token.push_back(static_cast<char>(c));
      break;
    }
  }
  while ((c = in.peek()) != EOF && !std::isspace(c) && c != '#' && token.size() < 16) {
    token.push_back(static_cast<char>(in.get()));
  }
  if (token.empty()) return std::nullopt;
  return token;
}

std::optional<uint32_t> Number(std::istream& in) {
  std::optional<std::string> token = Token(in);
  // Only plain decimal tokens of up to nine digits pass, so the value stays below 10^9, fits
  // uint32_t and cannot make stoul throw; a sign, a letter or a missing token gives nothing.
  if (!token || token->size() > 9 || token->find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return static_cast<uint32_t>(std::stoul(*token));
}

}  // namespace

std::optional<Bitmap> ReadPbm(std::istream& in, const std::string& name, std::string& error) {
  // The length of the whole stream is measured first so that, once the header is read, the bytes
  // left can be compared with the bytes the header claims; a stream that cannot seek fails here.
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (!in || size < 0) {
    error = "cannot read " + name;
    return std::nullopt;
  }
  const std::optional<std::string> magic = Token(in);
  // The magic must be a whole token, so "P4x" is refused as well as "P5".
  if (!magic || (*magic != "P4" && *magic != "P1")) {
    error = name + " is not a PBM bitmap";
    return std::nullopt;
  }
  const std::optional<uint32_t> width = Number(in);
  const std::optional<uint32_t> height = Number(in);
  if (!width || !height) {
    error = name + " is not a PBM bitmap";
    return std::nullopt;
  }
  if (*width == 0 || *height == 0 || *width > kMaxPbmSide || *height > kMaxPbmSide) {
    error = name + ": bitmap size " + std::to_string(*width) + " x " + std::to_string(*height) + " is not supported";
    return std::nullopt;
  }
  Bitmap bitmap;
  bitmap.width = *width;
  bitmap.height = *height;
  // Each row is rounded up to whole bytes: a width of 10 gives 2 bytes, the last six bits of each
  // row left as zero padding.
  bitmap.rowBytes = (bitmap.width + 7) / 8;
  const bool binary = *magic == "P4";
  // Token stops before the white space that ends the height, so exactly that one byte is consumed
  // here and the raster starts at the next byte, even if it happens to be a white-space value.
  if (binary) in.get();  // the single white-space byte before the bits
  // If the stream has already failed, for example by reading past the end, the position counts as
  // the end, so the bytes left come to 0 and the size check below refuses the file.
  const std::streamoff at = in ? static_cast<std::streamoff>(in.tellg()) : size;
  const uint64_t remaining = at >= 0 && at <= size ? static_cast<uint64_t>(size - at) : 0;
  // Every pixel takes at least one character of a plain file.
  const uint64_t least = binary ? uint64_t{bitmap.rowBytes} * bitmap.height : uint64_t{bitmap.width} * bitmap.height;
  // Worked numbers: a P4 of 100 x 100 needs 13 x 100 = 1300 bytes, a P1 of the same size at least
  // 10000. Failing here keeps a short file from making the allocation below huge.
  if (remaining < least) {
    error = name + " ends before its last row";
    return std::nullopt;
  }
  // Starts all white, so the plain form only has to set the bits of '1' pixels.
  bitmap.bits.assign(bitmap.rowBytes * bitmap.height, 0);
  if (binary) {
    in.read(reinterpret_cast<char*>(bitmap.bits.data()), static_cast<std::streamsize>(bitmap.bits.size()));
    // The raster must be read in full; a short read is reported the same way as a short file.
    if (in.gcount() != static_cast<std::streamsize>(bitmap.bits.size())) {
      error = name + " ends before its last row";
      return std::nullopt;
    }
    return bitmap;
  }
  for (uint32_t y = 0; y < bitmap.height; ++y) {
    for (uint32_t x = 0; x < bitmap.width; ++x) {
      int c;
      // Pixels may be run together ("0101") or separated by white space and comments; any other
      // character ends the read with an error.
      while ((c = in.get()) != EOF && c != '0' && c != '1') {
        if (c == '#') {
          SkipComment(in);
        } else if (!std::isspace(c)) {
          error = name + " holds a character other than 0 and 1 among its pixels";
          return std::nullopt;
        }
      }
      if (c == EOF) {
        error = name + " ends before its last row";
        return std::nullopt;
      }
      // Example: x = 10 sets bit 0x80 >> 2 = 0x20 of byte 1 of the row.
      if (c == '1') bitmap.bits[y * bitmap.rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
  return bitmap;
}

std::optional<Bitmap> ReadPbmFile(const std::string& path, std::string& error) {
  std::optional<std::vector<uint8_t>> bytes = ReadHostFile(path, HostFileKind::kBitmap, error);
  if (!bytes) return std::nullopt;
  // The file's bytes are wrapped in a seekable binary string stream so ReadPbm can measure its
  // length; the path serves as the name in error messages.
  std::istringstream in(std::string(bytes->begin(), bytes->end()), std::ios::binary);
  return ReadPbm(in, path, error);
}

}  // namespace vdrx
