// Shapes copied into another coordinate system by each road a copy takes (the shape's own copy,
// the export preparation, a layer taking a shape from a layer of another system): every stored
// point converted as its own conversion gives it, Z and M carried as far as the dimension holds
// them, and each part as many points as the source holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "crs/coordinate_system.h"
#include "crs/cs_factory.h"
#include "shapes/shape.h"
#include "shapes/shape_complex.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"
#include "tests/vector/memory_layer.h"

namespace {

using vector_test::MemoryLayer;

using Parts = std::vector<std::vector<TGIS_Point3D>>;

bool HasZ(TGIS_DimensionType _dim) { return _dim == gisDimensionXYZ || _dim == gisDimensionXYZM; }
bool HasM(TGIS_DimensionType _dim) { return _dim == gisDimensionXYM || _dim == gisDimensionXYZM; }

// The stored-geometry array of a line or an area with these parts, as a file's record holds it:
// a part of one point stays one point, which no shape built point by point ever holds.
std::vector<std::uint8_t> StoredRecord(TGIS_DimensionType _dim, const Parts& _parts) {
  std::vector<std::uint8_t> bytes;
  auto put = [&](const auto _value) {
    const std::size_t at = bytes.size();
    bytes.resize(at + sizeof _value);
    std::memcpy(bytes.data() + at, &_value, sizeof _value);
  };
  std::vector<TGIS_Point3D> all;
  for (const auto& part : _parts) all.insert(all.end(), part.begin(), part.end());
  TGIS_Extent3D box{all[0].X, all[0].Y, all[0].Z, all[0].M, all[0].X, all[0].Y, all[0].Z, all[0].M};
  for (const TGIS_Point3D& p : all) box = GisExtent3DUnion(box, {p.X, p.Y, p.Z, p.M, p.X, p.Y, p.Z, p.M});
  for (double v : {box.XMin, box.YMin, box.XMax, box.YMax}) put(v);
  put(static_cast<std::int32_t>(_parts.size()));
  put(static_cast<std::int32_t>(all.size()));
  std::int32_t start = 0;
  for (const auto& part : _parts) {
    put(start);
    start += static_cast<std::int32_t>(part.size());
  }
  for (const TGIS_Point3D& p : all) put(p.X), put(p.Y);
  if (HasZ(_dim)) {
    put(box.ZMin), put(box.ZMax);
    for (const TGIS_Point3D& p : all) put(p.Z);
  }
  // An XYZ array still carries its M block, of zeros.
  if (HasZ(_dim) || HasM(_dim)) {
    put(HasM(_dim) ? box.MMin : 0.0), put(HasM(_dim) ? box.MMax : 0.0);
    for (const TGIS_Point3D& p : all) put(HasM(_dim) ? p.M : 0.0);
  }
  return bytes;
}

// The shape's parts as stored.
Parts StoredParts(TGIS_Shape& _shape) {
  const TGIS_Lock level = _shape.LockLevel();
  if (level < gisLockProjection) _shape.Lock(gisLockProjection);
  Parts parts(static_cast<std::size_t>(_shape.GetNumParts()));
  for (int part = 0; part < _shape.GetNumParts(); ++part)
    for (int pos = 0; pos < _shape.GetPartSize(part); ++pos)
      parts[static_cast<std::size_t>(part)].push_back(_shape.GetPoint3D(part, pos));
  if (level < gisLockProjection) _shape.Lock(level);
  return parts;
}

// Parts in and around Europe (so that every system below converts them), heights and measures
// of their own; the lines and areas hold a part of one point.
Parts SourceParts(TGIS_ShapeType _type) {
  const TGIS_Point3D a{2.5, 48.8, 120.5, 7}, b{-3.7, 40.4, 650, 8}, c{13.4, 52.5, 34, 9},
      d{-9.1, 38.7, 2, 10};
  switch (_type) {
    case gisShapeTypePoint: return {{a}};
    case gisShapeTypeMultiPoint: return {{a, b, c}};
    case gisShapeTypePolygon: return {{d}, {a, b, c, a}};
    default: return {{d}, {a, b, c}};
  }
}

struct Road {
  const char* name;
  // The copy of `_source` into `_target`'s system; `_owned` holds it when the caller owns it.
  std::function<TGIS_Shape*(TGIS_Shape& _source, MemoryLayer& _target,
                            std::unique_ptr<TGIS_Shape>& _owned)>
      copy;
};

const Road kRoads[] = {
    {"CreateCopyCS",
     [](TGIS_Shape& _source, MemoryLayer& _target, std::unique_ptr<TGIS_Shape>& _owned) {
       _owned = _source.CreateCopyCS(_target.CS());
       return _owned.get();
     }},
    {"PrepareExportShape",
     [](TGIS_Shape& _source, MemoryLayer& _target, std::unique_ptr<TGIS_Shape>& _owned) {
       return _source.PrepareExportShape(_target.CS(), GisMakeMaxExtent(), false, true, _owned);
     }},
    {"AddShape",
     [](TGIS_Shape& _source, MemoryLayer& _target, std::unique_ptr<TGIS_Shape>&) {
       return _target.AddShape(&_source, false);
     }},
};

TEST(CopyIntoSystem, EveryRoadConvertsEachStoredPointAloneAndKeepsZAndM) {
  MemoryLayer source;
  source.SetCSByEPSG(4326);
  int cases = 0;
  // ED50's datum shift moves heights too; the UTM zone is off the source's own meridian.
  for (const int code : {23031, 4230, 3857}) {
    MemoryLayer target;
    target.SetCSByEPSG(code);
    for (const TGIS_ShapeType type :
         {gisShapeTypePoint, gisShapeTypeMultiPoint, gisShapeTypeArc, gisShapeTypePolygon})
      for (const TGIS_DimensionType dim :
           {gisDimensionXY, gisDimensionXYZ, gisDimensionXYM, gisDimensionXYZM})
        for (const bool stored : {false, true}) {
          if (stored && (type == gisShapeTypePoint || type == gisShapeTypeMultiPoint)) continue;
          TGIS_Shape* shape = source.CreateShape(type, dim);
          ASSERT_TRUE(shape);
          const Parts given = SourceParts(type);
          if (stored) {
            shape->ImportFromVAR(StoredRecord(dim, given));
          } else {
            shape->Lock(gisLockProjection);
            for (const auto& part : given) {
              shape->AddPart();
              for (const TGIS_Point3D& p : part) shape->AddPoint3D(p);
            }
            shape->Unlock();
          }
          const Parts held = StoredParts(*shape);
          // The record keeps its one-point part as it is.
          if (stored) {
            ASSERT_EQ(held.size(), given.size());
            for (std::size_t part = 0; part < held.size(); ++part)
              ASSERT_EQ(held[part].size(), given[part].size());
          }
          // A line or an area part that holds one point comes back as a built one holds it:
          // that point twice, so that it draws.
          const bool doubles = type == gisShapeTypeArc || type == gisShapeTypePolygon;
          Parts expected;
          for (const auto& part : held) {
            expected.emplace_back();
            for (const TGIS_Point3D& p : part)
              expected.back().push_back(target.CS()->FromCS3D(source.CS(), p));
            if (doubles && part.size() == 1) expected.back().push_back(expected.back()[0]);
          }
          for (const Road& road : kRoads) {
            SCOPED_TRACE(std::string(road.name) + " into " + std::to_string(code) + ", type " +
                         std::to_string(type) + ", dimension " + std::to_string(dim) +
                         (stored ? ", stored" : ", built"));
            std::unique_ptr<TGIS_Shape> owned;
            TGIS_Shape* copy = road.copy(*shape, target, owned);
            ASSERT_TRUE(copy);
            ASSERT_NE(copy, shape);
            EXPECT_EQ(copy->Dimension(), dim);
            const Parts got = StoredParts(*copy);
            ASSERT_EQ(got.size(), expected.size());
            for (std::size_t part = 0; part < got.size(); ++part) {
              ASSERT_EQ(got[part].size(), expected[part].size()) << "part " << part;
              for (std::size_t i = 0; i < got[part].size(); ++i) {
                const TGIS_Point3D& g = got[part][i];
                const TGIS_Point3D& w = expected[part][i];
                EXPECT_EQ(g.X, w.X) << part << "/" << i;
                EXPECT_EQ(g.Y, w.Y) << part << "/" << i;
                if (HasZ(dim)) {
                  EXPECT_EQ(g.Z, w.Z) << part << "/" << i;
                }
                if (HasM(dim)) {
                  EXPECT_EQ(g.M, w.M) << part << "/" << i;
                }
              }
            }
            ++cases;
          }
        }
  }
  EXPECT_EQ(cases, 3 * (4 * 4 + 2 * 4) * 3);
}

// Every member of a complex shape comes over converted, and every face of a multipatch keeps its
// kind, whichever road the copy takes.
TEST(CopyIntoSystem, ComplexShapesGoMemberByMemberAndFacesKeepTheirKind) {
  MemoryLayer source;
  source.SetCSByEPSG(4326);
  source.SetSupportedShapes(TGIS_ShapeSet{gisShapeTypeComplex, gisShapeTypeMultiPatch});
  source.SetSupportedDimensions(TGIS_DimensionSet{gisDimensionXYZM});
  MemoryLayer target;
  target.SetCSByEPSG(23031);
  target.SetSupportedShapes(TGIS_ShapeSet{gisShapeTypeComplex, gisShapeTypeMultiPatch});
  target.SetSupportedDimensions(TGIS_DimensionSet{gisDimensionXYZM});
  const Parts area = SourceParts(gisShapeTypePolygon);
  const TGIS_Point3D spot = SourceParts(gisShapeTypePoint)[0][0];

  auto& complex = dynamic_cast<TGIS_ShapeComplex&>(*source.CreateShape(gisShapeTypeComplex));
  auto point = std::make_unique<TGIS_ShapePoint>(gisDimensionXYZM);
  point->Lock(gisLockInternal);
  point->AddPart();
  point->AddPoint3D(spot);
  point->Unlock();
  complex.AddShape(std::move(point));
  auto polygon = std::make_unique<TGIS_ShapePolygon>(gisDimensionXYZM);
  polygon->Lock(gisLockInternal);
  for (const auto& part : area) {
    polygon->AddPart();
    for (const TGIS_Point3D& p : part) polygon->AddPoint3D(p);
  }
  polygon->Unlock();
  complex.AddShape(std::move(polygon));

  TGIS_Shape* patch = source.CreateShape(gisShapeTypeMultiPatch);
  patch->Lock(gisLockProjection);
  for (const auto& part : area) {
    patch->AddPart();
    for (const TGIS_Point3D& p : part) patch->AddPoint3D(p);
  }
  patch->SetPartType(0, gisPartTypeTriangleFan);
  patch->SetPartType(1, gisPartTypeOuterRing);
  patch->Unlock();

  auto expectConverted = [&](TGIS_Shape& _got, TGIS_Shape& _given) {
    const Parts got = StoredParts(_got);
    const Parts given = StoredParts(_given);
    ASSERT_EQ(got.size(), given.size());
    for (std::size_t part = 0; part < got.size(); ++part) {
      ASSERT_EQ(got[part].size(), given[part].size()) << "part " << part;
      for (std::size_t i = 0; i < got[part].size(); ++i) {
        const TGIS_Point3D w = target.CS()->FromCS3D(source.CS(), given[part][i]);
        const TGIS_Point3D& g = got[part][i];
        EXPECT_EQ(g.X, w.X) << part << "/" << i;
        EXPECT_EQ(g.Y, w.Y) << part << "/" << i;
        EXPECT_EQ(g.Z, w.Z) << part << "/" << i;
        EXPECT_EQ(g.M, w.M) << part << "/" << i;
      }
    }
  };
  for (const Road& road : kRoads) {
    SCOPED_TRACE(road.name);
    std::unique_ptr<TGIS_Shape> owned;
    TGIS_Shape* copy = road.copy(complex, target, owned);
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->ShapeType(), gisShapeTypeComplex);
    const auto& members = static_cast<TGIS_ShapeComplex&>(*copy);
    ASSERT_EQ(members.ShapesCount(), 2);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(members.GetShape(i)->ShapeType(), complex.GetShape(i)->ShapeType());
      expectConverted(*members.GetShape(i), *complex.GetShape(i));
    }

    copy = road.copy(*patch, target, owned);
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->ShapeType(), gisShapeTypeMultiPatch);
    expectConverted(*copy, *patch);
    EXPECT_EQ(copy->GetPartType(0), gisPartTypeTriangleFan);
    EXPECT_EQ(copy->GetPartType(1), gisPartTypeOuterRing);
  }
}

}  // namespace
