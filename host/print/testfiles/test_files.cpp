// Test input files and PBM coverage (see test_files.h).
#include "host/print/testfiles/test_files.h"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vdrx::print::testfiles {

// The colour function is called once per pixel in row-major order to build packed RGB rows.
std::string PngFile(int width, int height, const ColourAt& colour) {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb c = colour(x, y);
      pixels.insert(pixels.end(), {c.r, c.g, c.b});
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // The first call, with a null buffer, only stores the needed byte count in size. The second
  // writes into a buffer of that size and sets size to the bytes actually written.
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::string out(size, '\0');
  png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
  out.resize(size);
  return out;
}

std::string JpegFile(int width, int height, const ColourAt& colour) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  // The standard error manager's error_exit ends the process, so any libjpeg failure here exits
  // instead of returning.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates and grows the buffer itself. It is copied into the string before the
  // compressor is destroyed and is then released with free.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb c = colour(x, y);
      row[x * 3] = c.r, row[x * 3 + 1] = c.g, row[x * 3 + 2] = c.b;
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  std::string out(reinterpret_cast<char*>(buffer), size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

std::string PdfFile(double width, double height, const std::vector<std::string>& contents) {
  std::vector<std::string> objects;
  std::string kids;
  const size_t pages = contents.size();
  // Objects are numbered with the catalog as 1 and the page tree as 2, then page i as 3+2i and its
  // content as 4+2i; two pages give kids "3 0 R 5 0 R ".
  for (size_t i = 0; i < pages; ++i) kids += std::to_string(3 + 2 * i) + " 0 R ";
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  char box[96];
  std::snprintf(box, sizeof box, "[0 0 %g %g]", width, height);
  for (size_t i = 0; i < pages; ++i) {
    objects.push_back(std::string("<< /Type /Page /Parent 2 0 R /MediaBox ") + box + " /Contents " +
                      std::to_string(4 + 2 * i) + " 0 R >>");
    // /Length is the stream's byte count, not counting the newlines around it.
    objects.push_back("<< /Length " + std::to_string(contents[i].size()) + " >>\nstream\n" + contents[i] +
                      "\nendstream");
  }
  std::string out = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    // The offset is taken before the object is appended, so it points at the object's "N 0 obj"
    // line, as the cross-reference table requires.
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = out.size();
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char entry[24];
    // Each entry is exactly 20 bytes: a ten-digit offset, the generation, 'n' and a two-byte end.
    // Entry 0 above is the free head with generation 65535.
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    out += entry;
  }
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return out;
}

std::optional<Bitmap> ReadPbm(const std::string& bytes) {
  // "P4", white space, width, white space, height, one white space, rows; comments after '#'.
  size_t at = 2;
  // Only binary PBM (P4) is accepted; at already points past the magic.
  if (bytes.compare(0, 2, "P4") != 0) return std::nullopt;
  long numbers[2] = {};
  for (long& number : numbers) {
    while (at < bytes.size() && (std::isspace(static_cast<unsigned char>(bytes[at])) || bytes[at] == '#')) {
      if (bytes[at] == '#') {
        while (at < bytes.size() && bytes[at] != '\n') ++at;
      } else {
        ++at;
      }
    }
    size_t digits = 0;
    // Each number takes at most seven digits, so it stays below 10,000,000 and cannot overflow. No
    // digits, or a value of zero, rejects the file.
    while (at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at])) && digits < 7) {
      number = number * 10 + (bytes[at++] - '0');
      ++digits;
    }
    if (digits == 0 || number <= 0) return std::nullopt;
  }
  // The header ends with one white-space byte, which is skipped without checking; the raster
  // starts right after it.
  ++at;
  Bitmap bitmap;
  bitmap.width = static_cast<int>(numbers[0]);
  bitmap.height = static_cast<int>(numbers[1]);
  // Each row is padded to whole bytes: width 10 and height 3 give 2 * 3 = 6 bytes. Any bytes past
  // that are ignored.
  const size_t size = static_cast<size_t>((bitmap.width + 7) / 8) * static_cast<size_t>(bitmap.height);
  // at can pass the end when the header fills the whole input, so that case is rejected before the
  // subtraction.
  if (at > bytes.size() || bytes.size() - at < size) return std::nullopt;
  bitmap.bits.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                     bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
  return bitmap;
}

double Coverage(const Bitmap& bitmap, double left, double top, double right, double bottom) {
  const auto column = [&](double f) {
    // Fractions are rounded to the nearest pixel and clamped to the bitmap; width 1000 with left
    // 0.1 and right 0.4 scans columns 100 to 399.
    return std::clamp(static_cast<int>(std::lround(f * bitmap.width)), 0, bitmap.width);
  };
  const auto row = [&](double f) {
    return std::clamp(static_cast<int>(std::lround(f * bitmap.height)), 0, bitmap.height);
  };
  const int x0 = column(left), x1 = column(right), y0 = row(top), y1 = row(bottom);
  const size_t stride = static_cast<size_t>((bitmap.width + 7) / 8);
  size_t inked = 0, all = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x, ++all) {
      // Pixel x is bit 7 - x%8 of byte x/8 in its row, since the leftmost pixel is the top bit;
      // x=9 reads bit 6 of byte 1.
      inked += (bitmap.bits[static_cast<size_t>(y) * stride + static_cast<size_t>(x) / 8] >> (7 - x % 8)) & 1;
    }
  }
  // An empty rectangle, where right <= left or bottom <= top after rounding, returns 0 instead of
  // dividing by zero.
  return all ? static_cast<double>(inked) / static_cast<double>(all) : 0.0;
}

}  // namespace vdrx::print::testfiles
