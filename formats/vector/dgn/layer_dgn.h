#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/vector/dgn/dgn_attributes.h"
#include "formats/vector/dgn/dgn_element_v7.h"
#include "formats/vector/dgn/dgn_group_framing.h"
#include "formats/vector/dgn/dgn_symbology.h"
#include "formats/vector/read_warnings.h"
#include "foundation/point.h"
#include "vector/layer_vector.h"

class TGIS_BufferedFileStream;
class TGIS_Shape;
class TGIS_ShapeArc;
class TGIS_ShapePoint;
class TGIS_ShapePolygon;
namespace dgn {
class ReaderV8;
}

// The read-only vector layer of a design file (".dgn"). A version 7 design (2D or 3D, or a cell
// library) is decoded from the file on every cursor pass, one element per step, into shapes
// that each cursor reuses; nothing of the file stays in memory. A version 8 design (a compound
// file) is read whole during set-up into in-memory shapes, numbered 1, 2, 3 ... in the order of
// its elements, which the vector layer's own cursors serve. Every shape carries the fields
// DGN_LEVEL, DGN_LABEL, DGN_LABEL_ANGLE, DGN_COLOR, DGN_STYLE, DGN_WEIGHT and, per attribute
// linkage, DGN_ENT_nn and DGN_LNK_nn, and styles of its own from the element's symbology.
// A damaged element ends a version 7 pass (where the next element starts is then unknown) and
// leaves a read warning, as does a version 8 design cut at its shape cap. A stream given to the
// layer (Stream) is read instead of the file at the path, from its start; a version 7 design
// keeps reading it on every pass.
class TGIS_LayerDGN : public TGIS_LayerVector, public TGIS_ReadWarnings {
 public:
  TGIS_LayerDGN();
  ~TGIS_LayerDGN() override;

  // Opens the file and adds the fields. A file that is neither a version 7 design nor a sound
  // compound file raises "0034 File "%s" has wrong format or was corrupted"; a version 8 design
  // without one of its storages or streams raises "0091 File "%s" has no entry: " and its name.
  void SetUp() override;
  // Without in-memory shapes, the union of the graphic elements' range blocks.
  void RecalcExtent() override;
  std::string GetPathRTree() const override;

  // The elements in file order (a complex chain or shape after its components, as one shape),
  // then the shapes added in memory. Each cursor keeps its own reading state, so cursors and
  // GetShape may interleave freely.
  std::int32_t CursorOpen() override;
  void CursorClose(std::int32_t _cursor) override;
  void CursorFirst(std::int32_t _cursor, bool _viewerCS, const TGIS_Extent& _extent,
                   const std::string& _query, TGIS_Shape* _shape, const std::string& _de9im,
                   bool _skipDeleted) override;
  void CursorNext(std::int32_t _cursor) override;
  bool CursorEof(std::int32_t _cursor) override;
  TGIS_Shape* CursorShape(std::int32_t _cursor) override;

  using TGIS_LayerVector::GetShape;
  // Reads from the bookmark at or below the uid (one per 512 uids) rather than from the start;
  // the cursor is left standing on the shape.
  TGIS_Shape* GetShape(std::int32_t _uid, std::int32_t _cursor) override;
  // The uid of the last shape, found by one pass and kept until the next set-up.
  std::int32_t GetLastUid() override;
  int GetNewUid() override;

  // Elements whose class (0..15 in the display header) is outside the filter set are skipped
  // while the filter is in use; the set starts with the classes 0 to 6.
  bool UseClassFilter() const { return useClassFilter; }
  void SetUseClassFilter(bool _value) { useClassFilter = _value; }
  void SetClassFilter(bool _use, std::uint8_t _value) { classFilter.set(_value, _use); }

  // The working units' names from the design file header, known once a pass has read it.
  const std::string& MasterUnits() const { return masterUnits; }
  const std::string& SubUnits() const { return subUnits; }
  bool Is3D() const { return dgn3d; }
  bool IsCellFile() const { return isCellFile; }
  const dgn::ColorTable& ColorTable() const { return colorTable; }

 private:
  friend class dgn::ReaderV8;

  // What one pass over the design has read so far; each cursor has its own.
  struct PassV7 {
    std::int64_t FilePos = 0;
    std::int32_t ReadUid = 0;
    bool FileEof = false;
    // A cell header places a text that follows it directly at the cell's origin; a text read
    // again from a bookmark restarts at its cell header.
    bool CellActive = false;
    TGIS_Point3D CellOrigin{};
    std::int64_t CellBookmarkPos = 0;
    std::int32_t CellBookmarkUid = 0;
    // A complex chain (type 12) or shape (14) collects its components' points in an assembly
    // shape that is handed out after the component completing it.
    bool ComplexFound = false;
    std::int32_t ComplexCount = 0;
    int ComplexType = 0;
    bool ComplexUsed = false;
    int HeaderLevel = 0;
    std::vector<dgn::Linkage> HeaderLinkages;
    dgn::DisplayHeader Display;
    dgn::ElementLinkages Linkages;
    // Only a pass from the design's start knows which cells and complex elements hold the
    // elements it meets, and checks how they frame them.
    bool Framed = false;
    dgn::GroupFraming Framing;
  };

  // A cursor's reading state and the shapes it reuses for every element; present while the
  // cursor is open.
  struct CursorDgn {
    TGIS_Shape* CurrShape = nullptr;
    std::unique_ptr<TGIS_ShapePoint> Point;
    std::unique_ptr<TGIS_ShapeArc> Arc;
    std::unique_ptr<TGIS_ShapePolygon> Polygon;
    std::unique_ptr<TGIS_ShapePolygon> ComplexShape;
    std::unique_ptr<TGIS_ShapeArc> ComplexChain;
    PassV7 Pass;
  };

  enum class Look { Line, Point, Area };

  CursorDgn& cursorEntry(std::int32_t _cursor);
  // Reads the version 7 element at the position into `_element`; a damaged one is reported once
  // per set-up, however many passes meet it.
  dgn::ReadV7 readElementAt(std::int64_t _pos, dgn::ElementV7& _element);
  // A read warning about the element at the position, once per set-up.
  void warnElement(std::int64_t _pos, int _type, const std::string& _fault);
  void warnOnce(std::string _warning);
  void restartPass(CursorDgn& _entry, std::int64_t _pos, std::int32_t _uid);
  // Reads and decodes the cursor's next element; true when it gave the cursor a shape.
  bool readElement(CursorDgn& _entry);
  // The element-type decoders of readElement.
  void decodeDesignHeader(dgn::ElementBody& _body, bool _originZ);
  void decodeCellHeader(CursorDgn& _entry, std::int64_t _pos, std::int32_t _uid);
  void decodeComplexHeader(CursorDgn& _entry, std::int64_t _pos, std::int32_t _uid, int _type);
  // Lines, line strings and curves on level 0 yield nothing of their own, but as members of a
  // complex element they still bring their points to its assembly.
  bool decodeLine(CursorDgn& _entry, std::int64_t _pos, std::int32_t _uid, bool _onLevel);
  bool decodePointList(CursorDgn& _entry, std::int64_t _pos, std::int32_t _uid, int _type,
                       bool _onLevel);
  void addComponentPoints(CursorDgn& _entry, const std::vector<TGIS_Point3D>& _points);
  bool decodeEllipse(CursorDgn& _entry, std::int64_t _pos, std::int32_t _uid, bool _arc);
  bool decodeText(CursorDgn& _entry, std::int64_t _pos, std::int32_t _uid);
  bool decodeBSpline(CursorDgn& _entry, std::int64_t _pos, std::int32_t _uid);
  // Reports the current element when its attribute index does not point past its geometry.
  void checkGeometryEnd(std::int64_t _pos);
  // Reads the display header and linkages of the current element and adds the linkage fields
  // the layer lacks.
  void readAttributes(CursorDgn& _entry);
  // Adds the DGN_ENT_nn and DGN_LNK_nn fields the layer lacks for that many linkages.
  void addLinkageFields(std::size_t _count);
  bool classAdmitted(const CursorDgn& _entry) const;
  // Counts the uid (keeping a bookmark every 512 uids) and re-creates the working shape empty,
  // styled for its kind and ready for points.
  void prepareShape(CursorDgn& _entry, TGIS_Shape& _shape, Look _look, std::int64_t _pos,
                    std::int32_t _uid, bool _current);
  // Adds a point to the shape and, for a component of a complex element, to its assembly.
  void addPoint(CursorDgn& _entry, TGIS_Shape& _shape, const TGIS_Point3D& _point, bool _component);
  // Ends a shape of an element: a complex component counts down and closes its assembly.
  void finishShape(CursorDgn& _entry, TGIS_Shape& _shape, bool _component);
  // The element's fields on the shape just made and the completion of a complex element.
  void elementTail(CursorDgn& _entry);
  TGIS_Shape* complexAssembly(CursorDgn& _entry) const;
  dgn::LookContext lookContext() const;
  dgn::ElementLook elementLook(const PassV7& _pass) const;
  // A stored point: (value - origin) * scale per axis; Z is read only from a 3D design.
  TGIS_Point3D readPoint(dgn::ElementBody& _body) const;

  // The version 7 design being read: the file opened at the path (owned) or the layer's stream.
  std::unique_ptr<TGIS_BufferedFileStream> ownedFile;
  TGIS_Stream* dgnFile = nullptr;
  dgn::ElementV7 element;
  // Where the element being decoded starts in the file.
  std::int64_t elementPos = 0;
  // Some element of this set-up ran past the end of the file.
  bool ranPastEnd = false;
  bool dgn3d = false;
  bool isCellFile = false;
  TGIS_Point3D globalOrigin{};
  double dgnScale = 1;
  std::int32_t subunitsPerMaster = 0;
  std::int32_t uorPerSubunit = 0;
  std::string masterUnits;
  std::string subUnits;
  bool useClassFilter = false;
  std::bitset<256> classFilter;
  dgn::ColorTable colorTable{};
  std::int32_t attrCount = 0;
  std::int32_t lastUid = -1;
  // File position and uid counter before the element that carries uid 512 * i, for every i met
  // so far; a design gives the same entries on every pass, so all cursors share them.
  std::vector<std::int64_t> bookmarkPos{0};
  std::vector<std::int32_t> bookmarkUid{0};
  // Held by pointer: a paint started while a pass asks for interruption may open cursors.
  std::vector<std::unique_ptr<CursorDgn>> cursorDgn;
};
