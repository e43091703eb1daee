/*
 * Lifts 2D points to 3D for transforms that have just the 3D forms, and keeps one process-wide
 * reader of rectification files, with a mutex guarding both its installation and its use.
 */
#include "viewer/layers/layer_transform.h"

#include <mutex>
#include <utility>

namespace {

std::mutex& ReaderMutex() {
  static std::mutex mutex;
  return mutex;
}

TGIS_TransformReader& Reader() {
  static TGIS_TransformReader reader;
  return reader;
}

}  // namespace

TGIS_Point TGIS_Transform::Transform(const TGIS_Point& _ptg) {
  TGIS_Point3D p = GisPointTo3D(_ptg);
  Transform3D_Ref(p);
  return GisPoint3DTo2D(p);
}

TGIS_Point TGIS_Transform::Untransform(const TGIS_Point& _ptg) {
  TGIS_Point3D p = GisPointTo3D(_ptg);
  Untransform3D_Ref(p);
  return GisPoint3DTo2D(p);
}

std::unique_ptr<TGIS_Transform> GisCreateTransformFromFile(const std::string& _path) {
  TGIS_TransformReader reader;
  {
    // The reader is copied under the lock and called after it, so slow file reading holds up no
    // other thread and a reader may install another without deadlock.
    std::lock_guard<std::mutex> lock(ReaderMutex());
    reader = Reader();
  }
  return reader ? reader(_path) : nullptr;
}

void GisSetTransformReader(TGIS_TransformReader _reader) {
  std::lock_guard<std::mutex> lock(ReaderMutex());
  Reader() = std::move(_reader);
}
