#pragma once

// The nine-intersection matrix of two shapes, as the shapes' Relate answers it cell by cell.

#include <string>

class TGIS_Shape;

namespace geomop {

// Cells II IB IE BI BB BE EI EB EE, each "F" or the dimension of the intersection. Relate is
// asked whether each cell is met ("T" against "F") and which digit it answers to. A met cell
// that answers to no digit is one where an open area meets a part of the other shape, so its
// dimension is that of the smaller of the two parts. Refusal when Relate takes neither "T" nor
// "F" for a cell (a kind of shape the relations do not cover).
std::string RelateMatrix(const TGIS_Shape& _a, const TGIS_Shape& _b);

}  // namespace geomop
