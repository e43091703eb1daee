#include "formats/raster/jpeg/jpeg_bit_reader.h"

#include <algorithm>

#include "foundation/stream.h"

void JpegBitReader::Start(TGIS_BaseStream* stream, int64_t position, int32_t window) {
  window = std::max<int32_t>(window, 256);
  // The strips of a picture follow each other: the window loaded for one usually holds the next.
  const bool keep = stream == stream_ && window == windowSize_ && position >= windowStart_ &&
                    position < windowStart_ + windowLength_;
  stream_ = stream;
  windowSize_ = window;
  if (!keep) Forget();
  state_ = State{};
  state_.position = position;
}

void JpegBitReader::Forget() {
  windowStart_ = 0;
  windowLength_ = 0;
}

void JpegBitReader::Restore(const State& state) { state_ = state; }

bool JpegBitReader::loadWindow() {
  if (stream_ == nullptr || state_.position < 0) return false;
  if (static_cast<int32_t>(window_.size()) < windowSize_) window_.resize(windowSize_);
  stream_->SetPosition(state_.position);
  windowStart_ = state_.position;
  windowLength_ = std::max<int32_t>(stream_->Read(window_.data(), windowSize_), 0);
  return windowLength_ > 0;
}

int32_t JpegBitReader::RawByte() {
  int64_t at = state_.position - windowStart_;
  if (at < 0 || at >= windowLength_) {
    if (!loadWindow()) return -1;
    at = 0;
  }
  ++state_.position;
  return window_[static_cast<size_t>(at)];
}

bool JpegBitReader::fetch(uint8_t& byte, uint32_t& length) {
  const int32_t b = RawByte();
  if (b < 0) {
    byte = 0;
    length = 0;
    return false;
  }
  byte = static_cast<uint8_t>(b);
  length = 1;
  if (byte != 0xFF) return true;
  const int32_t next = RawByte();
  if (next < 0) return true;
  if (next != 0) {
    // A marker: the data ends in front of it, where whoever reads markers next finds it.
    state_.position -= 2;
    byte = 0;
    length = 0;
    return false;
  }
  length = 2;
  return true;
}

void JpegBitReader::refill() {
  // Padding sits at the buffer's end only, so fewer bits than padding means some were taken.
  if (state_.count < state_.padding) ranOut_ = true;
  // Whole bytes of the next eight at once when none of them is 0xFF (no stuffed byte to skip).
  if (refillFast(state_.bits, state_.count)) return;
  while (state_.count <= 56) {
    uint8_t byte;
    uint32_t length;
    // Straight from the window while it holds the byte and the one a 0xFF stuffs.
    const int64_t at = state_.position - windowStart_;
    if (at >= 0 && at + 2 <= windowLength_) {
      byte = window_[static_cast<size_t>(at)];
      length = 1;
      if (byte == 0xFF) {
        if (window_[static_cast<size_t>(at) + 1] != 0) {
          // A marker ends the data; the reader stays on it, so every later refill pads too.
          byte = 0;
          length = 0;
          state_.padding += 8;
        } else {
          length = 2;
        }
      }
      state_.position += length;
    } else if (!fetch(byte, length)) {
      state_.padding += 8;
    }
    state_.bits |= static_cast<uint64_t>(byte) << (56 - state_.count);
    state_.count += 8;
    state_.byteLengths = (state_.byteLengths << 2) | length;
  }
}

void JpegBitReader::GiveBack() {
  if (state_.count < state_.padding) ranOut_ = true;
  const int32_t whole = state_.count / 8;
  int64_t back = 0;
  for (int32_t i = 0; i < whole; ++i) back += (state_.byteLengths >> (2 * i)) & 3;
  state_.position -= back;
  state_.bits = 0;
  state_.count = 0;
  state_.byteLengths = 0;
  state_.padding = 0;
}
