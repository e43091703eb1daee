/*
 * Appends values to one byte buffer through chained calls, so a test can spell out a record in
 * field order.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace shapes_test {

// Builds a shape record's content (after the shape-type word) value by value.
class RecordBuilder {
 public:
  RecordBuilder& Double(double value) { return Raw(&value, sizeof value); }
  RecordBuilder& Int(std::int32_t value) { return Raw(&value, sizeof value); }
  RecordBuilder& Box(double xmin, double ymin, double xmax, double ymax) {
    return Double(xmin).Double(ymin).Double(xmax).Double(ymax);
  }
  const std::vector<std::byte>& Bytes() const { return FBytes; }

 private:
  RecordBuilder& Raw(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::byte*>(data);
    // Copies the bytes as they lie in memory, so numbers keep the host's byte order and nothing
    // pads them.
    FBytes.insert(FBytes.end(), bytes, bytes + size);
    return *this;
  }
  std::vector<std::byte> FBytes;
};

}  // namespace shapes_test
