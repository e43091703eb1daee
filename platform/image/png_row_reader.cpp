#include "platform/image/png_row_reader.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "platform/image/picture_limits.h"
#include "platform/image/png_chunk_bounds.h"

namespace platform::image {

namespace {

// A single ancillary chunk larger than this is refused; pictures keep their data in IDAT.
constexpr png_alloc_size_t kMaxChunkBytes = 8 * 1024 * 1024;
constexpr png_uint_32 kMaxCachedChunks = 1000;

struct MemorySource {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t position = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
  if (count > source->size - source->position) png_error(png, "truncated PNG data");
  std::memcpy(out, source->data + source->position, count);
  source->position += count;
}

// libpng's messages are not the user's concern: a failure reaches the caller as not Valid.
void IgnoreWarning(png_structp, png_const_charp) {}
[[noreturn]] void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// An 8-bit value from a tRNS sample of `depth` bits.
std::uint32_t ScaleSample(png_uint_16 value, int depth) {
  if (depth == 16) return value >> 8;
  if (depth == 8) return value & 0xFF;
  const std::uint32_t max = (1u << depth) - 1;
  return std::min<std::uint32_t>(value, max) * 255 / max;
}

}  // namespace

struct PngRowReader::State {
  png_structp png = nullptr;
  png_infop info = nullptr;
  MemorySource source;
  std::size_t row_bytes = 0;
  // One row as the file holds it, expanded: an interlaced pass's row is no wider.
  std::vector<std::uint8_t> row;
};

PngRowReader::PngRowReader(const std::uint8_t* data, std::size_t size, bool checksummed)
    : state_(std::make_unique<State>()) {
  if (data == nullptr || size == 0 || size > static_cast<std::uint64_t>(kMaxPictureFileBytes) ||
      !PngChunksInsideFile(data, size))
    return;
  state_->source = {data, size, 0};
  state_->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, IgnoreWarning);
  if (state_->png == nullptr) return;
  state_->info = png_create_info_struct(state_->png);
  if (state_->info == nullptr) return;
  png_set_user_limits(state_->png, kMaxPictureSide, kMaxPictureSide);
  png_set_chunk_malloc_max(state_->png, kMaxChunkBytes);
  png_set_chunk_cache_max(state_->png, kMaxCachedChunks);
  png_set_read_fn(state_->png, &state_->source, ReadFromMemory);
  if (checksummed) png_set_option(state_->png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
  valid_ = ReadHeader();
}

PngRowReader::~PngRowReader() {
  if (state_->png != nullptr)
    png_destroy_read_struct(&state_->png, state_->info != nullptr ? &state_->info : nullptr,
                            nullptr);
}

bool PngRowReader::ReadHeader() {
  png_structp png = state_->png;
  png_infop info = state_->info;
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int depth = 0;
  int colour = 0;
  int interlace = 0;
  // Nothing with a destructor lives in this frame across the jump.
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
  if (!PictureSizeAllowed(width, height)) return false;

  transparency_ = PngTransparency::None;
  transparent_color_ = 0;
  palette_partial_ = false;
  if (colour & PNG_COLOR_MASK_ALPHA) {
    transparency_ = PngTransparency::Partial;
  } else if (png_get_valid(png, info, PNG_INFO_tRNS)) {
    png_bytep alphas = nullptr;
    int count = 0;
    png_color_16p trans = nullptr;
    png_get_tRNS(png, info, &alphas, &count, &trans);
    if (colour == PNG_COLOR_TYPE_PALETTE) {
      png_colorp palette = nullptr;
      int entries = 0;
      png_get_PLTE(png, info, &palette, &entries);
      bool keyed = false;
      for (int i = 0; i < count && i < entries; ++i) {
        if (alphas[i] != 0 && alphas[i] != 255) palette_partial_ = true;
        if (alphas[i] == 0 && !keyed) {
          keyed = true;
          transparent_color_ = palette[i].red | palette[i].green << 8 | palette[i].blue << 16;
        }
      }
      if (palette_partial_)
        transparency_ = PngTransparency::Partial;
      else if (keyed)
        transparency_ = PngTransparency::Bit;
    } else if (trans != nullptr) {
      transparency_ = PngTransparency::Bit;
      if (colour == PNG_COLOR_TYPE_GRAY) {
        const std::uint32_t g = ScaleSample(trans->gray, depth);
        transparent_color_ = g | g << 8 | g << 16;
      } else {
        transparent_color_ = ScaleSample(trans->red, depth) |
                             ScaleSample(trans->green, depth) << 8 |
                             ScaleSample(trans->blue, depth) << 16;
      }
    }
  }

  // Every picture becomes blue, green, red, alpha at 8 bits a channel.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  // Interlaced rows are taken pass by pass as the file holds them (libpng's own interlace
  // handling would need the whole picture in memory) and placed by the caller.
  interlaced_ = interlace != PNG_INTERLACE_NONE;
  png_read_update_info(png, info);
  state_->row_bytes = png_get_rowbytes(png, info);
  if (state_->row_bytes != std::size_t{width} * 4) return false;
  width_ = static_cast<std::int32_t>(width);
  height_ = static_cast<std::int32_t>(height);
  return true;
}

std::vector<PngRowReader::Span> PngRowReader::Spans() const {
  if (!interlaced_) return {{0, 0, 1, 1, width_}};
  // Adam7: where each pass starts and how far apart its pixels and rows lie.
  constexpr Span kPasses[] = {{0, 0, 8, 8, 0}, {4, 0, 8, 8, 0}, {0, 4, 4, 8, 0}, {2, 0, 4, 4, 0},
                              {0, 2, 2, 4, 0}, {1, 0, 2, 2, 0}, {0, 1, 1, 2, 0}};
  std::vector<Span> spans;
  for (Span pass : kPasses) {
    pass.count = width_ > pass.x0 ? (width_ - pass.x0 + pass.dx - 1) / pass.dx : 0;
    // A pass without pixels or rows is not in the file.
    if (pass.count > 0 && height_ > pass.y0) spans.push_back(pass);
  }
  return spans;
}

bool PngRowReader::NextSpan(RowSpan& out) {
  if (!valid_) return false;
  if (next_y_ < 0) {
    spans_ = Spans();
    pass_ = 0;
    if (!spans_.empty()) next_y_ = spans_[0].y0;
  }
  while (pass_ < spans_.size() && next_y_ >= height_) {
    if (++pass_ < spans_.size()) next_y_ = spans_[pass_].y0;
  }
  if (pass_ >= spans_.size()) return false;
  const Span& s = spans_[pass_];
  const std::uint8_t* bgra = NextRow();
  if (!bgra) return false;
  out = {next_y_, s.x0, s.dx, s.count, bgra};
  next_y_ += s.dy;
  return true;
}

const std::uint8_t* PngRowReader::NextRow() {
  State& s = *state_;
  if (s.row.empty()) s.row.resize(s.row_bytes);
  png_structp png = s.png;
  std::uint8_t* row = s.row.data();
  if (setjmp(png_jmpbuf(png))) {
    valid_ = false;
    return nullptr;
  }
  png_read_row(png, row, nullptr);
  return row;
}

}  // namespace platform::image
