#pragma once

// The nine-intersection matrix of two shapes, as the engine's Relate answers it.

#include <string>

class TGIS_Shape;

namespace geomop {

// Cells II IB IE BI BB BE EI EB EE, each "F" or the dimension of the intersection: whether each
// cell is met and which digits it answers to, from one run of the engine (or, for an operand
// without length or area, from Relate asked cell by cell, "T" against "F"). A met cell
// that answers to no digit is one where an open area meets a part of the other shape, so its
// dimension is that of the smaller of the two parts. Refusal when Relate takes neither "T" nor
// "F" for a cell (a kind of shape the relations do not cover).
std::string RelateMatrix(TGIS_Shape& _a, TGIS_Shape& _b);

}  // namespace geomop
