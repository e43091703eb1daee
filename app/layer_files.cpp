#include "app/layer_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

struct KindRow {
  const char* Extension;
  LayerFileKind Kind;
};

constexpr KindRow kKinds[] = {
    {".DGN", LayerFileKind::DGN}, {".DXF", LayerFileKind::DXF}, {".SHP", LayerFileKind::SHP},
    {".TIF", LayerFileKind::TIF}, {".JPG", LayerFileKind::JPG}, {".DWG", LayerFileKind::DWG},
    {".PNG", LayerFileKind::PNG},
};

// The shapefile's own files, beside the .shp under the same base name.
constexpr const char* kShapefileExtensions[] = {".shp", ".shx", ".dbf", ".prj",
                                                ".cpg", ".sbn", ".sbx"};
// What the engine keeps beside any data file, its full name followed by these.
constexpr const char* kAppendedExtensions[] = {".ini", ".rtree", ".fld", ".fldx", ".trn", ".prj"};

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

}  // namespace

std::optional<LayerFileKind> LayerFileKindOf(const std::string& path) {
  const std::string extension = Upper(fs::path(path).extension().string());
  for (const KindRow& row : kKinds)
    if (extension == row.Extension) return row.Kind;
  return std::nullopt;
}

std::string LayerNameOf(const std::string& path) {
  const std::string name = fs::path(path).filename().string();
  return name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
}

std::vector<std::string> LayerDataFiles(const std::string& path) {
  const fs::path file(path);
  const std::string name = file.filename().string();
  // Only a full path (a relative one would depend on the process's current folder) and a file
  // name with something before its last dot.
  if (!file.is_absolute() || name.empty() || name.find_last_of('.') == 0) return {};
  std::vector<fs::path> candidates;
  if (LayerFileKindOf(path) == LayerFileKind::SHP) {
    // The side files are spelt in the letter case of the data file's extension.
    const std::string extension = file.extension().string();
    const bool upper = extension == Upper(extension);
    for (const char* side : kShapefileExtensions)
      candidates.push_back(fs::path(file).replace_extension(upper ? Upper(side) : side));
  } else {
    candidates.push_back(file);
  }
  for (const char* extension : kAppendedExtensions) candidates.push_back(path + extension);

  std::vector<std::string> existing;
  for (const fs::path& candidate : candidates) {
    std::error_code error;
    const std::string found = candidate.string();
    if (fs::is_regular_file(fs::symlink_status(candidate, error)) &&
        std::find(existing.begin(), existing.end(), found) == existing.end())
      existing.push_back(found);
  }
  return existing;
}

DeletedLayerFiles DeleteLayerDataFiles(const std::string& path) {
  DeletedLayerFiles result;
  for (const std::string& name : LayerDataFiles(path)) {
    std::error_code error;
    (fs::remove(name, error) ? result.Deleted : result.Failed).push_back(name);
  }
  return result;
}
