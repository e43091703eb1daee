#pragma once

#include "formats/vector/cad_matrix.h"
#include "formats/vector/dwg/dwg_types.h"
#include "foundation/point.h"

// Row-major 4 x 4; points are row vectors (x, y, z, 1) times the matrix, row 3 is the translation.
using TDWG_Matrix = cad::Matrix;

// Where a copy of a block goes: scale, then the move to the copy's cell of an array insert (in the
// unrotated axes), then rotation (counter-clockwise, radians), then the move to the insertion
// point, then the placing entity's own axes (its extrusion).
struct TDWG_BlockPlacement {
  TDWG_3D extrusion{0, 0, 1};
  TDWG_3D scale{1, 1, 1};
  double rotation = 0;
  TDWG_3D insertion;
  TDWG_3D cellOffset;
};

// Takes an entity's points from its object coordinate system, through the chain of inserts it is
// drawn in, to drawing coordinates.
//
// The insert expansion keeps this order: saved := GetTransformInsert; PrepareMatrixInsert;
// TransformInsert(block base point, saved); build the block's entities (each calls PrepareMatrix
// and TransformPtg; a nested insert repeats the steps); SetTransformInsert(saved), also when the
// building fails.
class TDWG_Transformation {
 public:
  TDWG_Transformation();

  // The entity matrix for an entity with this extrusion, inside the current inserts.
  void PrepareMatrix(const TDWG_3D& _extrusion);
  // The matrix of one copy of a block.
  void PrepareMatrixInsert(const TDWG_BlockPlacement& _placement);
  // Completes the insert matrix with the block's base point and the enclosing chain.
  void TransformInsert(const TDWG_3D& _basePtg, const TDWG_Matrix& _oldTransform);

  TGIS_Point3D TransformPtg(const TDWG_2D& _ptg) const;
  TGIS_Point3D TransformPtg(const TDWG_3D& _ptg) const;
  // M is the fourth column's result (1 for every matrix built here); w is ignored.
  TGIS_Point3D TransformPtg(const TDWG_4D& _ptg) const;

  TDWG_Matrix GetTransformInsert() const { return arTransformInsert; }
  void SetTransformInsert(const TDWG_Matrix& _old);

  TDWG_Matrix arTransform;
  TDWG_Matrix arTransformInsert;
  int inInsert = 0;
};
