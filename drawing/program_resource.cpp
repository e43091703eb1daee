/*
 * Loads a named picture's bytes, trying the built-in pictures before Qt resources, so a built-in
 * one hides a resource of the same name.
 */
#include "drawing/program_resource.h"

#include <QFile>
#include <cerrno>

#include "drawing/builtin_pictures.h"
#include "foundation/exception.h"
#include "foundation/resource_text.h"
#include "platform/image/picture_limits.h"

namespace drawing {

std::vector<std::uint8_t> ProgramResourceBytes(const std::string& _name) {
  const std::span<const std::uint8_t> builtin = BuiltinPictureBytes(_name);
  if (!builtin.empty()) return {builtin.begin(), builtin.end()};
  const std::string path = _name.starts_with(":/") ? _name : ":/" + _name;
  QFile file(QString::fromStdString(path));
  // The size is checked before reading, so an oversized resource is never loaded; it reports
  // ENOENT just like a missing one.
  if (!file.open(QIODevice::ReadOnly) || file.size() > platform::image::kMaxPictureFileBytes)
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEREAD), path, ENOENT);
  const QByteArray bytes = file.readAll();
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace drawing
