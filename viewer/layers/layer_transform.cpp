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

std::unique_ptr<TGIS_Transform> GisCreateTransformFromFile(const std::string& _path) {
  TGIS_TransformReader reader;
  {
    std::lock_guard<std::mutex> lock(ReaderMutex());
    reader = Reader();
  }
  return reader ? reader(_path) : nullptr;
}

void GisSetTransformReader(TGIS_TransformReader _reader) {
  std::lock_guard<std::mutex> lock(ReaderMutex());
  Reader() = std::move(_reader);
}
