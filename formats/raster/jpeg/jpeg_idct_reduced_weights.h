#pragma once

#include <cstdint>

// The reduced 8-point transforms, times 2^13. Output i of the transform to 8 / step samples is the
// mean of the full transform's samples i·step to i·step + step - 1; for coefficient k that is
// w_k · mean(cos((2t + 1)kπ/16)) over those t, with w_0 = 1 and w_k = √2 (the full transform's
// own scaling). Outputs i and n - 1 - i share their weights up to the sign of the odd k, so only
// the first half is held. Coefficient 4 weighs nothing at either step, nor 2 and 6 at step 4.
namespace jpeg_idct_reduced_weights {
inline constexpr int32_t kHalf[2][8] = {{8192, 10498, 7568, 3686, 0, -2463, -3135, -2088},
                                        {8192, 4348, -7568, -8900, 0, 5946, 3135, -865}};
inline constexpr int32_t kQuarter[1][8] = {{8192, 7423, 0, -2607, 0, 1742, 0, -1477}};
}  // namespace jpeg_idct_reduced_weights
