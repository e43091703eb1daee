#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/recorded_picture.h"

namespace platform::image {

// Left, top, right, bottom as the file gives them.
struct MetafileRect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// What reading a metafile found, for the check tool and the tests.
struct MetafileSummary {
  bool enhanced = false;   // EMF; otherwise the 16-bit format
  bool placeable = false;  // a 16-bit file with the placement header
  MetafileRect frame;      // the picture's frame, hundredths of a millimetre
  MetafileRect bounds;     // EMF: the drawing's bounds in device units; 16-bit: the window or the
                           // placement box, logical units
  std::uint64_t records = 0;
  std::uint64_t drawn = 0;    // records played (drawing, state and objects)
  std::uint64_t skipped = 0;  // records not played: of kinds not played (comments included),
                              // damaged, or past a cap
  // Records skipped, cut short or simplified because the picture reached a cap of what one
  // picture may cost, and the names of the caps reached ("shapes", "painted area", ...).
  std::uint64_t capped = 0;
  std::string caps;
  // Records too short for their kind or whose counts or offsets point past their end (counted
  // among the skipped), and a record whose size is wrong (zero, or past the end of the data),
  // where reading stops (counted apart from the records).
  std::uint64_t damaged = 0;
  bool cut = false;  // the data ends before the end record: what followed is lost
  // EMF: the picture is drawn only in EMF+ comments, which are not played (no EMF record but the
  // header, comments and the end): it would come out blank.
  bool emf_plus_only = false;
};

struct MetafileReading {
  std::unique_ptr<gdi::RecordedPicture> picture;
  MetafileSummary summary;
};

// How EMF and WMF files become recordings and recordings become EMF. The record player and
// writer paint through Qt's paint engines: a program that draws installs them once at start-up
// (platform/metafile/install_metafile_codec.h), so that a tool that draws nothing links none of
// them. Without them the picture loader reads no metafile and the drawing layer's metafile
// loads and saves raise that the feature is missing.
struct MetafileCodec {
  // None when the data is not a metafile or is damaged.
  std::optional<MetafileReading> (*Read)(const std::uint8_t* _data, std::size_t _size) = nullptr;
  std::vector<std::uint8_t> (*WriteEmf)(const gdi::RecordedPicture& _picture) = nullptr;
  // A placeable 16-bit metafile (WMF).
  std::vector<std::uint8_t> (*WriteWmf)(const gdi::RecordedPicture& _picture) = nullptr;
};

// Replaces the whole table (an empty table removes every entry). Safe from any thread.
void SetMetafileCodec(const MetafileCodec& _codec);
// A copy of the installed table.
MetafileCodec InstalledMetafileCodec();

}  // namespace platform::image
