/*
 * Keeps the process-wide list of raster writer classes and picks one for a path and kind. A lookup
 * compares extensions first, then asks the classes without an extension in list order. The mutex
 * guards the list alone: Accepts and the writer factories are called on copies after it is
 * released, so a callback may itself register a class without a deadlock.
 */
#include "viewer/raster_writers.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "foundation/exception.h"
#include "foundation/paths.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "foundation/text_utils.h"

namespace viewer {

namespace {

// The process-wide list of writer classes; writers are made outside the lock.
struct Registry {
  std::mutex mutex;
  std::vector<RasterWriterClass> classes;
};

Registry& TheRegistry() {
  // Built on first use, so registering works even during the static initialisation of another
  // source file.
  static Registry registry;
  return registry;
}

}  // namespace

void RegisterRasterWriter(RasterWriterClass _class) {
  Registry& registry = TheRegistry();
  const std::lock_guard<std::mutex> lock(registry.mutex);
  const auto same = std::find_if(registry.classes.begin(), registry.classes.end(), [&](auto& _c) {
    return _c.Kind == _class.Kind && foundation::SameTextAscii(_c.Extension, _class.Extension);
  });
  if (same != registry.classes.end())
    *same = std::move(_class);
  else
    registry.classes.push_back(std::move(_class));
}

RasterWriterClass RasterWriterFor(const std::string& _path, RasterWriterKind _kind) {
  const std::string extension = GisExtractExt(_path);
  std::vector<RasterWriterClass> classes;
  {
    Registry& registry = TheRegistry();
    const std::lock_guard<std::mutex> lock(registry.mutex);
    // A path without an extension skips this match; otherwise it would equal a class with an empty
    // one before Accepts was asked.
    for (const RasterWriterClass& c : registry.classes)
      if (c.Kind == _kind && !extension.empty() && foundation::SameTextAscii(c.Extension, extension)) return c;
    classes = registry.classes;
  }
  // Asked outside the lock: a class may take its time (load a library) to answer.
  for (const RasterWriterClass& c : classes)
    if (c.Kind == _kind && c.Extension.empty() && c.Accepts && c.Accepts(_path)) return c;
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEEXTENSION), GisPathForMessage(_path), 0);
}

std::vector<std::unique_ptr<TGIS_PixelCapabilities>> RasterWriterCapabilities(
    const std::string& _path, RasterWriterKind _kind) {
  const std::unique_ptr<RasterWriter> writer = RasterWriterFor(_path, _kind).MakeListing();
  std::vector<std::unique_ptr<TGIS_PixelCapabilities>> copies;
  // The originals belong to the listing writer, which is freed on return.
  for (const auto& capability : writer->Capabilities()) copies.push_back(capability->CreateCopy());
  return copies;
}

}  // namespace viewer
