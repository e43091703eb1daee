#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

// A buffer of plain values that starts all zero. It comes from calloc, which hands over the fresh
// pages of a large block as the system zeroed them instead of writing zeros over them again: the
// decoder's image and coefficient buffers run to tens of megabytes.
template <typename T>
class JpegZeroedBuffer {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  // `count` zero values; throws std::bad_alloc when memory is exhausted.
  void Assign(size_t count) {
    values_.reset();
    if (count == 0) return;
    values_.reset(static_cast<T*>(std::calloc(count, sizeof(T))));
    if (!values_) throw std::bad_alloc();
  }
  void Release() { values_.reset(); }
  bool empty() const { return !values_; }
  T* data() { return values_.get(); }
  const T* data() const { return values_.get(); }

 private:
  struct Free {
    void operator()(T* values) const { std::free(values); }
  };
  std::unique_ptr<T[], Free> values_;
};
