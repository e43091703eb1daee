#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/shared_types.h"

// Textures, materials, normals and part descriptors of multipatch shapes. Each holds growable
// arrays; Assign makes two holders share the same arrays (values stored through either are seen by
// both) until one of them is resized, which gives it arrays of its own. Accesses outside the stored
// range are ignored (writes) or yield a neutral value (reads).

struct TGIS_SingleVector {
  float X = 0;
  float Y = 0;
  float Z = 0;
};

struct TGIS_PartDescriptor {
  std::int32_t PartType = 0;
  std::int32_t LevelOfDetail = 0;
  std::int32_t Priority = 0;
  std::int32_t Material = 0;
};

struct TGIS_Material {
  TGIS_CompressionType CompressionType = gisCompressionTypeNone;
  bool HasColor = false;
  std::uint32_t Color = 0;
  bool HasEdgeColor = false;
  std::uint32_t EdgeColor = 0;
  bool HasEdgeWidth = false;
  std::uint8_t EdgeWidth = 0;
  bool HasTransparency = false;
  std::uint8_t Transparency = 0;
  bool HasShininess = false;
  std::uint8_t Shininess = 0;
  bool HasTextureMap = false;
  std::uint8_t Bpp = 0;  // bits per pixel of the texture
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t Size = 0;             // bytes of Buffer
  std::vector<std::uint8_t> Buffer;  // the texture image
  bool HasSharedTexture = false;
  std::int32_t SharedTextureIndex = 0;
  bool HasCullBackFaces = false;
};

class TGIS_Textures {
 public:
  TGIS_Textures();

  std::int32_t NumParts() const { return FNumParts; }
  std::int32_t TextureDimension() const { return FTextureDimension; }

  // Sets the counts and resizes the part offsets to `_numParts` and the coordinates to
  // `_numTextures` * `_numDimension`, keeping existing values (new ones are 0). Negative counts
  // count as 0.
  void Resize(std::int32_t _numParts, std::int32_t _numTextures, std::int32_t _numDimension);
  // The part's first texture index.
  void SetPartOffset(std::int32_t _part, std::int32_t _offset);
  // The number of textures of a part: up to the next part's offset, or to the texture count for the
  // last part; 0 outside the parts.
  std::int32_t GetPartSize(std::int32_t _part) const;
  void SetTextureCoord(std::int32_t _index, float _texture);
  // The coordinate `_index` of the part (counted from the part's offset times the dimension); 0
  // outside the stored coordinates.
  float GetTextureCoord(std::int32_t _part, std::int32_t _index) const;
  void Assign(const TGIS_Textures& _textures);

 private:
  std::int32_t FNumTextures = 0;
  std::int32_t FNumParts = 0;
  std::int32_t FTextureDimension = 0;
  std::shared_ptr<std::vector<std::int32_t>> FTextureParts;
  std::shared_ptr<std::vector<float>> FTextureCoords;
  std::int32_t FTextureCoordsLen = 0;
};

class TGIS_Materials {
 public:
  TGIS_Materials();

  std::int32_t NumMaterials() const { return FNumMaterials; }
  TGIS_CompressionType CompressionType() const { return FCompressionType; }
  void SetCompressionType(TGIS_CompressionType _value) { FCompressionType = _value; }

  void Resize(std::int32_t _numMaterials);
  void SetMaterial(std::int32_t _index, const TGIS_Material& _material);
  // A default (all-empty) material outside the stored range.
  TGIS_Material Material(std::int32_t _index) const;
  void Assign(const TGIS_Materials& _materials);

 private:
  std::int32_t FNumMaterials = 0;
  TGIS_CompressionType FCompressionType = gisCompressionTypeNone;
  std::shared_ptr<std::vector<TGIS_Material>> FMaterials;
};

class TGIS_Normals {
 public:
  TGIS_Normals();

  std::int32_t NumNormals() const { return FNumNormals; }

  void Resize(std::int32_t _size);
  void SetNormal(std::int32_t _index, const TGIS_SingleVector& _normal);
  // (0, 0, 1) outside the stored range.
  TGIS_SingleVector Normal(std::int32_t _index) const;
  void Assign(const TGIS_Normals& _normals);

 private:
  std::shared_ptr<std::vector<TGIS_SingleVector>> FNormals;
  std::int32_t FNumNormals = 0;
};

class TGIS_PartDescriptors {
 public:
  TGIS_PartDescriptors();

  std::int32_t NumPartDescriptors() const { return FNumPartDescriptors; }

  void Resize(std::int32_t _size);
  void SetPartDescriptor(std::int32_t _index, const TGIS_PartDescriptor& _descriptor);
  // All four values 0 outside the stored range.
  TGIS_PartDescriptor PartDescriptor(std::int32_t _index) const;
  void Assign(const TGIS_PartDescriptors& _descriptors);

 private:
  std::shared_ptr<std::vector<TGIS_PartDescriptor>> FPartDescriptors;
  std::int32_t FNumPartDescriptors = 0;
};
