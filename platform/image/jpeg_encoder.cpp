/*
 * Compresses a picture into a JPEG in memory, one row at a time from top to bottom. The
 * constructor sets up libjpeg and starts the file, WriteRow adds the rows, and Finish, once all of
 * them are in, ends the file and returns a copy of its bytes. They share one State, whose jump
 * buffer turns libjpeg's fatal errors into exceptions.
 */
#include "platform/image/jpeg_encoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <jpeglib.h>

namespace platform::image {

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back to the
// call that started the failing step, which raises the message as an exception.
struct JpegRowEncoder::State {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  std::jmp_buf failed{};
  char message[JMSG_LENGTH_MAX] = {};
  unsigned char* output = nullptr;
  unsigned long outputSize = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;

  static void OnError(j_common_ptr _cinfo) {
    // The message is formatted before the jump, while the error's details are at hand, and Fail
    // raises it afterwards.
    auto* state = static_cast<State*>(_cinfo->client_data);
    (*_cinfo->err->format_message)(_cinfo, state->message);
    std::longjmp(state->failed, 1);
  }

  [[noreturn]] void Fail() { throw std::runtime_error(std::string("JPEG compression: ") + message); }
};

JpegRowEncoder::JpegRowEncoder(std::int32_t _width, std::int32_t _height, std::int32_t _quality,
                               bool _grayscale, std::int32_t _dpi)
    : state(std::make_unique<State>()) {
  if (_width < 1 || _height < 1 || _width > JPEG_MAX_DIMENSION || _height > JPEG_MAX_DIMENSION)
    throw std::runtime_error("JPEG compression: the picture's size is out of range");
  State& s = *state;
  s.width = _width;
  s.height = _height;
  s.cinfo.err = jpeg_std_error(&s.errors);
  s.errors.error_exit = &State::OnError;
  s.cinfo.client_data = &s;
  // No destructor runs for an object whose constructor throws, so libjpeg's memory is released
  // here.
  if (setjmp(s.failed)) {
    jpeg_destroy_compress(&s.cinfo);
    std::free(s.output);
    s.output = nullptr;
    s.Fail();
  }
  jpeg_create_compress(&s.cinfo);
  jpeg_mem_dest(&s.cinfo, &s.output, &s.outputSize);
  s.cinfo.image_width = static_cast<JDIMENSION>(_width);
  s.cinfo.image_height = static_cast<JDIMENSION>(_height);
  s.cinfo.input_components = 3;
  s.cinfo.in_color_space = JCS_EXT_BGR;
  // The defaults depend on the input colour space, so that is set before; they also reset the
  // file's colour space and quality, so those are set after.
  jpeg_set_defaults(&s.cinfo);
  // Changes only what is stored: the rows handed in remain three bytes a pixel.
  if (_grayscale) jpeg_set_colorspace(&s.cinfo, JCS_GRAYSCALE);
  jpeg_set_quality(&s.cinfo, std::clamp(_quality, 1, 100), TRUE);
  s.cinfo.density_unit = 1;  // dots per inch
  s.cinfo.X_density = s.cinfo.Y_density = static_cast<UINT16>(std::clamp(_dpi, 1, 65535));
  jpeg_start_compress(&s.cinfo, TRUE);
}

JpegRowEncoder::~JpegRowEncoder() {
  jpeg_destroy_compress(&state->cinfo);
  std::free(state->output);
}

void JpegRowEncoder::WriteRow(const std::uint8_t* _row, std::size_t _length) {
  State& s = *state;
  // A picture 100 pixels wide needs 300 bytes a row; bytes beyond that are ignored.
  if (_length < static_cast<std::size_t>(s.width) * 3)
    throw std::runtime_error("JPEG compression: a row is shorter than the picture");
  if (s.cinfo.next_scanline >= s.cinfo.image_height)
    throw std::runtime_error("JPEG compression: more rows than the picture has");
  // Set again in each call, because a jump buffer is valid only while the function that filled it
  // is still running.
  if (setjmp(s.failed)) s.Fail();
  JSAMPROW row = const_cast<JSAMPROW>(_row);
  jpeg_write_scanlines(&s.cinfo, &row, 1);
}

std::vector<std::uint8_t> JpegRowEncoder::Finish() {
  State& s = *state;
  if (s.cinfo.next_scanline < s.cinfo.image_height)
    throw std::runtime_error("JPEG compression: rows are missing");
  if (setjmp(s.failed)) s.Fail();
  // This writes out what is still buffered and sets the final output pointer and size, so the copy
  // must come after it.
  jpeg_finish_compress(&s.cinfo);
  return std::vector<std::uint8_t>(s.output, s.output + s.outputSize);
}

}  // namespace platform::image
