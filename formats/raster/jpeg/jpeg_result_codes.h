#pragma once

#include <cstdint>

// Result codes of the JPEG decoder. 0 is success; every other value names what stopped the
// parse or the decoding. The decoder never raises for bad data: its caller turns a non-zero code
// into its own bad-format error.
namespace jpeg_result {
inline constexpr int32_t kOk = 0;
inline constexpr int32_t kSecondFrame = 1;
inline constexpr int32_t kPrecisionNot8 = 2;
inline constexpr int32_t kPrecision12NotBaseline = 3;
inline constexpr int32_t kHeightZero = 4;
inline constexpr int32_t kWidthZero = 6;
inline constexpr int32_t kStartInsideStream = 8;
inline constexpr int32_t kComponentCount = 9;
inline constexpr int32_t kFrameLength = 10;
inline constexpr int32_t kHorizontalSampling = 11;
inline constexpr int32_t kVerticalSampling = 12;
inline constexpr int32_t kQuantSelector = 13;
inline constexpr int32_t kSamplingCombination = 14;
inline constexpr int32_t kScanBeforeFrame = 15;
inline constexpr int32_t kScanComponentCount = 16;
inline constexpr int32_t kScanLength = 17;
inline constexpr int32_t kSpectralStart = 18;
inline constexpr int32_t kSpectralEnd = 19;
inline constexpr int32_t kApproxHigh = 20;
inline constexpr int32_t kApproxLow = 21;
inline constexpr int32_t kQuantPrecision = 22;
inline constexpr int32_t kQuantTableId = 23;
inline constexpr int32_t kQuantZero = 24;
inline constexpr int32_t kQuantLength = 25;
inline constexpr int32_t kRestartLength = 26;
inline constexpr int32_t kLossless = 27;         // SOF3; 28-37 follow for SOF5-SOF15
inline constexpr int32_t kArithmeticTable = 38;  // DAC
inline constexpr int32_t kNumberOfLines = 39;
inline constexpr int32_t kHierarchical = 41;
inline constexpr int32_t kExpand = 42;
inline constexpr int32_t kJpgExtension = 43;  // JPG0; 44-56 follow for JPG1-JPG13
inline constexpr int32_t kTemporary = 57;
inline constexpr int32_t kUnexpectedMarker = 58;
inline constexpr int32_t kDcTableSelector = 60;
inline constexpr int32_t kAcTableSelector = 61;
inline constexpr int32_t kHuffmanClass = 62;
inline constexpr int32_t kHuffmanCounts = 63;
inline constexpr int32_t kHuffmanOversubscribed = 64;  // more codes of a length than it holds
inline constexpr int32_t kHuffmanTableId = 65;
inline constexpr int32_t kScanComponentUnknown = 67;
inline constexpr int32_t kNoStartOfImage = 68;
inline constexpr int32_t kRefinementSize = 69;
inline constexpr int32_t kRestartOutsideScan = 74;  // RST0; 75-81 follow for RST1-RST7
inline constexpr int32_t kMarkerExpected = 83;
inline constexpr int32_t kNoDecoderState = 85;
inline constexpr int32_t kQuantTableUndefined = 86;
inline constexpr int32_t kMemoryCap = 87;
inline constexpr int32_t kTooManyScans = 88;  // more scans than T_jpegDecoder::kMaxScans
}  // namespace jpeg_result
