#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "foundation/point.h"

class TGIS_CSCoordinateSystem;

namespace shapes {

// The vertices of a layer's shapes as the viewer sees them, kept between paints while the layer
// is drawn in a viewer of another coordinate system: panning and zooming a reprojected chart
// then reads them instead of converting every vertex again. Kept per shape uid and part, each
// with a fingerprint of the stored coordinates it came from, so that a shape whose geometry
// changed by any road (an edit, a revert, a file read anew under the same uids) is converted
// afresh instead of served stale; the shape's projected extent is kept beside them, under the
// stored extent it came from. Everything is dropped once the systems or the viewer's rotation
// differ from the ones it was kept under. Bounded in bytes: once full, further parts are
// converted on every paint and not kept. Drawing runs on one thread; so does this.
class KeptViewerVertices {
 public:
  // Everything besides a shape's stored coordinates that its viewer vertices depend on.
  struct Conditions {
    const TGIS_CSCoordinateSystem* layerCS = nullptr;
    int layerEPSG = 0;
    const TGIS_CSCoordinateSystem* viewerCS = nullptr;
    int viewerEPSG = 0;
    double rotationAngle = 0;
    TGIS_Point rotationPoint{};
    bool operator==(const Conditions& _other) const {
      return layerCS == _other.layerCS && layerEPSG == _other.layerEPSG &&
             viewerCS == _other.viewerCS && viewerEPSG == _other.viewerEPSG &&
             rotationAngle == _other.rotationAngle &&
             GisPointsEqual(rotationPoint, _other.rotationPoint);
    }
  };

  static constexpr std::size_t kDefaultByteBound = std::size_t{64} << 20;

  // Serves under these conditions from now on, dropping what was kept under others.
  void Meet(const Conditions& _conditions);

  // The kept vertices of a part whose stored coordinates have this fingerprint and count; null
  // when none are kept.
  const TGIS_Point* Find(int _uid, int _part, std::uint64_t _fingerprint, int _count);
  // Whether `_count` vertices more fit under the bound.
  bool HasRoomFor(int _count) const;
  // Keeps a part's vertices in place of what was kept for it; the kept copy, or null when the
  // bound leaves no room.
  const TGIS_Point* Keep(int _uid, int _part, std::uint64_t _fingerprint,
                         std::vector<TGIS_Point> _vertices);

  // The projected extent kept for a shape whose stored extent is `_stored`.
  std::optional<TGIS_Extent> FindExtent(int _uid, const TGIS_Extent& _stored) const;
  void KeepExtent(int _uid, const TGIS_Extent& _stored, const TGIS_Extent& _projected);

  // Drops what was kept for one shape, or for all.
  void Forget(int _uid);
  void Clear();
  bool Empty() const { return FShapes.empty(); }

  std::size_t Bytes() const { return FBytes; }
  std::size_t ByteBound() const { return FByteBound; }
  // A smaller bound drops everything kept, so that the store never stands above it.
  void SetByteBound(std::size_t _bytes);

 private:
  struct Part {
    std::uint64_t fingerprint = 0;
    std::vector<TGIS_Point> vertices;
  };
  struct Shape {
    std::vector<Part> parts;
    TGIS_Extent stored{};
    TGIS_Extent projected{};
    bool hasExtent = false;
  };

  // A shape's entry, made when missing; null when the bound leaves no room for one.
  Shape* Entry(int _uid);
  std::size_t Cost(const Part& _part) const;

  Conditions FConditions;
  std::unordered_map<int, Shape> FShapes;
  std::size_t FBytes = 0;
  std::size_t FByteBound = kDefaultByteBound;
};

// A fingerprint of a part's stored coordinates: its X Y bytes and, for shapes whose Z takes part
// in the conversion, its Z bytes.
std::uint64_t VertexFingerprint(const std::byte* _xy, std::size_t _xyBytes, const std::byte* _z,
                                std::size_t _zBytes);

}  // namespace shapes
