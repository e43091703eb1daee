/*
 * Takes items off stacks; IsEmpty tells a stored nullptr or 0 from an empty stack.
 */
#include "foundation/stacks.h"

void* TGIS_Stack::Pop() {
  if (FItems.empty()) return nullptr;
  void* item = FItems.back();
  FItems.pop_back();
  return item;
}

int32_t TGIS_StackInteger::Pop() {
  if (FItems.empty()) return 0;
  const int32_t item = FItems.back();
  FItems.pop_back();
  return item;
}
