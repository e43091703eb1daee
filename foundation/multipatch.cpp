/*
 * Keeps the texture, material, normal and part descriptor arrays of multipatch shapes in holders
 * that can share storage. Each holder has its own counts beside shared pointers to its arrays:
 * Resize sets the counts and puts fresh arrays in place, setters write into the current arrays,
 * and Assign copies counts and pointers. A Resize, even to the same size, therefore ends the
 * sharing for the holder it is called on.
 */
#include "foundation/multipatch.h"

#include <algorithm>
#include <stdexcept>

namespace {

std::int32_t NonNegative(std::int32_t n) { return std::max<std::int32_t>(n, 0); }

// A fresh array of `size` elements with the leading values of `old`: a resized holder never writes
// into arrays it shares with another.
template <typename T>
std::shared_ptr<std::vector<T>> Resized(const std::shared_ptr<std::vector<T>>& old,
                                        std::int32_t size) {
  // Needs a size of 0 or more, which callers get from NonNegative; a negative one would convert to
  // a huge count. Added elements start value-initialized.
  auto fresh = std::make_shared<std::vector<T>>(static_cast<std::size_t>(size));
  // Copied rather than moved, since another holder may still use the old array.
  std::copy_n(old->begin(), std::min(old->size(), fresh->size()), fresh->begin());
  return fresh;
}

template <typename T>
bool InRange(const std::vector<T>& array, std::int32_t index) {
  return index >= 0 && static_cast<std::size_t>(index) < array.size();
}

}  // namespace

// The arrays start empty, not null, because the other methods dereference the pointers without a
// check.
TGIS_Textures::TGIS_Textures()
    : FTextureParts(std::make_shared<std::vector<std::int32_t>>()),
      FTextureCoords(std::make_shared<std::vector<float>>()) {}

void TGIS_Textures::Resize(std::int32_t _numParts, std::int32_t _numTextures,
                           std::int32_t _numDimension) {
  // Multiplied in 64 bits: 50000 textures of dimension 50000 give 2500000000, beyond INT32_MAX.
  // The check precedes the first assignment, so a refused size leaves the holder unchanged.
  const std::int64_t coords = std::int64_t{NonNegative(_numTextures)} * NonNegative(_numDimension);
  if (coords > INT32_MAX) throw std::length_error("texture coordinate count out of range");
  FNumParts = NonNegative(_numParts);
  FNumTextures = NonNegative(_numTextures);
  FTextureDimension = NonNegative(_numDimension);
  FTextureCoordsLen = static_cast<std::int32_t>(coords);
  FTextureParts = Resized(FTextureParts, FNumParts);
  FTextureCoords = Resized(FTextureCoords, FTextureCoordsLen);
}

void TGIS_Textures::SetPartOffset(std::int32_t _part, std::int32_t _offset) {
  if (InRange(*FTextureParts, _part)) (*FTextureParts)[static_cast<std::size_t>(_part)] = _offset;
}

std::int32_t TGIS_Textures::GetPartSize(std::int32_t _part) const {
  const auto& parts = *FTextureParts;
  if (!InRange(parts, _part)) return 0;
  const auto i = static_cast<std::size_t>(_part);
  // Offsets come from files: a difference beyond the 32-bit range saturates.
  const std::int64_t end = i + 1 < parts.size() ? parts[i + 1] : FNumTextures;
  // With offsets 0 and 4 and 10 textures, the parts have 4 and 6. An offset of -1 followed by
  // 2147483647 differs by 2147483648, which is returned as 2147483647.
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(end - parts[i], INT32_MIN, INT32_MAX));
}

// The index counts over the whole array, unlike the one in GetTextureCoord, which counts from the
// part's offset.
void TGIS_Textures::SetTextureCoord(std::int32_t _index, float _texture) {
  if (InRange(*FTextureCoords, _index))
    (*FTextureCoords)[static_cast<std::size_t>(_index)] = _texture;
}

float TGIS_Textures::GetTextureCoord(std::int32_t _part, std::int32_t _index) const {
  const auto& coords = *FTextureCoords;
  if (!InRange(coords, _index) || !InRange(*FTextureParts, _part)) return 0;
  // Offset 4, dimension 2 and index 1 read position 9. The position is bounded by the whole array,
  // not by the part, so a larger index runs into the next part's coordinates.
  const std::int64_t at =
      _index + std::int64_t{(*FTextureParts)[static_cast<std::size_t>(_part)]} * FTextureDimension;
  if (at < 0 || at >= static_cast<std::int64_t>(coords.size())) return 0;
  return coords[static_cast<std::size_t>(at)];
}

void TGIS_Textures::Assign(const TGIS_Textures& _textures) {
  FNumTextures = _textures.FNumTextures;
  FNumParts = _textures.FNumParts;
  FTextureDimension = _textures.FTextureDimension;
  FTextureCoordsLen = _textures.FTextureCoordsLen;
  FTextureParts = _textures.FTextureParts;
  FTextureCoords = _textures.FTextureCoords;
}

TGIS_Materials::TGIS_Materials() : FMaterials(std::make_shared<std::vector<TGIS_Material>>()) {}

void TGIS_Materials::Resize(std::int32_t _numMaterials) {
  FNumMaterials = NonNegative(_numMaterials);
  FMaterials = Resized(FMaterials, FNumMaterials);
}

void TGIS_Materials::SetMaterial(std::int32_t _index, const TGIS_Material& _material) {
  if (InRange(*FMaterials, _index)) (*FMaterials)[static_cast<std::size_t>(_index)] = _material;
}

// Returns a copy, texture buffer included; a change to it reaches the holder only through
// SetMaterial.
TGIS_Material TGIS_Materials::Material(std::int32_t _index) const {
  if (!InRange(*FMaterials, _index)) return {};
  return (*FMaterials)[static_cast<std::size_t>(_index)];
}

void TGIS_Materials::Assign(const TGIS_Materials& _materials) {
  FNumMaterials = _materials.FNumMaterials;
  // Unlike the materials, the compression type is a plain copy, so a later SetCompressionType on
  // one holder is not seen by the other.
  FCompressionType = _materials.FCompressionType;
  FMaterials = _materials.FMaterials;
}

TGIS_Normals::TGIS_Normals() : FNormals(std::make_shared<std::vector<TGIS_SingleVector>>()) {}

void TGIS_Normals::Resize(std::int32_t _size) {
  FNumNormals = NonNegative(_size);
  // Normals added by growing are (0, 0, 0); the (0, 0, 1) that Normal returns is for indexes
  // outside the array.
  FNormals = Resized(FNormals, FNumNormals);
}

void TGIS_Normals::SetNormal(std::int32_t _index, const TGIS_SingleVector& _normal) {
  if (InRange(*FNormals, _index)) (*FNormals)[static_cast<std::size_t>(_index)] = _normal;
}

TGIS_SingleVector TGIS_Normals::Normal(std::int32_t _index) const {
  if (!InRange(*FNormals, _index)) return {0, 0, 1};
  return (*FNormals)[static_cast<std::size_t>(_index)];
}

void TGIS_Normals::Assign(const TGIS_Normals& _normals) {
  FNumNormals = _normals.FNumNormals;
  FNormals = _normals.FNormals;
}

TGIS_PartDescriptors::TGIS_PartDescriptors()
    : FPartDescriptors(std::make_shared<std::vector<TGIS_PartDescriptor>>()) {}

void TGIS_PartDescriptors::Resize(std::int32_t _size) {
  FNumPartDescriptors = NonNegative(_size);
  FPartDescriptors = Resized(FPartDescriptors, FNumPartDescriptors);
}

void TGIS_PartDescriptors::SetPartDescriptor(std::int32_t _index,
                                             const TGIS_PartDescriptor& _descriptor) {
  if (InRange(*FPartDescriptors, _index))
    (*FPartDescriptors)[static_cast<std::size_t>(_index)] = _descriptor;
}

TGIS_PartDescriptor TGIS_PartDescriptors::PartDescriptor(std::int32_t _index) const {
  // A descriptor that was never set reads the same as a missing one; NumPartDescriptors tells them
  // apart.
  if (!InRange(*FPartDescriptors, _index)) return {};
  return (*FPartDescriptors)[static_cast<std::size_t>(_index)];
}

void TGIS_PartDescriptors::Assign(const TGIS_PartDescriptors& _descriptors) {
  FNumPartDescriptors = _descriptors.FNumPartDescriptors;
  FPartDescriptors = _descriptors.FPartDescriptors;
}
