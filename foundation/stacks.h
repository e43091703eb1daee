#pragma once

#include <cstdint>
#include <vector>

// A stack of untyped references; it does not own what it holds.
class TGIS_Stack {
 public:
  void Push(void* _item) { FItems.push_back(_item); }
  // The last pushed item, left in place; nullptr when the stack is empty.
  void* Top() const { return FItems.empty() ? nullptr : FItems.back(); }
  // Removes and returns the last pushed item; nullptr when the stack is empty.
  void* Pop();
  bool IsEmpty() const { return FItems.empty(); }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  void Clear() { FItems.clear(); }
  // Becomes a copy of `_source`, bottom to top in the same order.
  void Assign(const TGIS_Stack& _source) { FItems = _source.FItems; }

 private:
  std::vector<void*> FItems;
};

// A stack of 32-bit integers; Top and Pop give 0 when it is empty.
class TGIS_StackInteger {
 public:
  void Push(int32_t _item) { FItems.push_back(_item); }
  int32_t Top() const { return FItems.empty() ? 0 : FItems.back(); }
  int32_t Pop();
  bool IsEmpty() const { return FItems.empty(); }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  void Clear() { FItems.clear(); }
  void Assign(const TGIS_StackInteger& _source) { FItems = _source.FItems; }

 private:
  std::vector<int32_t> FItems;
};
