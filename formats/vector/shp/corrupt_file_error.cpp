/*
 * Throws EGIS_Exception with the bad-format text and the path, so control never returns to the
 * caller.
 */
#include "formats/vector/shp/corrupt_file_error.h"

#include "foundation/exception.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"

namespace shp {

void RaiseCorruptFile(const std::string& _path) {
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_LAYERBADFORMAT), _path, 0);
}

}  // namespace shp
