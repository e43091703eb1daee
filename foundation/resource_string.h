#pragma once

// Names one entry of the engine's message table. The entries themselves are the constants of
// foundation/resource_entries.h; their current texts are read with GisResourceText.
class TGIS_ResourceString {
 public:
  explicit constexpr TGIS_ResourceString(int index) : FIndex(index) {}

  // Position of the entry in table order, from 0.
  constexpr int Index() const { return FIndex; }

  friend constexpr bool operator==(TGIS_ResourceString, TGIS_ResourceString) = default;

 private:
  int FIndex;
};
