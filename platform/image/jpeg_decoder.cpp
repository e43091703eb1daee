/*
 * Decodes a JPEG in memory into a 32-bit image through libjpeg. DecodeJpeg gives a Decoder the
 * data, and its Run reads the header, checks the size and fills the image row by row. Errors and
 * warnings alike jump back to the setjmp in Run, which then returns false, and DecodeJpeg drops
 * whatever was decoded so far.
 */
#include "platform/image/jpeg_decoder.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "platform/image/picture_limits.h"

namespace platform::image {
namespace {

// The manager must stay the first member: libjpeg hands back a pointer to it, which the handlers
// cast to the whole struct.
struct ErrorJump {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// libjpeg does not expect this handler to return, hence the jump.
[[noreturn]] void ErrorExit(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1);
}

// Warnings are corrupt-data reports; a picture that needed one is refused.
void EmitMessage(j_common_ptr info, int level) {
  // Warnings have level -1; trace messages, from 0 up, are let through.
  if (level < 0) std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1);
}

void SilentOutput(j_common_ptr) {}

// Adobe writes CMYK inverted; the plain product then gives each RGB channel.
void CmykRowToRgb(const JSAMPLE* cmyk, QRgb* out, int width, bool inverted) {
  for (int x = 0; x < width; ++x, cmyk += 4) {
    int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    // With inverted values c = 255 and k = 128 give 128; plain ink values 0 and 127 are first
    // turned into the same pair.
    out[x] = qRgb(c * k / 255, m * k / 255, y * k / 255);
  }
}

// Everything that lives across the setjmp is kept outside the function that calls it.
struct Decoder {
  jpeg_decompress_struct info{};
  ErrorJump error{};
  QImage image;
  std::vector<JSAMPLE> row;

  ~Decoder() { jpeg_destroy_decompress(&info); }

  bool Run(const std::uint8_t* data, std::size_t size) {
    // The handlers and the jump target are set before the decompressor is created, since creating
    // it can already fail.
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = ErrorExit;
    error.manager.emit_message = EmitMessage;
    error.manager.output_message = SilentOutput;
    if (setjmp(error.jump)) return false;
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = 512L * 1024 * 1024;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
    if (!PictureSizeAllowed(info.image_width, info.image_height)) return false;
    // libjpeg does not convert CMYK to RGB, so such rows arrive as CMYK and are converted below;
    // the others are decoded straight into the image's scan lines.
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    jpeg_start_decompress(&info);
    image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                   QImage::Format_RGB32);
    if (image.isNull()) return false;
    if (cmyk) row.resize(static_cast<std::size_t>(info.output_width) * 4);
    while (info.output_scanline < info.output_height) {
      const int y = static_cast<int>(info.output_scanline);
      JSAMPROW target = cmyk ? row.data() : image.scanLine(y);
      if (jpeg_read_scanlines(&info, &target, 1) != 1) return false;
      if (cmyk) {
        CmykRowToRgb(row.data(), reinterpret_cast<QRgb*>(image.scanLine(y)), image.width(),
                     info.saw_Adobe_marker);
      }
    }
    jpeg_finish_decompress(&info);
    return true;
  }
};

}  // namespace

QImage DecodeJpeg(const std::uint8_t* data, std::size_t size) {
  if (data == nullptr || size == 0) return {};
  Decoder decoder;
  if (!decoder.Run(data, size)) return {};
  return decoder.image;
}

}  // namespace platform::image
