/*
 * Expands a compressed page made of literal bytes and copies of earlier output. Run decodes an
 * opcode into a copy length, a copy offset and a number of literals, then does the copy before the
 * literals. The helpers share opcode_: looking for a literal length may instead meet the next
 * opcode, which waits there for the next turn of the loop.
 */
#include "formats/vector/dwg/dwg_decompress.h"

namespace {

class Decompressor {
 public:
  Decompressor(TDWG_Bits& _input, std::span<std::uint8_t> _buffer, std::uint64_t _pos)
      : in_(_input), out_(_buffer), pos_(_pos) {}

  bool Run(std::uint32_t _compressedSize) {
    const std::uint64_t start = in_.offset;
    if (!CopyLiterals(ReadLiteralLength())) return false;
    opcode_ = 0;
    while (in_.offset - start < _compressedSize) {
      // 0 means that no opcode is waiting; it can serve as the mark because 0 is not an opcode.
      if (opcode_ == 0) opcode_ = in_.ReadRC();
      if (in_.PastEnd()) return false;
      std::uint64_t copyLength = 0;
      std::uint64_t copyOffset = 0;
      std::uint64_t literals = 0;
      // Opcode 0x5D followed by 0x02 copies 4 bytes with offset 11, that is from 12 bytes back,
      // then takes 1 literal.
      if (opcode_ >= 0x40) {
        copyLength = (opcode_ >> 4) - 1;
        const std::uint8_t b = in_.ReadRC();
        copyOffset = (std::uint64_t{b} << 2) | ((opcode_ & 0x0C) >> 2);
        if (opcode_ & 3) {
          literals = opcode_ & 3;
          opcode_ = 0;
        } else {
          literals = ReadLiteralLength();
        }
      } else if (opcode_ >= 0x12 && opcode_ != 0x20) {
        // 0x21 to 0x3F give lengths 3 to 33; opcode 0x20 goes on from 34.
        if (opcode_ >= 0x21) {
          copyLength = opcode_ - 0x1E;
          copyOffset = ReadTwoByteOffset(literals);
        } else {
          copyLength = (opcode_ & 0x0F) + 2;
          // Two bytes hold offsets up to 0x3FFF, so this form starts where the nearer one ends.
          copyOffset = ReadTwoByteOffset(literals) + 0x3FFF;
        }
        literals = LiteralsAfterOffset(literals);
      } else if (opcode_ == 0x20) {
        copyLength = ReadLongLength() + 0x21;
        copyOffset = ReadTwoByteOffset(literals);
        literals = LiteralsAfterOffset(literals);
      } else if (opcode_ == 0x10) {
        copyLength = ReadLongLength() + 9;
        copyOffset = ReadTwoByteOffset(literals) + 0x3FFF;
        literals = LiteralsAfterOffset(literals);
      } else {
        return opcode_ == 0x11;  // 0x11 ends the data; 0x00 to 0x0F are not opcodes
      }
      // Operands read past the end must not drive a copy.
      if (in_.PastEnd()) return false;
      if (!CopyBack(copyLength, copyOffset)) return false;
      if (!CopyLiterals(literals)) return false;
    }
    return true;
  }

 private:
  // A literal length, or none when the byte is an opcode (which is kept for the loop).
  std::uint64_t ReadLiteralLength() {
    const std::uint8_t b = in_.ReadRC();
    opcode_ = 0;
    if (b >= 0x10) {
      opcode_ = b;
      return 0;
    }
    if (b > 0) return std::uint64_t{b} + 3;
    // The long form starts at 19, just above the 18 of the short one. Bytes 0, 0, 5 give 15 + 255
    // + 5 + 3 = 278.
    std::uint64_t total = 0x0F;
    std::uint8_t next = in_.ReadRC();
    while (next == 0 && !in_.PastEnd()) {
      total += 0xFF;
      next = in_.ReadRC();
    }
    return total + next + 3;
  }

  std::uint64_t ReadTwoByteOffset(std::uint64_t& _literals) {
    const std::uint8_t b1 = in_.ReadRC();
    const std::uint8_t b2 = in_.ReadRC();
    // The low two bits count literals and the other six are the low bits of the offset: 0x0A, 0x01
    // give 2 literals and offset 66.
    _literals = b1 & 3;
    return (std::uint64_t{b1} >> 2) | (std::uint64_t{b2} << 6);
  }

  std::uint64_t LiteralsAfterOffset(std::uint64_t _literals) {
    if (_literals != 0) {
      opcode_ = 0;
      return _literals;
    }
    return ReadLiteralLength();
  }

  std::uint64_t ReadLongLength() {
    std::uint8_t b = in_.ReadRC();
    if (b != 0) return b;
    std::uint64_t total = 0xFF;
    b = in_.ReadRC();
    while (b == 0 && !in_.PastEnd()) {
      total += 0xFF;
      b = in_.ReadRC();
    }
    return total + b;
  }

  // Byte by byte, so that a source overlapping the destination repeats bytes.
  bool CopyBack(std::uint64_t _length, std::uint64_t _offset) {
    // Offset 0 means the byte just written, hence the + 1.
    if (_offset + 1 > pos_ || _length > out_.size() - pos_) return false;
    std::uint64_t from = pos_ - _offset - 1;
    for (std::uint64_t i = 0; i < _length; ++i) out_[pos_++] = out_[from++];
    return true;
  }

  bool CopyLiterals(std::uint64_t _count) {
    if (pos_ > out_.size() || _count > out_.size() - pos_) return false;
    for (std::uint64_t i = 0; i < _count; ++i) out_[pos_++] = in_.ReadRC();
    return !in_.PastEnd();
  }

  TDWG_Bits& in_;
  std::span<std::uint8_t> out_;
  std::uint64_t pos_;
  std::uint8_t opcode_ = 0;
};

}  // namespace

bool DwgDecompress2004(TDWG_Bits& _input, std::span<std::uint8_t> _buffer, std::uint64_t _pos,
                       std::uint32_t _compressedSize) {
  // Keeps _pos within the buffer, so that the room left, size less position, cannot wrap below
  // zero.
  if (_pos > _buffer.size()) return false;
  return Decompressor(_input, _buffer, _pos).Run(_compressedSize);
}
