#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

class TGIS_BaseStream;

// Reads the entropy-coded data of a JPEG stream bit by bit, through a memory window over the
// stream that is refilled when decoding runs past it, so no read ever leaves the data.
//
// A 0xFF byte followed by a zero is data (the zero is stuffing); followed by anything else it
// begins a marker, which ends the data: the reader stops in front of it. Past the end of the data
// the reader yields zero bits, and notes when a caller takes one of them: the coded data was cut
// short (by the end of the stream or by a marker that came too soon).
// The bytes held in the bit buffer can be given back, which puts the reader on the first byte
// none of whose bits were used (where a restart marker or the next segment begins).
class JpegBitReader {
 public:
  // Everything needed to resume reading at a point: where the next byte is fetched from and the
  // bits already fetched.
  struct State {
    int64_t position = 0;
    uint64_t bits = 0;         // valid bits left-aligned: the next bit is bit 63
    int32_t count = 0;         // number of valid bits
    uint32_t byteLengths = 0;  // per byte in the buffer, 2 bits: stream bytes it took (0, 1, 2)
    int32_t padding = 0;       // zero bits at the buffer's end that stand for no data
  };

  // Reads from `stream`, `window` bytes at a time, starting at `position`, with an empty buffer.
  // The window already loaded from the same stream is kept when it holds `position`.
  void Start(TGIS_BaseStream* stream, int64_t position, int32_t window);
  // Drops the loaded window: the stream it came from is gone or holds other data.
  void Forget();
  State Save() const { return state_; }
  void Restore(const State& state);

  // Position of the next byte to fetch.
  int64_t Position() const { return state_.position; }

  // True once a bit past the end of the data was taken since the last ClearRanOut; restarts and
  // strip records do not clear it.
  bool RanOut() const { return ranOut_ || state_.count < state_.padding; }
  void ClearRanOut() { ranOut_ = false; }
  void NoteRanOut() { ranOut_ = true; }
  // True once a decoding met bits that are no code of its table (damaged data or a table that
  // cannot code it); cleared with ClearBadCode only.
  bool BadCode() const { return badCode_; }
  void NoteBadCode() { badCode_ = true; }
  void ClearBadCode() { badCode_ = false; }

  // At least 25 valid bits after the call.
  void Fill() {
    if (state_.count < 25) refill();
  }
  // The next 16 bits, without removing them (the buffer must hold 16; call Fill first).
  uint32_t Peek16() const { return static_cast<uint32_t>(state_.bits >> 48); }
  void Skip(int32_t n) {
    state_.bits <<= n;
    state_.count -= n;
  }
  // n bits (0-16) as an unsigned number.
  uint32_t Bits(int32_t n) {
    if (n == 0) return 0;
    Fill();
    const uint32_t v = static_cast<uint32_t>(state_.bits >> (64 - n));
    Skip(n);
    return v;
  }
  // n bits (0-16) extended to a signed value (T.81 EXTEND).
  int32_t Receive(int32_t n) { return n == 0 ? 0 : Extend(static_cast<int32_t>(Bits(n)), n); }
  // The signed value that n bits v (n > 0) code.
  static int32_t Extend(int32_t v, int32_t n) { return v < (1 << (n - 1)) ? v - (1 << n) + 1 : v; }

  // Gives back the whole bytes still in the buffer and empties it.
  void GiveBack();

  // The bit buffer copied into locals for the length of one block's decoding, so that the
  // decoding loop keeps it in registers (stores into the block cannot be taken for stores into
  // the reader); the reader gets it back when the cursor ends. Nothing else may use the reader
  // while a cursor on it lives.
  class Cursor {
   public:
    explicit Cursor(JpegBitReader& reader)
        : reader_(reader), bits_(reader.state_.bits), count_(reader.state_.count) {}
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;
    ~Cursor() {
      reader_.state_.bits = bits_;
      reader_.state_.count = count_;
    }

    // Always inline: a call would need the cursor in memory, not in registers.
    [[gnu::always_inline]] void Fill() {
      if (count_ < 25 && !reader_.refillFast(bits_, count_)) {
        const Buffered refilled = reader_.refillFrom(bits_, count_);
        bits_ = refilled.bits;
        count_ = refilled.count;
      }
    }
    uint32_t Peek16() const { return static_cast<uint32_t>(bits_ >> 48); }
    // The bit buffer: the next bit at bit 63, valid as far as Fill promises.
    uint64_t Buffer() const { return bits_; }
    void Skip(int32_t n) {
      bits_ <<= n;
      count_ -= n;
    }
    [[gnu::always_inline]] uint32_t Bits(int32_t n) {
      if (n == 0) return 0;
      Fill();
      const uint32_t v = static_cast<uint32_t>(bits_ >> (64 - n));
      Skip(n);
      return v;
    }
    [[gnu::always_inline]] int32_t Receive(int32_t n) {
      return n == 0 ? 0 : Extend(static_cast<int32_t>(Bits(n)), n);
    }
    void NoteBadCode() { reader_.badCode_ = true; }

   private:
    JpegBitReader& reader_;
    uint64_t bits_;
    int32_t count_;
  };
  // The next raw byte (for marker reading after GiveBack); -1 at the end of the data.
  int32_t RawByte();

 private:
  // A bit buffer and its count of valid bits, passed and returned by value so that a cursor's
  // stay in registers.
  struct Buffered {
    uint64_t bits;
    int32_t count;
  };
  // The full refill of a cursor's buffer, out of line so that the decoding loops stay small.
  [[gnu::noinline]] Buffered refillFrom(uint64_t bits, int32_t count) {
    state_.bits = bits;
    state_.count = count;
    refill();
    return {state_.bits, state_.count};
  }
  // The common refill, inline: the whole bytes of the next eight that `bits` (holding `count`
  // valid bits) has room for, up to seven, when the window holds all eight and none is 0xFF (no
  // stuffed byte to skip) and the data has not ended; false, with nothing taken, when the full
  // refill must run.
  // All eight go into the buffer: the bits past the valid ones are then the data's next bits,
  // which every later refill puts in the same places again, so they need no masking. (Bits past
  // the valid ones are only ever zero or those bits.)
  [[gnu::always_inline]] bool refillFast(uint64_t& bits, int32_t& count) {
    const int64_t at = state_.position - windowStart_;
    if (at < 0 || at + 8 > windowLength_ || state_.padding != 0) return false;
    uint64_t next;
    std::memcpy(&next, window_.data() + at, sizeof next);
    if constexpr (std::endian::native == std::endian::little) next = __builtin_bswap64(next);
    if (((~next - 0x0101010101010101) & next & 0x8080808080808080) != 0) return false;
    const int32_t bytes = (63 - count) >> 3;
    bits |= next >> count;
    count += 8 * bytes;
    state_.position += bytes;
    state_.byteLengths = (state_.byteLengths << (2 * bytes)) | (0x5555u >> (16 - 2 * bytes));
    return true;
  }
  void refill();
  // One byte of data with its stuffed byte skipped; false at the end of the data.
  bool fetch(uint8_t& byte, uint32_t& length);
  bool loadWindow();

  TGIS_BaseStream* stream_ = nullptr;
  std::vector<uint8_t> window_;
  int32_t windowSize_ = 0;
  int64_t windowStart_ = 0;
  int32_t windowLength_ = 0;
  State state_;
  bool ranOut_ = false;
  bool badCode_ = false;
};
