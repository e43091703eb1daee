/*
 * Reads a class entry value by value in stored order, so that the cursor ends where the next entry
 * begins.
 */
#include "formats/vector/dwg/dwg_classes.h"

TDWG_Classes DwgReadClassEntry(TDWG_Bits& _bits) {
  TDWG_Classes entry;
  entry.classNum = _bits.ReadBS();
  entry.version = _bits.ReadBS();
  entry.appName = _bits.ReadTV();
  entry.cppClassName = _bits.ReadTV();
  entry.dxfClassName = _bits.ReadTV();
  entry.isdummy = _bits.ReadB();
  entry.itemClassId = _bits.ReadBS();
  if (_bits.IsVersionAtLeast(kDwg2004)) {
    // These reads only move the cursor past the numbers.
    _bits.ReadBL();  // instance count
    _bits.ReadBS();  // release of the class
    _bits.ReadBS();  // maintenance release
    _bits.ReadBL();
    _bits.ReadBL();
  }
  return entry;
}
