#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "styling/style_bitmap.h"

namespace platform::gdi {
class Bitmap;
class Graphic;
}  // namespace platform::gdi

namespace styling {

// How styles make the pictures they hold. Decoding and copying bitmaps is the drawing layer's
// work: a program that draws fills this table once at start-up (shapes::InstallShapeDrawing, or
// styling::InstallPictureHooks where only styles are drawn), so that a tool that draws nothing
// links none of it. Without the table a style reads no picture: a picture value read from a
// file is left at its default and a picture symbol is not made.
struct PictureHooks {
  // A picture file (PNG, JPEG, BMP, ICO by its extension), or a picture held in memory (its kind
  // found from its first bytes), with its transparency flag set when one is given; each raises
  // as the bitmap's loading does.
  StyleBitmap (*LoadFromFile)(const std::string& _path, std::optional<bool> _transparent) = nullptr;
  StyleBitmap (*LoadFromStream)(std::span<const std::uint8_t> _stream,
                                std::optional<bool> _transparent) = nullptr;
  // A picture symbol's picture, from a file or from memory as above, except that a metafile (EMF
  // or WMF) stays its recorded drawing: played at the symbol's size, it stays sharp and leaves
  // the ground alone wherever it draws nothing.
  std::shared_ptr<const platform::gdi::Graphic> (*LoadSymbolFromFile)(
      const std::string& _path, std::optional<bool> _transparent) = nullptr;
  std::shared_ptr<const platform::gdi::Graphic> (*LoadSymbolFromStream)(
      std::span<const std::uint8_t> _stream, std::optional<bool> _transparent) = nullptr;
  // A copy of the bitmap's pixels (and of its path when it remembers one).
  StyleBitmap (*Copy)(const platform::gdi::Bitmap& _source) = nullptr;
  // The pattern a new viewer fills selections of the default colour with ("SELECTEDFILL", its
  // white left out); without it a viewer starts with no pattern and fills selections solid.
  std::unique_ptr<platform::gdi::Bitmap> (*NewSelectionPattern)() = nullptr;
};

// Replaces the whole table (an empty table removes every hook). Safe from any thread.
void SetPictureHooks(const PictureHooks& _hooks);
// A copy of the installed table.
PictureHooks InstalledPictureHooks();

}  // namespace styling
