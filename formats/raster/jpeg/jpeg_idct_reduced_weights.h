#pragma once

#include <cstdint>

#include "formats/raster/jpeg/jpeg_idct_block.h"

// The reduced 8-point transforms. Output i of the transform to 8 / step samples is the mean of the
// full transform's samples i·step to i·step + step - 1; for coefficient k that is
// w_k · mean(cos((2t + 1)kπ/16)) over those t, with w_0 = 1 and w_k = √2 (the full transform's
// own scaling). The weights are held times 2^(13 + b), b being log2 of the step (the extra bits
// of the fixed point), and each pass descales by b more than the full transform: the precision and
// the rounding libjpeg's reduced decoding has, so that its samples come out to the bit.
// Outputs i and n - 1 - i share their weights up to the sign of the odd k, so only the first half
// is held. Coefficient 4 weighs nothing at either step, nor 2 and 6 at step 4.
namespace jpeg_idct_reduced_weights {
inline constexpr int32_t kHalf[2][8] = {{16384, 20995, 15137, 7373, 0, -4926, -6270, -4176},
                                        {16384, 8697, -15137, -17799, 0, 11893, 6270, -1730}};
inline constexpr int32_t kQuarter[1][8] = {{32768, 29692, 0, -10426, 0, 6967, 0, -5906}};

// The extra bits at a step of 2 or 4.
template <int32_t kStep>
inline constexpr int32_t kExtraBits = kStep == 2 ? 1 : 2;

// What the first pass adds before its descaling shift, and the shift.
template <int32_t kStep>
inline constexpr int32_t kPassOneShift = jpeg_idct_block::kPassOneShift + kExtraBits<kStep>;
template <int32_t kStep>
inline constexpr int32_t kPassOneRounding = 1 << (kPassOneShift<kStep> - 1);

// The second pass's shift and what its values start from: the rounding and mid-grey.
template <int32_t kStep>
inline constexpr int32_t kPassTwoShift = jpeg_idct_block::kPassTwoShift + kExtraBits<kStep>;
template <int32_t kStep>
inline constexpr int32_t kPassTwoBias = (1 << (kPassTwoShift<kStep> - 1)) +
                                        (128 << kPassTwoShift<kStep>);

}  // namespace jpeg_idct_reduced_weights
