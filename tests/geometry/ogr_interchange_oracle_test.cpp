// Geometry texts against OGR, through GDAL's Python bindings in one process a direction
// (ogr_geometry_texts.py). OGR writes random geometries of every kind and dimension (curves,
// empties and nested collections with empty members among them) as well-known text and binary,
// GeoJSON, GML 3 and GML 2, and our readers read every text as OGR reads it back. Our writers
// write those shapes, and random shapes whose collections mix dimensions, in the same forms, and
// OGR reads each as the shape holds it: every form the same geometry, measures aside where the
// form carries none (GeoJSON and GML), a collection in its members' dimension.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/exception.h"
#include "foundation/point.h"
#include "geometry/collection_dimension.h"
#include "geometry/geojson_reader.h"
#include "geometry/gml_reader.h"
#include "geometry/wkb_reader.h"
#include "geometry/wkt_reader.h"
#include "interchange_fixtures.h"
#include "random_interchange_shapes.h"
#include "shapes/shape_complex.h"
#include "tests/support/sweep_seed.h"

namespace {

namespace fs = std::filesystem;
using interchange_test::Part;
using interchange_test::StoredParts;

constexpr int kOgrGeometries = 400;
constexpr int kShapesPerKind = 10;
constexpr int kShownFaults = 10;

// A scratch folder of the test, removed at its end.
struct Scratch {
  fs::path folder = fs::temp_directory_path() / ("corvaxa_ogr_texts_" + std::to_string(::getpid()));
  Scratch() { fs::create_directories(folder); }
  ~Scratch() { fs::remove_all(folder); }
};

// The script's output lines; `skipped` when GDAL's Python bindings are missing.
std::vector<std::string> RunOgr(const std::string& _arguments, const std::string& _input,
                                bool& _skipped) {
  const Scratch scratch;
  const fs::path in = scratch.folder / "in.txt", out = scratch.folder / "out.txt";
  std::ofstream(in) << _input;
  const std::string command = std::string("/usr/bin/python3 '") + CORVAXA_SOURCE_DIR +
                              "/tests/geometry/ogr_geometry_texts.py' " + _arguments + " < '" +
                              in.string() + "' > '" + out.string() + "'";
  const int status = std::system(command.c_str());
  _skipped = WIFEXITED(status) && WEXITSTATUS(status) == 77;
  EXPECT_TRUE(_skipped || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << command;
  std::vector<std::string> lines;
  std::ifstream output(out);
  for (std::string line; std::getline(output, line);) lines.push_back(line);
  return lines;
}

std::vector<std::uint8_t> FromHex(const std::string& _hex) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < _hex.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(_hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

std::string Hex(const std::vector<std::uint8_t>& _bytes) {
  std::string text;
  for (const std::uint8_t b : _bytes) {
    text += "0123456789ABCDEF"[b >> 4];
    text += "0123456789ABCDEF"[b & 15];
  }
  return text;
}

// Our reader of the form; null where it refuses the text.
std::unique_ptr<TGIS_Shape> ReadOurs(const std::string& _form, const std::string& _text) {
  try {
    if (_form == "wkt") return GisCreateShapeFromWKT(_text, nullptr, {}, false, -1, nullptr);
    if (_form == "wkb")
      return GisCreateShapeFromWKB(FromHex(_text), nullptr, {}, false, -1, nullptr);
    if (_form == "json") return GisCreateShapeFromJSON(_text, nullptr, {}, false, -1, nullptr);
    return GisCreateShapeFromGML(_text, nullptr, {}, false, -1, nullptr);
  } catch (const EGIS_Exception&) {
    return nullptr;
  }
}

// What a form carries of a shape: measures (well-known text and binary), and the dimension of
// an empty geometry, which GeoJSON and GML cannot say (an empty member takes its collection's).
struct Carried {
  bool measures = true;
  bool emptyDimensions = true;
  // False for a reader that makes every empty geometry an empty collection (shapely 1.8).
  bool emptyClasses = true;

  TGIS_DimensionType Of(TGIS_DimensionType _dimension) const {
    if (_dimension == gisDimensionUnknown) return gisDimensionXY;
    if (measures) return _dimension;
    return _dimension == gisDimensionXYZM ? gisDimensionXYZ
           : _dimension == gisDimensionXYM ? gisDimensionXY
                                           : _dimension;
  }
};
constexpr Carried kWhole{};

bool HasZ(TGIS_DimensionType _d) { return _d == gisDimensionXYZ || _d == gisDimensionXYZM; }
bool HasM(TGIS_DimensionType _d) { return _d == gisDimensionXYM || _d == gisDimensionXYZM; }

// The parts that hold points: a part without any is no geometry (an empty line read as one
// empty part is the empty line).
std::vector<Part> FilledParts(const TGIS_Shape& _shape) {
  std::vector<Part> parts;
  for (Part& part : StoredParts(_shape))
    if (!part.empty()) parts.push_back(std::move(part));
  return parts;
}

// Whether a shape holds no point, in any member.
bool HoldsNoPoint(const TGIS_Shape& _shape) {
  if (const auto* complex = dynamic_cast<const TGIS_ShapeComplex*>(&_shape)) {
    for (int i = 0; i < complex->ShapesCount(); ++i)
      if (!HoldsNoPoint(*complex->GetShape(i))) return false;
    return true;
  }
  return FilledParts(_shape).empty();
}

// The dimension a collection is to be read in: the least that holds its members' (nested
// collections by their own members); members without a dimension, and where `_filled` those
// without points, have no say. Without members, its own.
TGIS_DimensionType MembersDimension(const TGIS_ShapeComplex& _shape, bool _filled) {
  if (_shape.ShapesCount() == 0) return _shape.Dimension();
  bool z = false, m = false;
  for (int i = 0; i < _shape.ShapesCount(); ++i) {
    const TGIS_Shape& member = *_shape.GetShape(i);
    const auto* nested = dynamic_cast<const TGIS_ShapeComplex*>(&member);
    if (!nested && _filled && FilledParts(member).empty()) continue;
    const TGIS_DimensionType d = nested ? MembersDimension(*nested, _filled) : member.Dimension();
    z = z || HasZ(d);
    m = m || HasM(d);
  }
  return z && m ? gisDimensionXYZM : z ? gisDimensionXYZ : m ? gisDimensionXYM : gisDimensionXY;
}

// Whether OGR's `_theirs` is our `_ours` as a form carries it: the same class and dimension, the
// same parts and coordinates exactly, a ring in either turn, our collection in its members'
// dimension (a nested one in its parent's), each member lifted to it. `_why` says where not.
bool SameShape(const TGIS_Shape& _ours, const TGIS_Shape& _theirs, const Carried& _carried,
               std::string& _why, TGIS_DimensionType _parents = gisDimensionUnknown,
               TGIS_DimensionType _theirParents = gisDimensionUnknown) {
  if (!_carried.emptyClasses && HoldsNoPoint(_ours) && HoldsNoPoint(_theirs)) return true;
  const auto* oursComplex = dynamic_cast<const TGIS_ShapeComplex*>(&_ours);
  const auto* theirsComplex = dynamic_cast<const TGIS_ShapeComplex*>(&_theirs);
  if (oursComplex || theirsComplex) {
    if (!oursComplex || !theirsComplex) return (_why = "one is a collection"), false;
    const TGIS_DimensionType dimension =
        _parents != gisDimensionUnknown
            ? _parents
            : MembersDimension(*oursComplex, !_carried.emptyDimensions);
    // OGR's collection says its own dimension.
    const TGIS_DimensionType theirDimension =
        _theirParents != gisDimensionUnknown ? _theirParents : theirsComplex->Dimension();
    if ((_carried.emptyDimensions || !HoldsNoPoint(_ours)) &&
        _carried.Of(dimension) != kWhole.Of(theirDimension))
      return (_why = "the collections' dimensions differ"), false;
    if (oursComplex->ShapesCount() != theirsComplex->ShapesCount())
      return (_why = "the member counts differ"), false;
    for (int i = 0; i < oursComplex->ShapesCount(); ++i) {
      std::unique_ptr<TGIS_Shape> liftedOurs, liftedTheirs;
      const TGIS_Shape& a =
          geometry::MemberInDimension(*oursComplex->GetShape(i), dimension, liftedOurs);
      const TGIS_Shape& b =
          geometry::MemberInDimension(*theirsComplex->GetShape(i), theirDimension, liftedTheirs);
      if (!SameShape(a, b, _carried, _why, dimension, theirDimension))
        return (_why = "member " + std::to_string(i) + ": " + _why), false;
    }
    return true;
  }
  if (typeid(_ours) != typeid(_theirs)) return (_why = "the classes differ"), false;
  const auto a = FilledParts(_ours), b = FilledParts(_theirs);
  const TGIS_DimensionType dimension = _carried.Of(_ours.Dimension());
  if ((_carried.emptyDimensions || !a.empty()) && dimension != kWhole.Of(_theirs.Dimension()))
    return (_why = "the dimensions differ"), false;
  if (a.size() != b.size()) return (_why = "the part counts differ"), false;
  for (std::size_t part = 0; part < a.size(); ++part) {
    const Part& p = a[part];
    const Part& q = b[part];
    if (p.size() != q.size())
      return (_why = "part " + std::to_string(part) + "'s sizes differ"), false;
    const auto same = [&](const TGIS_Point3D& _u, const TGIS_Point3D& _v) {
      return _u.X == _v.X && _u.Y == _v.Y && (!HasZ(dimension) || _u.Z == _v.Z) &&
             (!HasM(dimension) || _u.M == _v.M);
    };
    bool forward = true, backward = true;
    for (std::size_t i = 0; i < p.size(); ++i) {
      forward = forward && same(p[i], q[i]);
      backward = backward && same(p[i], q[p.size() - 1 - i]);
    }
    if (!forward && !backward)
      return (_why = "part " + std::to_string(part) + "'s points differ"), false;
  }
  return true;
}

double DistanceToPart(const TGIS_Point3D& _p, const Part& _part) {
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i + 1 < _part.size(); ++i)
    best = std::min(best, GisPointToSegmentDistance({_part[i].X, _part[i].Y},
                                                    {_part[i + 1].X, _part[i + 1].Y},
                                                    {_p.X, _p.Y}));
  return _part.size() == 1 ? std::hypot(_p.X - _part[0].X, _p.Y - _part[0].Y) : best;
}

// Whether `_theirs` is `_ours` as the same curves stroked at other densities: the same class and
// parts, each starting and ending at the same place, every point of either within the chord
// error of the coarser stroke (1 - cos(pi/45) of the part's size: 45 segments a turn) of the
// other's line. For GML's Arc and Circle, which are stroked at 45 segments a turn with Z 0.
bool SameStrokes(const TGIS_Shape& _ours, const TGIS_Shape& _theirs, std::string& _why) {
  if (typeid(_ours) != typeid(_theirs)) return (_why = "the classes differ"), false;
  const auto a = FilledParts(_ours), b = FilledParts(_theirs);
  if (a.size() != b.size()) return (_why = "the part counts differ"), false;
  for (std::size_t part = 0; part < a.size(); ++part) {
    TGIS_Extent box = GisMakeEmptyExtent();
    for (const TGIS_Point3D& p : b[part]) box = GisExtentUnion(box, {p.X, p.Y, p.X, p.Y});
    const double size = std::max(box.XMax - box.XMin, box.YMax - box.YMin);
    const double tolerance = (1 - std::cos(std::numbers::pi / 45)) * size;
    // (The ends of a stroked circle are computed from its centre: a few units in the last
    // place from the text's.)
    const auto ends = [&](const TGIS_Point3D& _u, const TGIS_Point3D& _v) {
      return std::hypot(_u.X - _v.X, _u.Y - _v.Y) <=
             1e-12 * (size + std::fabs(_v.X) + std::fabs(_v.Y));
    };
    if (!ends(a[part].front(), b[part].front()) || !ends(a[part].back(), b[part].back()))
      return (_why = "part " + std::to_string(part) + " starts or ends elsewhere"), false;
    for (const TGIS_Point3D& p : a[part])
      if (DistanceToPart(p, b[part]) > tolerance)
        return (_why = "part " + std::to_string(part) + " strays from OGR's curve"), false;
    for (const TGIS_Point3D& p : b[part])
      if (DistanceToPart(p, a[part]) > tolerance)
        return (_why = "part " + std::to_string(part) + " misses some of OGR's curve"), false;
  }
  return true;
}

// Tallies of a direction, by form.
struct Tally {
  std::map<std::string, int> compared, differing, asWritten, stroked, byGeos;
  int shown = 0;
  void Count(const std::string& _form, bool _same, const std::string& _what) {
    ++compared[_form];
    if (_same) return;
    ++differing[_form];
    if (++shown <= kShownFaults) ADD_FAILURE() << _what;
  }
  void Print(const char* _direction) const {
    for (const auto& [form, count] : compared) {
      std::cout << "[ oracle ] " << _direction << " " << form << ": "
                << count - (differing.count(form) ? differing.at(form) : 0) << " of " << count
                << " as OGR reads them";
      if (asWritten.count(form))
        std::cout << " (" << asWritten.at(form)
                  << " that OGR does not read back as it wrote them: as written)";
      if (stroked.count(form))
        std::cout << " (" << stroked.at(form) << " with GML arcs or circles: as curves)";
      if (byGeos.count(form))
        std::cout << " (" << byGeos.at(form)
                  << " with empty members OGR does not read: as GEOS reads them)";
      std::cout << "\n";
    }
  }
  int Differing() const {
    int n = 0;
    for (const auto& entry : differing) n += entry.second;
    return n;
  }
};

std::vector<std::string> Split(const std::string& _line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t tab; (tab = _line.find('\t', start)) != std::string::npos; start = tab + 1)
    fields.push_back(_line.substr(start, tab - start));
  fields.push_back(_line.substr(start));
  return fields;
}

// Random shapes of every class and dimension, and collections whose members differ in
// dimension, empty members among them.
std::vector<std::unique_ptr<TGIS_Shape>> OurShapes(unsigned _seed) {
  interchange_test::RandomShapes random(_seed);
  const TGIS_DimensionType dims[] = {gisDimensionXY, gisDimensionXYZ, gisDimensionXYM,
                                     gisDimensionXYZM};
  std::vector<std::unique_ptr<TGIS_Shape>> shapes;
  for (TGIS_DimensionType dim : dims)
    for (int kind = 0; kind < 5; ++kind)
      for (int n = 0; n < kShapesPerKind; ++n) shapes.push_back(random.Make(kind, dim));
  for (int n = 0; n < 4 * kShapesPerKind; ++n) {
    auto complex = std::make_unique<TGIS_ShapeComplex>(dims[n % 4]);
    for (int i = 0; i < 3; ++i) complex->AddShape(random.Make((n + i) % 4, dims[(n + i * 3) % 4]));
    complex->AddShape(random.Make(n % 4, dims[(n / 4) % 4]));
    auto empty = random.Make((n / 2) % 4, dims[(n / 3) % 4]);
    empty->Reset();
    complex->AddShape(std::move(empty));
    shapes.push_back(std::move(complex));
  }
  return shapes;
}

TEST(OgrInterchange, OurReadersReadWhatOgrWritesAsOgrReadsIt) {
  bool skipped = false;
  const std::vector<std::string> lines =
      RunOgr("write " + std::to_string(SweepSeed()) + " " + std::to_string(kOgrGeometries), "",
             skipped);
  if (skipped) GTEST_SKIP() << "GDAL's Python bindings are missing";
  ASSERT_GT(lines.size(), static_cast<std::size_t>(kOgrGeometries));
  Tally tally;
  int unreadByOgr = 0;
  for (const std::string& line : lines) {
    const std::vector<std::string> fields = Split(line);
    ASSERT_EQ(fields.size(), 4u) << line;
    const std::string &form = fields[0], &text = fields[1], &read = fields[2],
                      &source = fields[3];
    if (read == "*") {
      ++unreadByOgr;
      continue;
    }
    const auto ours = ReadOurs(form, text);
    // GML's arcs and circles are stroked at 45 segments a turn, Z 0, where OGR's curve is read
    // as well-known text strokes it: the same curves, compared as curves.
    const bool strokedApart = text.find("<gml:Circle>") != std::string::npos ||
                              text.find("<gml:Arc>") != std::string::npos;
    std::string why = "we refuse it";
    const auto matches = [&](const std::string& _wkt, const Carried& _carried) {
      const auto expected = ReadOurs("wkt", _wkt);
      if (!expected) return (why = "our reader refuses OGR's text"), false;
      return ours && (strokedApart ? SameStrokes(*ours, *expected, why)
                                   : SameShape(*ours, *expected, _carried, why));
    };
    bool same = matches(read, kWhole);
    // Where OGR does not read back what it wrote (an empty member of a GeoJSON collection
    // dropped), what it wrote is the answer, as far as the text can carry it: GeoJSON and GML
    // say no dimension of an empty geometry.
    const bool whole = form == "wkt" || form == "wkb";
    if (!same && read != source && matches(source, Carried{true, whole})) {
      ++tally.asWritten[form];
      same = true;
    }
    if (strokedApart) ++tally.stroked[form];
    tally.Count(form, same, form + " " + text + "\nOGR: " + read + "\n" + why);
  }
  tally.Print("OGR writes, we read:");
  std::cout << "[ oracle ] " << unreadByOgr << " texts OGR cannot read back itself, left out\n";
  EXPECT_EQ(tally.Differing(), 0);
}

TEST(OgrInterchange, OgrReadsWhatWeWriteAsTheShapesHoldIt) {
  const unsigned seed = SweepSeed();
  bool skipped = false;
  // Random shapes of our own, and shapes read from OGR's random geometries without curves
  // (stroked curves hold numbers of more digits than the 15 every writer writes).
  const std::vector<std::string> drawn =
      RunOgr("write " + std::to_string(seed) + " " + std::to_string(kOgrGeometries), "", skipped);
  if (skipped) GTEST_SKIP() << "GDAL's Python bindings are missing";
  std::vector<std::unique_ptr<TGIS_Shape>> shapes = OurShapes(seed);
  for (const std::string& line : drawn) {
    const std::vector<std::string> fields = Split(line);
    if (fields.size() == 4 && fields[0] == "wkb")
      if (auto shape = ReadOurs("wkb", fields[1])) shapes.push_back(std::move(shape));
  }
  struct Written {
    std::size_t shape;
    std::string form;
    std::string text;
  };
  std::vector<Written> written;
  std::string input;
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    const TGIS_Shape& shape = *shapes[i];
    const std::pair<const char*, std::string> forms[] = {{"wkt", shape.ExportToWKT()},
                                                         {"wkb", Hex(shape.ExportToWKB())},
                                                         {"json", shape.ExportToJSON()},
                                                         {"gml", shape.ExportToGML()}};
    for (const auto& [form, text] : forms) {
      // An empty point has no GeoJSON text of its own, no empty shape a GML one.
      if (text.empty()) continue;
      written.push_back({i, form, text});
      input += std::string(form) + '\t' + text + '\n';
    }
  }
  const std::vector<std::string> read = RunOgr("read", input, skipped);
  ASSERT_EQ(read.size(), written.size());
  Tally tally;
  for (std::size_t n = 0; n < written.size(); ++n) {
    const Written& w = written[n];
    // OGR's reading as binary, which holds every number whole (its text has 15 places).
    const std::vector<std::string> answers = Split(read[n]);
    const auto theirs = answers[0] == "*" ? nullptr : ReadOurs("wkb", answers[0]);
    std::string why = answers[0] == "*" ? "OGR refuses it" : "our reader refuses OGR's binary";
    const bool whole = w.form == "wkt" || w.form == "wkb";
    bool same = theirs && SameShape(*shapes[w.shape], *theirs, Carried{whole, whole}, why);
    // GDAL 3.6 reads no GeoJSON empty point or polygon (it writes the polygon so itself): GEOS
    // is the second peer there, which reads every empty geometry as an empty collection.
    if (!same && answers.size() == 3 && answers[2] != "*") {
      const auto geos = ReadOurs("wkb", answers[2]);
      std::string geosWhy;
      if (geos && SameShape(*shapes[w.shape], *geos, Carried{false, false, false}, geosWhy)) {
        ++tally.byGeos[w.form];
        same = true;
      } else {
        why += "; GEOS: " + (geos ? geosWhy : std::string("our reader refuses GEOS's binary"));
      }
    }
    tally.Count(w.form, same,
                w.form + " " + w.text + "\nOGR: " + read[n] + "\nours: " +
                    shapes[w.shape]->ExportToWKT() + "\n" + why);
  }
  tally.Print("we write, OGR reads:");
  EXPECT_EQ(tally.Differing(), 0);
}

}  // namespace
