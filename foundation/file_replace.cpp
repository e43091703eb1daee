/*
 * Streams a memory buffer into an AtomicFileSave; an exception before Commit leaves the destructor
 * to delete the temporary file.
 */
#include "foundation/file_replace.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "foundation/exception.h"
#include "foundation/file_save.h"
#include "foundation/file_stream.h"
#include "foundation/stream.h"

namespace foundation {

void ReplaceFileContents(const std::string& _path, std::string_view _data, FileBackup _backup) {
  AtomicFileSave save(_path, _backup);
  {
    const std::unique_ptr<TGIS_FileStream> file = save.TakeFile();
    while (!_data.empty()) {
      // WriteBuffer takes a 32-bit count, so longer data goes in pieces of at most INT_MAX bytes.
      const auto count = static_cast<int32_t>(std::min<size_t>(_data.size(), INT_MAX));
      file->WriteBuffer(_data.data(), count);
      _data.remove_prefix(static_cast<size_t>(count));
    }
  }
  save.Commit();
}

}  // namespace foundation
