// PNG through libpng's simplified reader, JPEG through libjpeg with an error manager that
// returns instead of exiting. Both read the size first and refuse pictures beyond the caps.
#include "host/print/raster_image.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace vdrx::print {
namespace {

// Rejects a zero side, either side above kMaxImageSide, or an area above kMaxImagePixels. The
// product is taken in 64 bits, so two 30000 sides (900,000,000) are compared without wrapping and
// fail the 209,715,200 pixel cap. On refusal `error` is set, and the caller still has to release
// its own decoder state.
bool SizeAccepted(uint32_t width, uint32_t height, std::string& error) {
  if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide ||
      uint64_t{width} * height > kMaxImagePixels) {
    error = "picture size " + std::to_string(width) + " x " + std::to_string(height) + " is not supported";
    return false;
  }
  return true;
}

// jpeg_error_mgr comes first so the pointer libjpeg keeps in info->err can be cast back to the
// whole struct in JpegFail.
struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Takes the place of libjpeg's error_exit, which would end the process. It formats the message
// into the buffer and jumps back to the setjmp in DecodeJpeg, which destroys the decoder and
// reports the text.
void JpegFail(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// Warnings and trace messages are dropped, so data that is flawed but still readable decodes
// silently.
void JpegQuiet(j_common_ptr, int) {}

}  // namespace

bool LooksLikePng(std::span<const uint8_t> bytes) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

bool LooksLikeJpeg(std::span<const uint8_t> bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

std::optional<RgbImage> DecodePng(std::span<const uint8_t> bytes, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  // Only the header is read here, so the size check runs before any pixel buffer is allocated.
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    error = std::string("damaged PNG: ") + image.message;
    return std::nullopt;
  }
  if (!SizeAccepted(image.width, image.height, error)) {
    png_image_free(&image);
    return std::nullopt;
  }
  // Asking for RGB makes libpng turn grey, palette and 16-bit inputs into three 8-bit channels, so
  // PNG_IMAGE_SIZE comes to width * 3 * height bytes.
  image.format = PNG_FORMAT_RGB;
  RgbImage out;
  out.width = image.width;
  out.height = image.height;
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  // Transparent parts are laid on white paper.
  png_color white{255, 255, 255};
  // A row stride of 0 means rows packed at width * 3 bytes. The white colour is used to compose
  // any alpha away.
  if (!png_image_finish_read(&image, &white, out.pixels.data(), 0, nullptr)) {
    error = std::string("damaged PNG: ") + image.message;
    png_image_free(&image);
    return std::nullopt;
  }
  return out;
}

std::optional<RgbImage> DecodeJpeg(std::span<const uint8_t> bytes, std::string& error) {
  jpeg_decompress_struct info;
  JpegErrors errors;
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = &JpegFail;
  errors.manager.emit_message = &JpegQuiet;
  // The image lives on the heap behind a volatile pointer because locals changed between setjmp
  // and longjmp have unspecified values after the jump, and the error path must still free it.
  RgbImage* volatile result = new RgbImage;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    delete result;
    error = std::string("damaged JPEG: ") + errors.message;
    return std::nullopt;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  // Any fatal error from here on, in the header, the start or a scanline, lands in the setjmp
  // branch above.
  jpeg_read_header(&info, TRUE);
  if (!SizeAccepted(info.image_width, info.image_height, error)) {
    jpeg_destroy_decompress(&info);
    delete result;
    return std::nullopt;
  }
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  result->width = info.output_width;
  result->height = info.output_height;
  result->pixels.resize(size_t{result->width} * result->height * 3);
  while (info.output_scanline < info.output_height) {
    // Each call decodes one row straight into its place at scanline * width * 3; with width 100,
    // row 2 starts at byte 600.
    JSAMPROW row = result->pixels.data() + size_t{info.output_scanline} * result->width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  // The pixels are moved out before the heap copy is deleted, so they are not copied.
  RgbImage out = std::move(*result);
  delete result;
  return out;
}

}  // namespace vdrx::print
