/*
 * Keeps one process-wide table of metafile functions behind a mutex. Setting and reading copy the
 * whole table under the lock, so a reader never gets entries of two tables mixed.
 */
#include "platform/image/metafile_codec.h"

#include <mutex>

namespace platform::image {

namespace {

struct InstalledCodec {
  std::mutex lock;
  MetafileCodec codec;
};

InstalledCodec& Installed() {
  static InstalledCodec installed;
  return installed;
}

}  // namespace

void SetMetafileCodec(const MetafileCodec& _codec) {
  InstalledCodec& installed = Installed();
  const std::lock_guard guard(installed.lock);
  installed.codec = _codec;
}

MetafileCodec InstalledMetafileCodec() {
  InstalledCodec& installed = Installed();
  const std::lock_guard guard(installed.lock);
  return installed.codec;
}

}  // namespace platform::image
