#include "platform/image/png_encoder.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::image {

// libpng reports fatal errors through its error function, which must not return: it jumps back
// to the call that started the failing step, which raises. The sink's own exceptions are kept
// and raised again there, for no C++ exception may pass through libpng's frames.
struct PngRowEncoder::State {
  png_structp png = nullptr;
  png_infop info = nullptr;
  Sink sink;
  std::exception_ptr sinkError;
  std::string message;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t rows = 0;
  bool grayscale = false;
  std::vector<std::uint8_t> grey;

  ~State() {
    if (png != nullptr) png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
  }

  static void OnError(png_structp _png, png_const_charp _message) {
    static_cast<State*>(png_get_error_ptr(_png))->message = _message;
    png_longjmp(_png, 1);
  }
  static void OnWarning(png_structp, png_const_charp) {}
  static void OnWrite(png_structp _png, png_bytep _data, png_size_t _size) {
    auto* state = static_cast<State*>(png_get_io_ptr(_png));
    bool failed = false;
    try {
      state->sink(_data, _size);
    } catch (...) {
      state->sinkError = std::current_exception();
      failed = true;
    }
    if (failed) png_error(_png, "the file could not be written");
  }
  static void OnFlush(png_structp) {}

  // Apart from the jump target, so that nothing of the caller's is live across it.
  void WriteRow(png_const_bytep _row) {
    if (setjmp(png_jmpbuf(png))) Fail();
    png_write_row(png, _row);
  }

  [[noreturn]] void Fail() {
    if (sinkError) std::rethrow_exception(sinkError);
    throw std::runtime_error("PNG compression: " + message);
  }
};

PngRowEncoder::PngRowEncoder(std::int32_t _width, std::int32_t _height, bool _grayscale,
                             int _level, std::int32_t _dpi, Sink _sink)
    : state(std::make_unique<State>()) {
  if (_width < 1 || _height < 1) throw std::runtime_error("PNG compression: no picture");
  State& s = *state;
  s.width = _width;
  s.height = _height;
  s.grayscale = _grayscale;
  s.sink = std::move(_sink);
  if (_grayscale) s.grey.resize(static_cast<size_t>(_width));
  s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s, State::OnError, State::OnWarning);
  if (s.png == nullptr) throw std::runtime_error("PNG compression: no encoder");
  s.info = png_create_info_struct(s.png);
  if (s.info == nullptr) throw std::runtime_error("PNG compression: no encoder");
  if (setjmp(png_jmpbuf(s.png))) s.Fail();
  png_set_write_fn(s.png, &s, State::OnWrite, State::OnFlush);
  png_set_IHDR(s.png, s.info, static_cast<png_uint_32>(_width), static_cast<png_uint_32>(_height),
               8, _grayscale ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(s.png, std::clamp(_level, 0, 9));
  // One filter, against the row above: maps and other drawn pictures are mostly flat, where it
  // does as well as libpng's trial of every filter on every row, at a fraction of the time.
  png_set_filter(s.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  if (_dpi > 0) {
    const auto perMetre = static_cast<png_uint_32>(_dpi / 0.0254 + 0.5);
    png_set_pHYs(s.png, s.info, perMetre, perMetre, PNG_RESOLUTION_METER);
  }
  png_write_info(s.png, s.info);
  if (!_grayscale) png_set_bgr(s.png);
}

PngRowEncoder::~PngRowEncoder() = default;

void PngRowEncoder::WriteRow(const std::uint8_t* _row) {
  State& s = *state;
  if (s.rows >= s.height) throw std::runtime_error("PNG compression: more rows than the picture");
  const std::uint8_t* row = _row;
  if (s.grayscale) {
    for (std::int32_t x = 0; x < s.width; ++x) {
      const std::uint8_t* p = _row + 3 * x;
      s.grey[static_cast<size_t>(x)] =
          static_cast<std::uint8_t>((114 * p[0] + 587 * p[1] + 299 * p[2] + 500) / 1000);
    }
    row = s.grey.data();
  }
  s.WriteRow(row);
  ++s.rows;
}

void PngRowEncoder::Finish() {
  State& s = *state;
  if (s.rows != s.height) throw std::runtime_error("PNG compression: rows are missing");
  if (setjmp(png_jmpbuf(s.png))) s.Fail();
  png_write_end(s.png, nullptr);
}

}  // namespace platform::image
