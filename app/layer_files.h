#pragma once

// Layer files as the program handles them: which file extensions make a layer, the layer's name
// from its file, and the files that belong to a layer's data when the user removes them.

#include <optional>
#include <string>
#include <vector>

// The layer kinds the program opens, by the file's extension in upper case (".tiff", ".jpeg" and
// other spellings open nothing).
enum class LayerFileKind { DGN, DXF, SHP, TIF, JPG, DWG, PNG };

std::optional<LayerFileKind> LayerFileKindOf(const std::string& path);

// The file name without its extension of three letters: /data/coast.shp gives "coast".
std::string LayerNameOf(const std::string& path);

// The files of a layer's data that exist beside `path`, by name: for a shapefile its .shp, .shx,
// .dbf, .prj, .cpg, .sbn and .sbx; for other formats the data file; for every format the files
// the engine appends to the data file's name (.ini, .rtree, .fld, .fldx, .trn, .prj). Empty for a
// path without a folder, file name or base name, so that nothing is ever matched by accident.
std::vector<std::string> LayerDataFiles(const std::string& path);

// What a deletion did: the files deleted and those that could not be.
struct DeletedLayerFiles {
  std::vector<std::string> Deleted;
  std::vector<std::string> Failed;
};

// Deletes the files of LayerDataFiles. A symbolic link among them is never followed: the files
// are only ever those in the layer's own folder.
DeletedLayerFiles DeleteLayerDataFiles(const std::string& path);
