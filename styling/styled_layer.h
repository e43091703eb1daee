#pragma once

#include <cstdint>

namespace styling {

// What a style list needs from the layer that owns it. The layer sits above styling and
// implements it.
class StyledLayer {
 public:
  virtual ~StyledLayer() = default;

  // The code pages of the layer's texts as read and as written.
  virtual int32_t CodePage() const = 0;
  virtual int32_t OutCodePage() const = 0;
};

}  // namespace styling
