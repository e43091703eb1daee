/*
 * Converts a stored style size to points for editing and back to a stored size when the user
 * changes it.
 */
#include "app/controls/style_size_box.h"

#include <cmath>

namespace {

constexpr int32_t kTwipsPerPoint = 20;
constexpr int32_t kGroundSizeBase = 1000000000;

double InPoints(int32_t _size) {
  if (_size < 0) return -static_cast<double>(_size) * 0.75;
  if (_size >= kGroundSizeBase)
    return static_cast<double>(_size - kGroundSizeBase) / kTwipsPerPoint;
  return static_cast<double>(_size) / kTwipsPerPoint;
}

}  // namespace

StyleSizeBox::StyleSizeBox(int32_t _size, QWidget* _parent)
    : QDoubleSpinBox(_parent), FSize(_size) {
  setDecimals(2);
  setRange(0, 1000);
  setSingleStep(0.5);
  setSuffix(" pt");
  setValue(InPoints(_size));
  // Read back because setValue rounds to two decimals and clamps to the range; Size() needs an
  // exact match to recognise an untouched box.
  FShown = value();
}

int32_t StyleSizeBox::Size() const {
  if (value() == FShown) return FSize;
  return static_cast<int32_t>(std::lround(value() * kTwipsPerPoint));
}
