#pragma once

// Metafiles made by the tests' own writers, for the record kinds the public tools never write
// (text records, arcs, chords, pies, rounded rectangles, hatches, clip rectangles, saved states,
// world transforms, DIB blits) and for hostile files.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace metafile_fixtures {

using Bytes = std::vector<std::uint8_t>;

// An EMF of 160 x 120 pixels drawing every record family the reader plays.
Bytes RecordFamiliesEmf();
// A placeable WMF of 160 x 120 pixels (1440 units an inch) drawing text, arcs, hatches, clips.
Bytes RecordFamiliesWmf();

// A 16-bit metafile builder: placement header, metafile header, records, end of file.
class WmfBuilder {
 public:
  WmfBuilder(std::int16_t width, std::int16_t height, std::uint16_t inch, std::uint16_t objects);
  void Add(std::uint16_t function, std::initializer_list<std::int32_t> words16,
           const std::string& bytes = {});
  Bytes Finish();

 private:
  Bytes bytes_;
  std::size_t header_at_;
};

}  // namespace metafile_fixtures
