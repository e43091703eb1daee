// The SQL text routines on arbitrary text: date macros expand or abort, names are renamed.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/conversion_error.h"
#include "foundation/silent_abort.h"
#include "foundation/sql_date_macros.h"
#include "foundation/sql_identifiers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view sql(reinterpret_cast<const char*>(data), size);
  try {
    GisExpandSqlDateMacros(sql, {"$date=#MM/dd/yyyy#"});
  } catch (const EAbort&) {
  } catch (const EConvertError&) {
  }
  GisSqlRenameIdentifier(sql, "a", "b");
  GisSqlReferencesAny(sql, "a\nroad");
  return 0;
}
