#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/vector/cad_matrix.h"
#include "formats/vector/cad_sub_layers.h"
#include "formats/vector/dxf/dxf_name_list.h"
#include "formats/vector/read_warnings.h"
#include "foundation/point.h"
#include "vector/layer_vector.h"

class TGIS_BufferedFileStream;
class TGIS_Shape;
class TGIS_SubLayerVector;

class TGIS_Variant;

namespace dxf {
class GroupReader;
}

// The vector layer of a drawing-exchange file (".dxf"), ASCII or binary. The whole file is read
// during set-up into in-memory shapes (points, arcs, polygons with the DXF_* fields and their own
// colour, line style and weight), blocks are placed at their inserts, and every shape points to
// the sub-layer of its drawing layer; nothing of the file is kept afterwards. A stream given to
// the layer (Stream) is read instead of the file at the path, from its start. A file that cannot
// be read raises "0090 File structure error in file "%s" as line %d" with the lines read so far.
// Entities whose numbers are not usable (not finite, or overflowing their geometry) are left out
// and block copies stop at the expansion's limits; both are told in the read warnings.
class TGIS_LayerDXF : public TGIS_LayerVector, public TGIS_ReadWarnings {
 public:
  TGIS_LayerDXF();
  ~TGIS_LayerDXF() override;

  void SetUp() override;

  // ---- Writing (ASCII DXF) -------------------------------------------------------------------
  // Writes the shapes of _layer that lie in _extent, match _scope and are of _type (any when
  // unknown) as POINT, TEXT and POLYLINE entities into this layer's file, with the other field
  // values as extended data, then opens the written file. The file is saved atomically: the old
  // one is kept under its "~" backup name, and an error or an abort through the busy handler
  // leaves it as it was. Raises "0086 ..." when the file, its backup or its temporary companion
  // cannot be written.
  void ImportLayer(TGIS_LayerVector* _layer, const TGIS_Extent& _extent, TGIS_ShapeType _type,
                   const std::string& _scope, bool _truncated) override;
  // Writes a new drawing without entities; "0033 File ... already exist" when the path exists.
  using TGIS_LayerVector::Build;
  void Build(const std::string& _path, const TGIS_Extent& _extent, TGIS_ShapeType _type,
             TGIS_DimensionType _dim) override;
  // The vector layer's saving, then ImportLayer of the layer itself when it must be saved.
  void SaveData() override;

  // The drawing layers of the file: name -> 1 visible, 0 frozen or switched off.
  const dxf::NameList& Layers() const { return FLayers; }
  // Clip the layer to the header's extent ($EXTMIN, $EXTMAX); on by default.
  bool ForceExtent() const { return FForceExtent; }
  void SetForceExtent(bool _value) { FForceExtent = _value; }
  // The user's visibility of drawing layers, which may be set before the layer is opened.
  bool GetLayerVisibility(const std::string& _name);
  void SetLayerVisibility(const std::string& _name, bool _visible);

  // The most entities block expansions of one file may place; 0 (the default) takes the cap
  // for the file's size (cad::BlockExpansion::PlacementCapFor). Inserts beyond it place
  // nothing, reading goes on, and a read warning tells of it.
  std::int64_t ExpansionBudget() const { return expansionBudget; }
  void SetExpansionBudget(std::int64_t _value) { expansionBudget = _value; }
  // The most groups block expansions may read again from a file of that size, so that many
  // inserts of large (or empty) blocks end in a time that grows with the file, not with the
  // product of its nesting.
  static std::int64_t ExpansionGroupBudgetFor(std::int64_t _fileBytes);
  static constexpr std::int64_t kMinExpansionGroups = 1000000;
  static constexpr std::int64_t kExpansionGroupsPerByte = 16;

 private:
  // What exists only while the file is read.
  struct Reading;
  struct Collected;

  // Drops the shapes, fields and sub-layers read and reads the file again.
  void reopenFile();

  // ---- Frame -------------------------------------------------------------------------------
  void readFile();
  // The file's age and the information text with the release read.
  void describeFile();
  void readGroup();
  bool isGroup(int _code, const char* _value) const;
  void readAcadVersion();
  void readDrawingCodePage();
  void readExtent(bool _max);
  // Dispatches the current group when it starts an entity read here (inside a block ATTRIB and
  // ATTDEF are not read: an insert shows its own attributes, not its block's definitions); false
  // for any other group.
  bool dispatchEntity(bool _inBlock);
  void finishExtent();
  // Tells what the reading left out.
  void addReadWarnings();
  // Counts one more piece of damage of that kind for the read warnings ("N " and the text).
  void noteDamage(const std::string& _text);

  // ---- Layers, line types and symbology ----------------------------------------------------
  void readTables();
  void readLayerTable();
  void readLineType();
  bool isLayerVisible(const std::string& _name);
  void createSubLayers();
  TGIS_SubLayerVector* createSubLayer(const std::string& _name);
  TGIS_SubLayerVector* findSubLayer(const std::string& _name);
  // Adds the fields below that the layer lacks and keeps the number of each.
  void addDxfFields();
  // The fields every shape of a drawing may have, in the order addDxfFields declares them.
  enum class DxfField { Handle, Type, Layer, Elevation, Label, LabelAngle, Color, Weight, LabelHeight };
  static constexpr std::size_t kDxfFieldCount = 9;
  // Sets a value of the shape being built, found by number: a drawing sets millions.
  void setField(DxfField _field, const TGIS_Variant& _value);
  void applyColor(const std::string& _layer, int _number);
  void applyLineStyle(const std::string& _name);
  void applyLineWeight(const std::string& _name);
  int colorNumber(const std::string& _layer, int _number) const;
  int lineWeight(const std::string& _name) const;
  // The style of the shape being built is kept as steps (a tag, a name and a number) that hold
  // everything its values depend on; endShape gives the shape the section an equal sequence of
  // steps made before for its shape type, or writes the steps out (applyStyleStep) into a new one.
  void styleStep(char _tag, std::string_view _name = {}, double _value = 0);
  void applyStyleStep(char _tag, const std::string& _name, double _value);
  void shareStyle();

  // ---- Entities ----------------------------------------------------------------------------
  // The first group after the entity name; false when it names a hidden layer (skip the entity).
  bool enterEntity();
  TGIS_Shape* startShape(TGIS_ShapeType _type, const std::string& _dxfType);
  // Handles the groups every entity shares (handle, layer, colour, line type, weight, extrusion)
  // on the shape being built; false for any other group.
  bool commonGroup(bool _lineStyle, bool _lineWeight, bool _extrusion);
  void endShape();
  // The entity's object system; its points lie `_elevation` above the system's XY plane.
  void setObjectTransform(const TGIS_Point3D& _extrusion, double _elevation = 0);
  void addPoints(const std::vector<TGIS_Point3D>& _points);
  void addTransformed(const TGIS_Point3D& _p);
  // Appends a point to the shape being built; one that is not usable marks the entity, which
  // endShape then leaves out.
  void addPoint(const TGIS_Point3D& _p);
  void dropShape();
  // Removes the shape being built without counting it: the entity draws nothing.
  void discardShape();
  void setElevation(double _z);

  void readPoint();
  void readLine();
  void readMLine();
  void readMultileader();
  void readSolid(bool _face);
  void readArc();
  void readCircle();
  void readEllipse();
  void readSpline();
  // TEXT, MTEXT, ATTRIB and ATTDEF: a point labelled with the text, the attribute's value or the
  // definition's tag.
  void readText(std::string _entity);
  void readXData();

  // ---- Polylines, meshes, polygons, hatches --------------------------------------------------
  // Collects the groups such entities share; false for any other group.
  bool collectGroup(Collected& _c);
  void createCollectedShape(const Collected& _c, TGIS_ShapeType _type, const std::string& _dxfType,
                            double _elevation);
  void addPolylineVertices(const std::vector<TGIS_Point3D>& _vertices, bool _closed);
  void readPolyline();
  void readVertex(double _elevation);
  void readLWPolyline();
  void readMPolygon();
  void readHatch();

  // ---- Blocks ------------------------------------------------------------------------------
  void indexBlock();
  // What places a block: an insert, or a dimension drawn by its block.
  enum class BlockReference { Insert, Dimension };
  void readInsert(BlockReference _reference);
  void expandBlock(std::int64_t _position);

  dxf::NameList FLayers;
  dxf::NameList FVisibleLayers;
  bool FForceExtent = true;
  std::int64_t expansionBudget = 0;
  bool lfound = false;
  std::string iCadVersion;
  std::array<int, kDxfFieldCount> dxfFields{};
  std::unique_ptr<Reading> reading;
  TGIS_Shape* currShape = nullptr;
  cad::SubLayers subLayers{*this, "DXF_LAYER"};
};
