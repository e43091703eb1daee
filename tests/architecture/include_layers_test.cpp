// Every include edge between the engine's folders must be one that the layer table allows: a
// layer includes itself and the layers it is built on, never one above it. Quoted includes are
// resolved as the compiler resolves them (beside the including file first, then from the root),
// so a relative path is checked like any other; and a layer below the ones that use Qt may not
// reach Qt through any header it includes, however deep. The table is written out here (folder,
// the folders it is directly built on) and checked against the folder list of
// ../shared/ARCHITECTURE.md, so that a layer added there and not here fails too. Folders that
// do not exist yet simply hold no files.

#include <gtest/gtest.h>

#include "../support/shared_testdata.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Layer {
  std::string folder;
  std::vector<std::string> builtOn;
  bool mayUseQt;
};

// Bottom to top. "*" stands for every folder (the program, and the folders outside the engine).
const std::vector<Layer>& Layers() {
  static const std::vector<Layer> layers = {
      {"platform", {}, true},
      {"foundation", {"platform"}, false},
      {"registry/geodetic", {}, false},
      {"registry/projected", {"registry/geodetic"}, false},
      {"geodesy", {"foundation", "registry/geodetic"}, false},
      {"crs", {"geodesy", "registry/geodetic", "registry/projected"}, false},
      {"drawing", {"foundation", "platform"}, true},
      {"styling", {"drawing"}, true},
      {"viewer", {"styling", "crs"}, true},
      // The window control: the viewer on a widget of the platform's controls.
      {"viewer/window", {"viewer", "platform", "viewer/view3d"}, true},
      // The 3D view: grids and shapes with Z through OpenGL, shown by the window control.
      {"viewer/view3d", {"vector", "formats/raster", "platform"}, true},
      // Printing on the system's printers, apart from the viewer so that tools load no printing.
      {"viewer/print", {"viewer", "platform"}, true},
      {"shapes", {"viewer", "styling"}, true},
      {"vector", {"shapes"}, true},
      {"geometry", {"shapes"}, true},
      {"formats/vector", {"vector", "platform", "geometry"}, true},
      {"formats/raster", {"viewer", "platform", "geometry"}, true},
      {"app", {"*"}, true},
      {"tests", {"*"}, true},
      {"tools", {"*"}, true},
      {"bench", {"*"}, true},
  };
  return layers;
}

// The layer a repository path belongs to: the longest folder that starts it; nullopt outside.
std::optional<std::string> LayerOf(const std::string& path) {
  std::optional<std::string> found;
  for (const Layer& layer : Layers()) {
    const std::string prefix = layer.folder + "/";
    if (path.compare(0, prefix.size(), prefix) == 0 && (!found || layer.folder.size() > found->size()))
      found = layer.folder;
  }
  return found;
}

const Layer& LayerNamed(const std::string& folder) {
  return *std::find_if(Layers().begin(), Layers().end(),
                       [&](const Layer& layer) { return layer.folder == folder; });
}

// The layer itself and every layer below it, following the table.
std::set<std::string> Reachable(const std::string& folder) {
  std::set<std::string> seen{folder};
  std::vector<std::string> open{folder};
  while (!open.empty()) {
    const std::string next = open.back();
    open.pop_back();
    for (const std::string& below : LayerNamed(next).builtOn) {
      if (below == "*") {
        for (const Layer& layer : Layers()) seen.insert(layer.folder);
        return seen;
      }
      if (seen.insert(below).second) open.push_back(below);
    }
  }
  return seen;
}

// Why `from` (a file) may not include `to` (a quoted include from the root, or a system header
// in angle brackets when `system`), or nothing when the edge is allowed.
std::optional<std::string> RefusedEdge(const std::string& from, const std::string& to,
                                       bool system) {
  const std::optional<std::string> source = LayerOf(from);
  if (!source) return std::nullopt;
  if (system) {
    const bool qt = to.size() > 1 && to[0] == 'Q' && std::isupper(static_cast<unsigned char>(to[1]));
    if (qt && !LayerNamed(*source).mayUseQt) return *source + " is below the layers that use Qt";
    return std::nullopt;
  }
  const std::optional<std::string> target = LayerOf(to);
  if (!target || Reachable(*source).count(*target)) return std::nullopt;
  return *source + " is not built on " + *target;
}

// The header an include line names, and whether in angle brackets; nullopt for other lines.
std::optional<std::pair<std::string, bool>> IncludedHeader(std::string_view line) {
  const auto skipBlanks = [&] {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  };
  skipBlanks();
  if (line.empty() || line.front() != '#') return std::nullopt;
  line.remove_prefix(1);
  skipBlanks();
  if (line.substr(0, 7) != "include") return std::nullopt;
  line.remove_prefix(7);
  skipBlanks();
  if (line.empty() || (line.front() != '"' && line.front() != '<')) return std::nullopt;
  const bool system = line.front() == '<';
  const size_t end = line.find(system ? '>' : '"', 1);
  if (end == std::string_view::npos) return std::nullopt;
  return std::make_pair(std::string(line.substr(1, end - 1)), system);
}

struct IncludeLine {
  std::string header;
  bool system;
  int number;
};

std::vector<IncludeLine> IncludesOf(const fs::path& file) {
  std::vector<IncludeLine> includes;
  std::ifstream in(file);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number)
    if (const auto header = IncludedHeader(line))
      includes.push_back({header->first, header->second, number});
  return includes;
}

// The repository path (from `root`) of the file a quoted include of `from` names: beside the
// including file when one is there, as the compiler looks first, else from the root. Nothing
// for a header outside the repository or not found.
std::optional<std::string> ResolvedInclude(const fs::path& root, const std::string& from,
                                           const std::string& header) {
  for (const fs::path& candidate : {(root / from).parent_path() / header, root / header}) {
    const fs::path normal = candidate.lexically_normal();
    const std::string relative = normal.lexically_relative(root).generic_string();
    if (relative.empty() || relative.rfind("..", 0) == 0) continue;
    if (fs::is_regular_file(normal)) return relative;
  }
  return std::nullopt;
}

bool IsQtHeader(const std::string& header) {
  return header.size() > 1 && header[0] == 'Q' && std::isupper(static_cast<unsigned char>(header[1]));
}

// Follows the quoted includes of repository files down to a Qt header; memoised per file.
class QtReach {
 public:
  explicit QtReach(fs::path root) : root(std::move(root)) {}

  // The chain of files from `file` (a repository path) to the Qt header it reaches, or nothing.
  std::optional<std::string> From(const std::string& file) {
    if (const auto known = chains.find(file); known != chains.end()) return known->second;
    chains[file] = std::nullopt;  // a cycle of includes adds nothing
    std::optional<std::string> chain;
    for (const IncludeLine& include : IncludesOf(root / file)) {
      if (include.system) {
        if (IsQtHeader(include.header)) chain = file + " -> <" + include.header + ">";
      } else if (const auto target = ResolvedInclude(root, file, include.header)) {
        if (const auto below = From(*target)) chain = file + " -> " + *below;
      }
      if (chain) break;
    }
    chains[file] = chain;
    return chain;
  }

 private:
  fs::path root;
  std::map<std::string, std::optional<std::string>> chains;
};

std::vector<std::string> RefusedEdgesOfFile(const fs::path& root, const fs::path& file,
                                            QtReach& qt) {
  const std::string from = fs::relative(file, root).generic_string();
  std::vector<std::string> refused;
  const std::optional<std::string> layer = LayerOf(from);
  for (const IncludeLine& include : IncludesOf(file)) {
    const std::optional<std::string> resolved =
        include.system ? std::nullopt : ResolvedInclude(root, from, include.header);
    const std::string to = resolved.value_or(include.header);
    std::optional<std::string> why = RefusedEdge(from, to, include.system);
    if (!why && resolved && layer && !LayerNamed(*layer).mayUseQt) {
      if (const auto chain = qt.From(*resolved)) why = *layer + " reaches Qt through " + *chain;
    }
    if (why)
      refused.push_back(from + ":" + std::to_string(include.number) + ": " + include.header + " (" +
                        *why + ")");
  }
  return refused;
}

// Every refused include of the tree under `root`, and the number of files read.
std::vector<std::string> RefusedEdgesOfTree(const fs::path& root, int& files) {
  std::vector<std::string> refused;
  QtReach qt(root);
  files = 0;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string name = it->path().filename().string();
    if (it->is_directory() && (name == "build" || name.front() == '.')) {
      it.disable_recursion_pending();
      continue;
    }
    const std::string extension = it->path().extension().string();
    if (!it->is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
    ++files;
    for (std::string& edge : RefusedEdgesOfFile(root, it->path(), qt)) refused.push_back(std::move(edge));
  }
  std::sort(refused.begin(), refused.end());
  return refused;
}

TEST(IncludeLayers, TheCheckerFollowsTheTable) {
  const struct {
    std::string from, to;
    bool system, allowed;
  } cases[] = {
      {"crs/a.cpp", "geodesy/datum.h", false, true},
      {"crs/a.cpp", "foundation/point.h", false, true},
      {"crs/a.cpp", "registry/projected/rows.h", false, true},
      {"geodesy/a.cpp", "crs/coordinate_system.h", false, false},
      {"foundation/a.cpp", "geodesy/datum.h", false, false},
      {"foundation/a.cpp", "platform/xml/sax.h", false, true},
      {"platform/xml/sax.cpp", "foundation/point.h", false, false},
      {"registry/geodetic/rows.cpp", "foundation/point.h", false, false},
      {"registry/geodetic/rows.cpp", "registry/projected/rows.h", false, false},
      {"formats/vector/dgn.cpp", "formats/raster/png.h", false, false},
      {"formats/vector/dgn.cpp", "crs/coordinate_system.h", false, true},
      {"drawing/a.cpp", "crs/coordinate_system.h", false, false},
      {"viewer/a.cpp", "drawing/a.h", false, true},
      {"app/main.cpp", "formats/raster/png.h", false, true},
      {"tools/crsconv/main.cpp", "crs/coordinate_system.h", false, true},
      {"tests/foundation/a_test.cpp", "app/window.h", false, true},
      {"crs/a.cpp", "QString", true, false},
      {"drawing/a.cpp", "QPainter", true, true},
      {"crs/a.cpp", "Qt", true, true},  // no Qt class: "Qt" alone is not one
      {"crs/a.cpp", "gtest/gtest.h", false, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(!RefusedEdge(c.from, c.to, c.system).has_value(), c.allowed) << c.from << " -> " << c.to;
}

TEST(IncludeLayers, IncludeLinesAreRead) {
  using Header = std::optional<std::pair<std::string, bool>>;
  EXPECT_EQ(IncludedHeader("#include \"crs/a.h\""), Header({"crs/a.h", false}));
  EXPECT_EQ(IncludedHeader("  #  include <QString>  // why"), Header({"QString", true}));
  EXPECT_EQ(IncludedHeader("// #include \"crs/a.h\""), Header());
  EXPECT_EQ(IncludedHeader("#define X"), Header());
}

// A small tree of files: relative includes are resolved before the table is asked, and Qt
// reached through a platform header is refused below drawing/ but not in drawing/ itself.
TEST(IncludeLayers, RelativeIncludesAndQtBehindHeadersAreFound) {
  const fs::path root = fs::path(testing::TempDir()) / "include_layers_tree";
  fs::remove_all(root);
  const auto write = [&](const std::string& path, const std::string& text) {
    fs::create_directories((root / path).parent_path());
    std::ofstream(root / path) << text;
  };
  write("platform/widgets/window.h", "#pragma once\n#include <QWidget>\n");
  write("platform/widgets/plain.h", "#pragma once\n#include \"platform/widgets/cycle.h\"\n");
  write("platform/widgets/cycle.h", "#pragma once\n#include \"plain.h\"\n#include <vector>\n");
  write("platform/widgets/relay.h", "#pragma once\n#include \"window.h\"\n");
  write("foundation/clock.cpp", "#include \"platform/widgets/relay.h\"\n#include \"platform/widgets/plain.h\"\n");
  write("foundation/steps.cpp", "#include \"../platform/widgets/relay.h\"\n");
  write("foundation/local.cpp", "#include \"local.h\"\n");
  write("foundation/local.h", "#pragma once\n");
  write("geodesy/datum.cpp", "#include \"../crs/system.h\"\n#include \"../foundation/local.h\"\n");
  write("crs/system.h", "#pragma once\n");
  write("drawing/canvas.cpp", "#include \"../platform/widgets/relay.h\"\n");
  int files = 0;
  const std::vector<std::string> refused = RefusedEdgesOfTree(root, files);
  EXPECT_EQ(files, 11);
  const std::vector<std::string> expected = {
      "foundation/clock.cpp:1: platform/widgets/relay.h (foundation reaches Qt through "
      "platform/widgets/relay.h -> platform/widgets/window.h -> <QWidget>)",
      "foundation/steps.cpp:1: ../platform/widgets/relay.h (foundation reaches Qt through "
      "platform/widgets/relay.h -> platform/widgets/window.h -> <QWidget>)",
      "geodesy/datum.cpp:1: ../crs/system.h (geodesy is not built on crs)",
  };
  EXPECT_EQ(refused, expected);
  fs::remove_all(root);
}

TEST(IncludeLayers, EveryIncludeOfTheRepositoryIsAllowed) {
  int files = 0;
  const std::vector<std::string> refused = RefusedEdgesOfTree(CORVAXA_SOURCE_DIR, files);
  EXPECT_GT(files, 100);
  EXPECT_TRUE(refused.empty()) << testing::PrintToString(refused);
}

TEST(IncludeLayers, TheTableNamesTheFoldersOfTheArchitecture) {
  // In the shared folder that holds the samples, wherever the clone sits beside it (a worktree
  // sits two folders down).
  const fs::path samples = SharedTestDataFolder({});
  const fs::path architecture =
      samples.empty() ? fs::path("shared/ARCHITECTURE.md")
                      : (samples / ".." / "ARCHITECTURE.md").lexically_normal();
  // A clone without the shared folder may skip; where the shared folder is required, and
  // wherever the file is present, a missing layer table fails.
  const fs::path present = fs::exists(architecture) ? architecture : fs::path();
  CORVAXA_NEED_SAMPLES(present, architecture.string());
  std::ifstream in(architecture);
  // The first cell of each row of the layer table names its folders: "| `crs/` | ...".
  std::set<std::string> documented;
  std::string line;
  bool inLayers = false;
  while (std::getline(in, line)) {
    if (line.rfind("## ", 0) == 0) inLayers = line.find("Layers") != std::string::npos;
    if (!inLayers || line.rfind("|", 0) != 0) continue;
    const std::string cell = line.substr(1, line.find('|', 1) - 1);
    for (size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open)) {
      const size_t close = cell.find('`', open + 1);
      if (close == std::string::npos) break;
      const std::string quoted = cell.substr(open + 1, close - open - 1);
      if (quoted.size() > 1 && quoted.back() == '/') documented.insert(quoted.substr(0, quoted.size() - 1));
      open = close + 1;
    }
  }
  ASSERT_FALSE(documented.empty()) << "no layer table under a \"## ...Layers...\" heading in "
                                   << architecture;
  for (const std::string& folder : documented)
    EXPECT_TRUE(LayerOf(folder + "/x.h") == folder) << folder << " is not in the table";
}

}  // namespace
