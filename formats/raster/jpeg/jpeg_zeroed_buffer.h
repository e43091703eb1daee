#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

// A buffer of plain values that starts all zero, for the decoder's image and coefficient buffers
// (tens of megabytes for a large picture). Large buffers are fresh pages that the system hands
// over zeroed, never written over again; on Linux they are asked for as huge pages, as touching
// a large buffer page by page for the first time costs more than decoding into it. Even so the
// first touch of fresh pages costs several times what zeroing pages already held costs, so the
// last two large buffers released are kept (up to kSpareLimit bytes together, for the whole
// process) and handed, zeroed, to the next ones that fit them: the next picture, or the same one
// after Dormant.
// A buffer whose every part is written before it is read can skip that zeroing (AssignUncleared).
class JpegZeroedBytes {
 public:
  JpegZeroedBytes() = default;
  JpegZeroedBytes(const JpegZeroedBytes&) = delete;
  JpegZeroedBytes& operator=(const JpegZeroedBytes&) = delete;
  ~JpegZeroedBytes() { Release(); }

  // The most that released buffers kept for reuse hold.
  static constexpr size_t kSpareLimit = size_t{96} << 20;

  // `size` zero bytes, or with `cleared` false bytes of any value; throws std::bad_alloc when
  // memory is exhausted.
  void Assign(size_t size, bool cleared = true);
  void Release();
  bool empty() const { return bytes_ == nullptr; }
  void* data() const { return bytes_; }
  void Swap(JpegZeroedBytes& other) noexcept {
    std::swap(bytes_, other.bytes_);
    std::swap(mapped_, other.mapped_);
  }

 private:
  void* bytes_ = nullptr;
  size_t mapped_ = 0;  // bytes mapped for the buffer; 0 when it came from calloc
};

template <typename T>
class JpegZeroedBuffer {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  // `count` zero values; throws std::bad_alloc when memory is exhausted.
  void Assign(size_t count) {
    if (count > SIZE_MAX / sizeof(T)) throw std::bad_alloc();  // the byte size would wrap
    bytes_.Assign(count * sizeof(T));
  }
  // `count` values left as they are: for a buffer the caller writes whole before reading it.
  void AssignUncleared(size_t count) {
    if (count > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    bytes_.Assign(count * sizeof(T), false);
  }
  void Release() { bytes_.Release(); }
  bool empty() const { return bytes_.empty(); }
  void Swap(JpegZeroedBuffer& other) noexcept { bytes_.Swap(other.bytes_); }
  T* data() { return static_cast<T*>(bytes_.data()); }
  const T* data() const { return static_cast<const T*>(bytes_.data()); }

 private:
  JpegZeroedBytes bytes_;
};
