/*
 * Chained calls append fields to one growing bit string through Put, so a field starts at whatever
 * bit the previous one ended on, without byte alignment.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes bit-stream data for the reader's tests, most significant bit first.
class DwgTestBits {
 public:
  DwgTestBits& Bits(const std::string& _text) {
    for (const char c : _text)
      if (c == '0' || c == '1') Put(c == '1');
    return *this;
  }
  DwgTestBits& RC(std::uint8_t _v) {
    for (int i = 7; i >= 0; --i) Put((_v >> i) & 1);
    return *this;
  }
  // Low byte first: 0x1234 goes out as 34 12.
  DwgTestBits& RS(std::uint16_t _v) { return RC(_v & 0xFF).RC(_v >> 8); }
  DwgTestBits& RL(std::uint32_t _v) { return RS(_v & 0xFFFF).RS(_v >> 16); }
  DwgTestBits& Bytes(const std::vector<std::uint8_t>& _v) {
    for (const std::uint8_t b : _v) RC(b);
    return *this;
  }
  // BS with the one-byte form.
  DwgTestBits& SmallBS(std::uint8_t _v) { return Bits("01").RC(_v); }
  // TV of plain ASCII.
  DwgTestBits& TV(const std::string& _s) {
    // The length has one byte, so the text may have at most 255 characters.
    SmallBS(static_cast<std::uint8_t>(_s.size()));
    for (const char c : _s) RC(static_cast<std::uint8_t>(c));
    return *this;
  }

  std::vector<std::uint8_t> Data() const { return bytes_; }

 private:
  void Put(bool _bit) {
    // A fresh zero byte every eight bits leaves the tail padded with zeros: Bits("101") alone
    // gives 0xA0.
    if (n_ % 8 == 0) bytes_.push_back(0);
    if (_bit) bytes_.back() |= static_cast<std::uint8_t>(0x80 >> (n_ % 8));
    ++n_;
  }

  std::vector<std::uint8_t> bytes_;
  std::size_t n_ = 0;
};
