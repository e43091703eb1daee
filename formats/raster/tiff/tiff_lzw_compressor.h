#pragma once

#include <array>
#include <cstdint>
#include <vector>

// TIFF LZW compression of the rows of one strip or tile after another: a Clear code, the codes
// of all the rows' bytes (strings run on across row ends), the last pending code, the end code,
// and zero bits to a byte. Codes are written most significant bit first, 9 to 12 bits wide,
// widening one code early as TIFF readers expect; a Clear follows when the next code would be
// 4094.
//
// Finished bytes are handed out in packets, so a call may return fewer bytes than its row made
// (even none); the caller writes each call's bytes at once and in call order.
class TGIS_FileTIFFLZWCompRecord {
 public:
  enum Mode : int32_t { Start = 0, Continue = 1, Finish = 2 };

  TGIS_FileTIFFLZWCompRecord();

  // Compresses `_count` bytes at `_data` (none for Finish); returns how many bytes it placed at
  // the start of OutBuff() during this call.
  int32_t LZWCompress(const uint8_t* _data, int32_t _count, int32_t _mode);
  const std::vector<uint8_t>& OutBuff() const { return outBuff; }

 private:
  static constexpr int32_t hSizeReg = 119001;
  static constexpr int32_t clearCode = 256;
  static constexpr int32_t eofCode = 257;
  static constexpr int32_t initBits = 9;
  // The primary hash puts the new byte above the 12-bit prefix code.
  static constexpr int32_t hShift = 8;

  void compressBytes(const uint8_t* data, int32_t count);
  void clearBlock();
  void output(int32_t code);
  void emitByte(uint8_t b);
  void flushPacket();

  std::vector<uint8_t> outBuff;
  int32_t outCount = 0;  // bytes placed in outBuff by this call
  int32_t nBits = initBits;
  int32_t maxCode = 511;
  int32_t freeEnt = 258;
  bool clearFlag = false;
  int32_t ent = -1;  // code of the string matched so far; -1 before the first byte
  uint32_t currAccum = 0;
  int32_t currBits = 0;
  int32_t aCount = 0;
  std::array<uint8_t, 256> accum{};
  std::vector<int32_t> hTab;
  std::vector<uint16_t> codeTab;
};
