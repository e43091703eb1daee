#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "formats/vector/dwg/dwg_object.h"

// The entities made of vertices and faces: light-weight polylines with their bulge arcs, the
// older polylines whose vertices are entities of their own, polyface and polygon meshes, solids
// and 3D faces. A vertex never builds a shape of its own: its polyline collects it.

class TDWG_LwPLine : public TDWG_Object {
 public:
  TDWG_LwPLine() : TDWG_Object(DWG_SUPERTYPE_ENTITY) {}
  void ReadObject() override;
  void BuildShape() override;

  std::uint32_t flag = 0;
  double constWidth = 0;
  double elevation = 0;
  double thickness = 0;
  TDWG_3D normal;
  std::uint32_t numPoints = 0;
  std::vector<TDWG_2D> vertices;
  std::uint32_t numBulges = 0;
  std::vector<double> bulges;
  std::uint32_t numWidth = 0;
  std::vector<std::pair<double, double>> widths;
};

// A vertex of a 2D polyline.
class TDWG_Vertex2D : public TDWG_Object {
 public:
  TDWG_Vertex2D() : TDWG_Object(DWG_SUPERTYPE_ENTITY) {}
  void ReadObject() override;

  std::int8_t flags = 0;
  TDWG_3D point;
  double initWidth = 0;
  double endWidth = 0;
  double bulge = 0;
  double tangentDir = 0;
};

// A vertex of a 3D polyline (type 11), of a polygon mesh (12) or of a polyface mesh (13).
class TDWG_Vertex3D : public TDWG_Object {
 public:
  TDWG_Vertex3D() : TDWG_Object(DWG_SUPERTYPE_ENTITY) {}
  void ReadObject() override;

  std::int8_t flags = 0;
  TDWG_3D point;
};
using TDWG_VertexMesh = TDWG_Vertex3D;
using TDWG_VertexPFace = TDWG_Vertex3D;

// A face of a polyface mesh: four 1-based vertex numbers; a negative one hides the edge that
// starts at that vertex, 0 ends the face.
class TDWG_VertexPFaceFace : public TDWG_Object {
 public:
  TDWG_VertexPFaceFace() : TDWG_Object(DWG_SUPERTYPE_ENTITY) {}
  void ReadObject() override;

  std::uint32_t vertind[4] = {0, 0, 0, 0};
};

// What the polylines with vertex entities share: the references to their vertices and the
// gathering of the vertex objects, listed (2004) or walked in the object map (R13 to 2000).
class TDWG_PolylineVertices : public TDWG_Object {
 public:
  TDWG_PolylineVertices() : TDWG_Object(DWG_SUPERTYPE_ENTITY) {}

  std::uint32_t owned_obj_count = 0;
  TDWG_ObjectRef* firstVertexHandle = nullptr;
  TDWG_ObjectRef* lastVertexHandle = nullptr;
  std::vector<TDWG_ObjectRef*> vertex;
  TDWG_ObjectRef* seqendHandle = nullptr;

 protected:
  // 2004: the count of owned objects.
  void ReadOwnedCount();
  // After the common handles: the vertex references and the SEQEND.
  void ReadVertexHandles();
  // The vertex objects of type _type in order. 2004: the referenced objects that resolve to
  // that type. Earlier releases: the objects from the first vertex on, up to the first whose
  // handle is above the last vertex's or the polyline's SEQEND, which bounds the walk in a
  // damaged map.
  std::vector<TDWG_Object*> Gather(std::uint16_t _type) const;
};

class TDWG_Polyline2D : public TDWG_PolylineVertices {
 public:
  void ReadObject() override;
  void BuildShape() override;

  std::uint32_t flags = 0;
  std::uint32_t curveType = 0;
  double initWidth = 0;
  double endWidth = 0;
  double thickness = 0;
  double elevation = 0;
  TDWG_3D extrusion;
};

class TDWG_Polyline3D : public TDWG_PolylineVertices {
 public:
  void ReadObject() override;
  void BuildShape() override;

  std::int8_t splineFlags = 0;
  std::int8_t closedFlags = 0;
};

class TDWG_PolylinePFace : public TDWG_PolylineVertices {
 public:
  void ReadObject() override;
  void BuildShape() override;

  std::uint32_t numverts = 0;
  std::uint32_t numfaces = 0;
};

class TDWG_PolylineMesh : public TDWG_PolylineVertices {
 public:
  void ReadObject() override;
  void BuildShape() override;

  std::uint32_t flags = 0;
  std::uint32_t curve_type = 0;
  std::uint32_t m_vert_count = 0;
  std::uint32_t n_vert_count = 0;
  std::uint32_t m_density = 0;
  std::uint32_t n_density = 0;
};

// A filled quadrilateral (a triangle when two corners coincide).
class TDWG_Solid : public TDWG_Object {
 public:
  TDWG_Solid() : TDWG_Object(DWG_SUPERTYPE_ENTITY) {}
  void ReadObject() override;
  void BuildShape() override;

  double elevation = 0;
  TDWG_2D corner1;
  TDWG_2D corner2;
  TDWG_2D corner3;
  TDWG_2D corner4;
  double thickness = 0;
  TDWG_3D extrusion;
};

// A face of three or four corners, drawn as its visible edges without fill.
class TDWG_3DFace : public TDWG_Object {
 public:
  TDWG_3DFace() : TDWG_Object(DWG_SUPERTYPE_ENTITY) {}
  void ReadObject() override;
  void BuildShape() override;

  std::uint8_t hasNoFlag = 0;
  std::uint8_t ZFlag = 0;
  TDWG_3D corner1;
  TDWG_3D corner2;
  TDWG_3D corner3;
  TDWG_3D corner4;
  std::uint32_t invisFlag = 0;
};
