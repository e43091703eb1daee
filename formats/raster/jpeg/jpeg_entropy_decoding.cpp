// Huffman-coded blocks, restart intervals, whole-image scans and baseline strips.
#include <algorithm>
#include <bit>
#include <cstdlib>

#include "formats/raster/jpeg/jpeg_idct_block.h"
#include "formats/raster/jpeg/jpeg_inner_decoder.h"
#include "formats/raster/jpeg/jpeg_nonzero_mask.h"
#include "formats/raster/jpeg/jpeg_result_codes.h"
#include "formats/raster/jpeg/jpeg_standard_tables.h"
#include "foundation/stream.h"

using namespace jpeg_result;

namespace {
// DC categories above 16 exist only in hostile tables; 16 is the most the bit reader receives.
constexpr int32_t kLargestCategory = 16;

// DC predictions are kept in the 16 bits the coefficients have, so hostile differences cannot
// overflow them.
inline int32_t Wrap16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

}  // namespace

// An undefined table decodes every symbol as 0 without taking bits: a block ends at once.
const T_stHuffman& T_jpegDecoder::emptyHuffman() {
  static const T_stHuffman table = [] {
    T_stHuffman t;
    std::array<uint8_t, 17> counts{};
    t.Define(counts, nullptr, 0);
    return t;
  }();
  return table;
}

template <bool kDequantized, int32_t kKept>
int32_t T_jpegDecoder::decodeSequentialBlock(int32_t* _block, int32_t _component,
                                             int32_t _scanIndex, const uint16_t* _quantization) {
  constexpr int32_t kLimit = jpeg_idct_block::kDequantizedLimit;
  const auto put = [=, this](int32_t k, int32_t value) {
    if constexpr (kDequantized) {
      // The range is checked on the product Dequantize takes (a term of at most 16 bits times a
      // value of at most 16 bits stays inside 32), so one multiply serves both.
      const int32_t product = value * static_cast<int32_t>(_quantization[k]);
      if (product > kLimit || product < -kLimit) [[unlikely]]
        coefficientsOutOfRange = true;
      _block[jpeg_tables::kZigZagToNatural[k]] =
          jpeg_idct_block::Dequantize(value, _quantization[k]);
    } else {
      if (_quantization && std::abs(value) * _quantization[k] > kLimit) [[unlikely]]
        coefficientsOutOfRange = true;
      _block[k] = value;
    }
  };
  T_stDecoder& d = *stDecoder;
  JpegBitReader::Cursor bits(d.reader);
  const T_stHuffman& dc = huffman(d.nEntropyDestSelDC[_scanIndex]);
  const T_stHuffman& ac = huffman(4 + d.nEntropyDestSelAC[_scanIndex]);

  const int32_t s = std::min(dc.Decode(bits), kLargestCategory);
  const int32_t value = Wrap16(bits.Receive(s) + d.arLdc[_component]);
  d.arLdc[_component] = value;
  put(0, value);
  int32_t k = 1;
  while (k < 64) {
    bits.Fill();
    if constexpr (kKept < 64) {
      // Past the kept places, coefficients are taken several at a time while they stay inside
      // the block.
      if (k >= kKept) {
        // Takes what one look-up finds if it stays inside the block: 0 when it takes nothing, 1
        // when it takes coefficients, 2 when it ends the block.
        const auto take = [&]() -> int32_t {
          const uint32_t skipped = ac.SkippedCoefficientsOf(bits.Buffer());
          if (skipped == 0) return 0;
          const int32_t places = static_cast<int32_t>(skipped >> 4) & 127;
          const bool ended = (skipped >> 11) != 0;
          // The last coefficient taken lies at place 63 at most; an end of block comes before 64.
          if (k + places + (ended ? 1 : 0) > 64) return 0;
          bits.Skip(static_cast<int32_t>(skipped & 15));
          if (ended) return 2;
          k += places;
          return 1;
        };
        // Two look-ups a refill: it leaves 25 bits, and one look-up takes 12 at most.
        if (const int32_t first = take(); first != 0) {
          if (first == 2 || take() == 2) break;
          continue;
        }
      }
    }
    // Most coefficients of a photo have a short code and few value bits: one look-up for both.
    if (const int32_t coefficient = ac.ShortCoefficient(bits.Buffer()); coefficient != 0)
        [[likely]] {
      // A run past the block's end still has its value bits; the value lands on the last place
      // (as the reference decoder puts it), and the block ends.
      k = std::min(k + ((coefficient >> 10) & 15), 63);
      bits.Skip(coefficient & 63);
      if (kKept == 64 || k < kKept) put(k, coefficient >> 16);
      ++k;
      continue;
    }
    const int32_t rs = ac.Decode(bits);
    const int32_t r = rs >> 4, size = rs & 15;
    if (size == 0) {
      if (rs != 0xF0) break;
      k += 16;
      continue;
    }
    k = std::min(k + r, 63);  // a run past the block's end: as in the short codes above
    if (kKept == 64 || k < kKept) {
      put(k++, bits.Receive(size));
    } else {
      bits.Bits(size);
      ++k;
    }
  }
  // The block ends (or its data stops making sense) right after its last coefficient, or after
  // a run of zeros past it: the place before k bounds the last stored one.
  return std::min(k - 1, kKept - 1);
}

T_jpegDecoder::T_fnBlockDecoder T_jpegDecoder::keptBlockDecoder(int32_t _kept, bool _dequantized) {
  if (_kept == 1)
    return _dequantized ? &T_jpegDecoder::decodeSequentialBlock<true, 1>
                        : &T_jpegDecoder::decodeSequentialBlock<false, 1>;
  return _dequantized ? &T_jpegDecoder::decodeSequentialBlock<true>
                      : &T_jpegDecoder::decodeSequentialBlock<false>;
}

int32_t T_jpegDecoder::decodeProgressiveBlock(int16_t* _block, int32_t _component,
                                              int32_t _scanIndex) {
  // The stored coefficients are refined in place; each value is worked out in 32 bits and kept in
  // the 16 bits of the store.
  const auto put = [_block](int32_t k, int32_t value) { _block[k] = static_cast<int16_t>(value); };
  T_stDecoder& d = *stDecoder;
  JpegBitReader::Cursor bits(d.reader);
  const int32_t al = d.nApproxBitLo;
  const int32_t ss = d.nSpectralSelStart, se = d.nSpectralSelEnd;

  if (ss == 0) {
    if (d.nApproxBitHi == 0) {
      const T_stHuffman& dc = huffman(d.nEntropyDestSelDC[_scanIndex]);
      const int32_t s = std::min(dc.Decode(bits), kLargestCategory);
      d.arLdc[_component] = Wrap16(d.arLdc[_component] + bits.Receive(s));
      put(0, d.arLdc[_component] * (1 << al));
    } else {
      put(0, _block[0] | static_cast<int32_t>(bits.Bits(1)) << al);
    }
    return kOk;
  }

  const T_stHuffman& ac = huffman(4 + d.nEntropyDestSelAC[_scanIndex]);
  if (d.nApproxBitHi == 0) {
    if (d.iEobrun > 0) {
      --d.iEobrun;
      return kOk;
    }
    for (int32_t k = ss; k <= se; ++k) {
      bits.Fill();
      if (const int32_t coefficient = ac.ShortCoefficient(bits.Buffer()); coefficient != 0) {
        // A run past the band's end still has its value bits: the value lands where the run
        // ends, or on the block's last place past it (as the reference decoder puts it), and the
        // band ends.
        k = std::min(k + ((coefficient >> 10) & 15), 63);
        bits.Skip(coefficient & 63);
        put(k, (coefficient >> 16) * (1 << al));
        continue;
      }
      const int32_t rs = ac.Decode(bits);
      const int32_t r = rs >> 4, s = rs & 15;
      if (s != 0) {
        k = std::min(k + r, 63);  // as in the short codes above
        put(k, bits.Receive(s) * (1 << al));
      } else if (r < 15) {
        d.iEobrun = (1 << r) + static_cast<int32_t>(bits.Bits(r)) - 1;
        break;
      } else {
        k += 15;
      }
    }
    return kOk;
  }

  // Refinement: new coefficients of magnitude 1 << al, correction bits for the ones already
  // non-zero. The places are walked through a mask of the non-zero ones, so a run of zeros or
  // corrections costs per symbol, not per place. Places ahead of the walk keep the values the
  // block came with, so the mask taken at the start stays true for them.
  // A block whose refinement fails keeps the values it had before it.
  using jpeg_nonzero_mask::Places;
  const int32_t p1 = 1 << al, m1 = -p1;
  const uint64_t nonZero = jpeg_nonzero_mask::Of(_block) & Places(ss, se);
  uint64_t corrected = 0, placed = 0;
  int16_t was[64];
  // Reads a correction bit for each place of `places` (non-zero ones), in order; a set bit adds
  // 1 << al to the magnitude unless it already holds it.
  const auto correct = [&](uint64_t places) {
    while (places != 0) {
      bits.Fill();
      // Up to 24 bits at a time, as many as there are places left.
      uint32_t next = static_cast<uint32_t>(bits.Buffer() >> 32);
      int32_t n = 0;
      for (; n < 24 && places != 0; ++n, next <<= 1, places &= places - 1) {
        const int32_t k = std::countr_zero(places);
        const int32_t coefficient = _block[k];
        was[k] = static_cast<int16_t>(coefficient);
        const bool apply = (next >> 31) != 0 && (coefficient & p1) == 0;
        put(k, coefficient + ((coefficient >= 0 ? p1 : m1) & -static_cast<int32_t>(apply)));
        corrected |= static_cast<uint64_t>(apply) << k;
      }
      bits.Skip(n);
    }
  };
  int32_t k = ss;
  if (d.iEobrun == 0) {
    while (k <= se) {
      const int32_t rs = ac.Decode(bits);
      const int32_t r = rs >> 4, s = rs & 15;
      int32_t value = 0;
      if (s != 0) {
        if (s != 1) {
          for (; placed != 0; placed &= placed - 1)
            put(std::countr_zero(placed), was[std::countr_zero(placed)]);
          for (; corrected != 0; corrected &= corrected - 1)
            put(std::countr_zero(corrected), was[std::countr_zero(corrected)]);
          return kRefinementSize;
        }
        value = bits.Bits(1) != 0 ? p1 : m1;
      } else if (r != 15) {
        d.iEobrun = (1 << r) + static_cast<int32_t>(bits.Bits(r));
        break;
      }
      // The symbol ends at the zero that its run of r zeros is followed by (past se when the
      // block has no such zero); the non-zero places before it are corrected.
      const uint64_t ahead = Places(k, se);
      const int32_t end = std::min(jpeg_nonzero_mask::NthPlace(~nonZero & ahead, r), se + 1);
      correct(nonZero & ahead & ~Places(end, 63));
      if (value != 0) {
        // A new coefficient past the band (damaged data) lands on the place after it, or on the
        // block's last place, over what it holds, as the reference decoder puts it.
        const int32_t at = std::min(end, 63);
        if ((corrected >> at & 1) == 0) was[at] = _block[at];
        put(at, value);
        placed |= uint64_t{1} << at;
      }
      k = end + 1;
    }
  }
  if (d.iEobrun > 0) {
    correct(nonZero & Places(k, se));
    --d.iEobrun;
  }
  return kOk;
}

bool T_jpegDecoder::restartDue(int64_t _unit, int64_t _lastUnit) {
  T_stDecoder& d = *stDecoder;
  if (d.nRestartInterval <= 0 || _unit == _lastUnit) return false;
  return --d.nRestartPending <= 0;
}

int32_t T_jpegDecoder::findMarker(JpegBitReader::State& _at) {
  JpegBitReader& reader = stDecoder->reader;
  for (;;) {
    int32_t b = reader.RawByte();
    for (; b >= 0 && b != 0xFF; b = reader.RawByte()) restartMissing = true;
    if (b < 0) return -1;
    do {
      _at = reader.Save();
      _at.position -= 1;
      b = reader.RawByte();
    } while (b == 0xFF);
    if (b < 0) return -1;
    if (b != 0) return b;
    restartMissing = true;  // a stuffed zero is data, passed over with the rest
  }
}

void T_jpegDecoder::processRestart() {
  T_stDecoder& d = *stDecoder;
  // Bytes the interval left unread are passed over: the next interval starts at a marker.
  d.reader.GiveBack();
  d.nRestartPending = d.nRestartInterval;
  d.arLdc.fill(0);
  d.iEobrun = 0;
  const int32_t expected = 0xD0 + nextRestartMarker;
  nextRestartMarker = (nextRestartMarker + 1) & 7;
  JpegBitReader::State at;
  int32_t marker = findMarker(at);
  if (marker == expected) {
    d.reader.ClearRanOut();
    return;
  }
  // Markers count 0 to 7 over and over; one out of turn stands where data was lost or added.
  // The marker is judged as the reference decoder does by default: one or two turns behind, it
  // belongs to data already passed, and the next marker is judged instead; one or two turns
  // ahead (or any marker but a restart), it is left where it stands, so the intervals before it
  // find no data and come out blank (the marker that ends the scan's data ends it); the expected
  // one, or one too far from it to tell, is taken and the interval after it decoded.
  restartMissing = true;
  for (;;) {
    // The stream ending stands for its end marker.
    if (marker < 0) {
      scanDataOver = true;
      return;
    }
    const bool restart = marker >= 0xD0 && marker <= 0xD7;
    const int32_t turns = (marker - expected) & 7;
    if (marker < 0xC0 || (restart && turns >= 6)) {
      marker = findMarker(at);
      continue;
    }
    if (!restart || turns == 1 || turns == 2) {
      scanDataOver = !restart;
      d.reader.Restore(at);
      return;
    }
    d.reader.ClearRanOut();
    return;
  }
}

void T_jpegDecoder::checkScanEnd() {
  JpegBitReader& reader = stDecoder->reader;
  const JpegBitReader::State kept = reader.Save();
  reader.GiveBack();
  // A marker follows the data. The end of the stream there, or after the marker's 0xFF, is a
  // file cut after its last coded unit: the picture is whole, but its end marker is missing.
  const int32_t b = reader.RawByte();
  if (b >= 0 && b != 0xFF) bytesAfterScan = true;
  int32_t marker = b;
  while (marker == 0xFF) marker = reader.RawByte();
  // Segments may follow up to the end marker (or the next scan, read as such); the stream ending
  // inside one, or before the end marker, is the same cut.
  while (marker >= 0 && marker != 0xD9 && marker != 0xDA && b == 0xFF) {
    if (marker != 0x01 && (marker < 0xD0 || marker > 0xD7)) {
      const int32_t hi = reader.RawByte(), lo = reader.RawByte();
      if (lo < 0) {
        marker = -1;
        break;
      }
      int32_t length = (hi << 8 | lo) - 2;
      while (length-- > 0 && reader.RawByte() >= 0) {
      }
      if (length >= 0) {
        marker = -1;
        break;
      }
    }
    if (reader.RawByte() != 0xFF) break;  // what follows is no marker: left to the reader
    marker = reader.RawByte();
    while (marker == 0xFF) marker = reader.RawByte();
  }
  if (marker < 0) endMarkerMissing = true;
  reader.Restore(kept);
}

int32_t T_jpegDecoder::readerWindow() const {
  const int64_t estimate =
      static_cast<int64_t>(stDecoder->nComponentsFrame) * stDecoder->iWidthR * 16 + 16;
  return static_cast<int32_t>(std::clamp<int64_t>(estimate, 4096, int64_t{8} << 20));
}

int32_t T_jpegDecoder::decodeScan() {
  T_stDecoder& d = *stDecoder;
  Alive();
  d.iEobrun = 0;
  d.nRestartPending = d.nRestartInterval;
  nextRestartMarker = 0;
  scanDataOver = false;
  d.reader.Start(oStream.get(), oStream->Position(), readerWindow());
  d.reader.ClearRanOut();
  // The scan sees only its own damage, so that it notes the first row it damages; what earlier
  // scans found is put back after it.
  const bool damagedBefore = restartMissing, endedBefore = dataEndedEarly,
             badBefore = d.reader.BadCode();
  restartMissing = false;
  dataEndedEarly = false;
  d.reader.ClearBadCode();
  passDamageNoted = false;
  const bool interleaved = d.nSpectralSelStart == 0 && d.nScanComponents == d.nComponentsFrame;
  const int32_t r = interleaved ? decodeScanMCUs() : decodeScanComponent();
  d.reader.GiveBack();
  // In a scan whose restart markers were out of place, the restart markers after its last
  // interval (one left for an interval that never came, or one whose interval was decoded
  // early) and the data between them belong to the scan: they are passed over, so that the
  // segments after the scan are read.
  if (restartMissing) {
    JpegBitReader::State at = d.reader.Save();
    int32_t marker = 0xD0;
    while (marker >= 0xD0 && marker <= 0xD7) marker = findMarker(at);
    if (marker >= 0) d.reader.Restore(at);
  }
  restartMissing = restartMissing || damagedBefore;
  dataEndedEarly = dataEndedEarly || endedBefore;
  if (badBefore) d.reader.NoteBadCode();
  oStream->SetPosition(d.reader.Position());
  return r;
}

void T_jpegDecoder::noteRowReached(int64_t _mcuRow) {
  if (_mcuRow >= wholeImageRowsReached) wholeImageRowsReached = static_cast<int32_t>(_mcuRow) + 1;
}

int32_t T_jpegDecoder::decodeScanMCUs() {
  T_stDecoder& d = *stDecoder;
  const bool sequential = d.markerSOF != 0xC2;
  const int64_t mcuCount = static_cast<int64_t>(d.nHorzMcu) * d.nVertMcu;
  std::array<int32_t, 4> scanIndex{};
  for (int32_t i = 0; i < d.nScanComponents; ++i) scanIndex[d.nCurrComponent[i]] = i;
  int32_t block[64];
  for (int64_t m = 0; m < mcuCount; ++m) {
    noteRowReached(m / d.nHorzMcu);
    int16_t* mcu = arCoefficient.data() + m * d.nMcuSize;
    if (sequential || d.nApproxBitHi == 0) std::fill(mcu, mcu + d.nMcuSize, int16_t{0});
    // Past the end of an interval's data the MCUs up to the next restart take nothing (the one
    // the data ends in is decoded whole).
    const bool blank = d.reader.RanOut();
    for (int32_t c = 0; c < d.nComponentsFrame && !blank; ++c) {
      const int32_t blocks = d.arHorzSampling[c] * d.arVertSampling[c];
      for (int32_t b = 0; b < blocks; ++b) {
        int16_t* stored = mcu + 64 * (d.blockOffset[c] + b);
        if (sequential) {
          std::fill(block, block + 64, 0);
          decodeSequentialBlock<false>(block, c, scanIndex[c], nullptr);
          for (int32_t k = 0; k < 64; ++k) stored[k] = static_cast<int16_t>(block[k]);
        } else if (const int32_t r = decodeProgressiveBlock(stored, c, scanIndex[c]); r != kOk) {
          return r;
        }
      }
    }
    ++codedUnitsDecoded;
    const bool ranOut = d.reader.RanOut();
    dataEndedEarly = dataEndedEarly || ranOut;
    noteDamageRow(m / d.nHorzMcu);
    // Without restarts to resume at, the rest of the scan has no data: its coefficients stay as
    // earlier scans left them.
    if (ranOut && (d.nRestartInterval <= 0 || scanDataOver)) return kOk;
    if (restartDue(m, mcuCount - 1)) processRestart();
  }
  return kOk;
}

int32_t T_jpegDecoder::decodeScanComponent() {
  T_stDecoder& d = *stDecoder;
  const bool sequential = d.markerSOF != 0xC2;
  // A progressive scan's first pass over AC coefficients.
  const bool firstPass = !sequential && d.nSpectralSelStart != 0 && d.nApproxBitHi == 0;
  const int32_t c = d.nCurrComponent[0];
  const int32_t hi = d.arHorzSampling[c], vi = d.arVertSampling[c];
  const int32_t hmax = d.arHorzSampling[0], vmax = d.arVertSampling[0];
  const int64_t across = ((static_cast<int64_t>(d.iWidth) * hi + hmax - 1) / hmax + 7) / 8;
  const int64_t down = ((static_cast<int64_t>(d.iHeight) * vi + vmax - 1) / vmax + 7) / 8;
  const int64_t last = across * down - 1;
  // Walks a row of the component's blocks through the MCUs, each of which holds hi of them side
  // by side.
  struct Walk {
    int16_t* at;
    int32_t inMcu;
    void Next(int32_t _hi, int64_t _mcuSize) {
      at += 64;
      if (++inMcu == _hi) {
        inMcu = 0;
        at += _mcuSize - 64 * _hi;
      }
    }
  };
  // The blocks are far apart in the store and each is visited once a scan: the one this many
  // blocks ahead is fetched while the current one is decoded.
  constexpr int64_t kAhead = 6;
  int32_t block[64];
  for (int64_t row = 0; row < down; ++row) {
    noteRowReached(row / vi);
    Walk walk{arCoefficient.data() + (row / vi) * d.nHorzMcu * d.nMcuSize +
                  64 * (d.blockOffset[c] + (row % vi) * hi),
              0};
    Walk ahead = walk;
    for (int64_t i = 0; i < kAhead; ++i) ahead.Next(hi, d.nMcuSize);
    for (int64_t col = 0; col < across; ++col, walk.Next(hi, d.nMcuSize)) {
      int16_t* stored = walk.at;
      if (col + kAhead < across) {
        __builtin_prefetch(ahead.at);
        __builtin_prefetch(ahead.at + 32);
        ahead.Next(hi, d.nMcuSize);
      }
      if (d.reader.RanOut()) {
        // Past the end of an interval's data the blocks up to the next restart take nothing.
        if (sequential) std::fill(stored, stored + 64, int16_t{0});
      } else if (sequential) {
        std::fill(block, block + 64, 0);
        decodeSequentialBlock<false>(block, c, 0, nullptr);
        for (int32_t k = 0; k < 64; ++k) stored[k] = static_cast<int16_t>(block[k]);
      } else if (firstPass && d.iEobrun > 0) {
        // A block inside a run of ended blocks in a first pass takes no bits.
        --d.iEobrun;
      } else if (const int32_t r = decodeProgressiveBlock(stored, c, 0); r != kOk) {
        return r;
      }
      ++codedUnitsDecoded;
      const bool ranOut = d.reader.RanOut();
      dataEndedEarly = dataEndedEarly || ranOut;
      noteDamageRow(row / vi);
      if (ranOut && (d.nRestartInterval <= 0 || scanDataOver)) return kOk;
      if (restartDue(row * across + col, last)) processRestart();
    }
  }
  return kOk;
}

T_jpegDecoder::StripRecord T_jpegDecoder::recordHere() const {
  StripRecord record;
  record.known = true;
  record.bits = stDecoder->reader.Save();
  record.ldc = stDecoder->arLdc;
  record.restartPending = stDecoder->nRestartPending;
  record.nextRestartMarker = nextRestartMarker;
  record.ranOut = stDecoder->reader.RanOut();
  record.scanDataOver = scanDataOver;
  return record;
}

void T_jpegDecoder::resumeAt(const StripRecord& _record) {
  T_stDecoder& d = *stDecoder;
  d.reader.Start(oStream.get(), _record.bits.position, readerWindow());
  d.reader.Restore(_record.bits);
  d.arLdc = _record.ldc;
  d.nRestartPending = _record.restartPending;
  nextRestartMarker = _record.nextRestartMarker;
  scanDataOver = _record.scanDataOver;
  d.reader.ClearRanOut();
  if (_record.ranOut) d.reader.NoteRanOut();
}

void T_jpegDecoder::fillStrip(int32_t _column) {
  const int64_t lineBytes = storedLineBytes(), partSize = storedPartSize();
  const int64_t from = storedMcuColumn(_column);
  if (from >= lineBytes) return;
  uint8_t* part = arImage.data() + nPartOffset;
  if (from == 0) {
    std::fill(part, part + partSize, kEmptyBlockSample);
    return;
  }
  for (int64_t row = 0; row < partSize / lineBytes; ++row)
    std::fill(part + row * lineBytes + from, part + (row + 1) * lineBytes, kEmptyBlockSample);
}

void T_jpegDecoder::decodeStrip(int32_t _strip) {
  T_stDecoder& d = *stDecoder;
  if (_strip >= firstFilledStrip) {
    // Past the end of the coded data there is nothing to decode: one fill stands for the strip.
    fillStrip(0);
    nPart = _strip;
    return;
  }
  int32_t first = _strip;
  if (!arRecords[_strip].known) {
    if (arRecords[0].known) {
      while (!arRecords[first].known) --first;
    } else {
      first = 0;
      d.reader.Start(oStream.get(), oStream->Position(), readerWindow());
      d.arLdc.fill(0);
      d.nRestartPending = d.nRestartInterval;
      nextRestartMarker = 0;
      scanDataOver = false;
      d.reader.ClearRanOut();
      arRecords[0] = recordHere();
    }
  }
  resumeAt(arRecords[first]);

  std::array<int32_t, 4> scanIndex{};
  for (int32_t i = 0; i < d.nScanComponents; ++i) {
    scanIndex[d.nCurrComponent[i]] = i;
    // Coefficients read past are taken through their table's look-up for several at once.
    const auto& table = d.arHuffman[4 + d.nEntropyDestSelAC[i]];
    if (table && (d.nCurrComponent[i] == 0 ? kept : keptChroma) == 1) table->PrepareSkipping();
  }
  // With transforms that take dequantised blocks, the decoder dequantises each coefficient as it
  // places it, instead of the transform searching the block for them.
  const bool dequantized = decodeTwin != nullptr && decodeTwinChroma != nullptr;
  // Chosen once a strip, so each block costs one call.
  std::array<T_fnBlockDecoder, 4> blockDecoder{};
  for (int32_t c = 0; c < d.nComponentsFrame; ++c)
    blockDecoder[c] = keptBlockDecoder(c == 0 ? kept : keptChroma, dequantized);
  const int64_t lastMcu = static_cast<int64_t>(d.nHorzMcu) * d.nVertMcu - 1;
  const int64_t mcuStride = storedMcuColumn(1);
  for (int32_t s = first; s <= _strip; ++s) {
    if (!arRecords[s].known) arRecords[s] = recordHere();
    for (int32_t col = 0; col < d.nHorzMcu; ++col) {
      // Past the end of an interval's data the MCUs up to the next restart take nothing: their
      // blocks have no coefficients.
      const bool blank = d.reader.RanOut();
      for (int32_t c = 0; c < d.nComponentsFrame; ++c) {
        const int32_t blocks = d.arHorzSampling[c] * d.arVertSampling[c];
        const uint16_t* quant = arQuantization[d.nQuantTableSel[c]].data();
        const int32_t keptHere = c == 0 ? kept : keptChroma;
        for (int32_t b = 0; b < blocks; ++b) {
          const int32_t block = d.blockOffset[c] + b;
          int32_t* at = arMcu.data() + 64 * block;
          // A transform of the DC term alone reads nothing else of its block.
          if (keptHere > 1 || blank) std::fill(at, at + 64, 0);
          arMcuLast[block] = blank ? 0 : (this->*blockDecoder[c])(at, c, scanIndex[c], quant);
        }
      }
      ++codedUnitsDecoded;
      if (s == _strip) renderMcu(arMcu.data(), nPartOffset + col * mcuStride, dequantized);
      if (d.reader.RanOut()) dataEndedEarly = true;
      noteDamageRow(s);
      if (d.reader.RanOut()) {
        // Without restarts the MCU the data ended in is kept as decoded; everything after it is
        // filled. With them, the data resumes at the next restart marker that is found in turn.
        if (d.nRestartInterval <= 0 || scanDataOver) {
          firstFilledStrip = s + 1;
          if (s != _strip) {
            fillStrip(0);
          } else {
            fillStrip(col + 1);
          }
          nPart = _strip;
          return;
        }
      }
      // Bytes or markers out of place where a restart is due are passed over as the reference
      // decoder does (and noted): the data after them is still decoded.
      const int64_t unit = static_cast<int64_t>(s) * d.nHorzMcu + col;
      if (restartDue(unit, lastMcu)) processRestart();
      if (unit == lastMcu) {
        checkScanEnd();
        noteDamageRow(d.nVertMcu);  // damage after the last unit lies below every row
      }
    }
  }
  nPart = _strip;
  if (_strip + 1 < stripNo && !arRecords[_strip + 1].known) arRecords[_strip + 1] = recordHere();
}
