/*
 * Converts between positions in degrees and grid reference texts, line by line. RunGridCommand
 * first settles the grid and the direction from the arguments, then answers each input line with
 * one output line. A line that can't be converted gets a mark in its place and a message, and
 * turns the exit code to 1 without ending the run.
 */
#include "tools/crsconv/grid_command.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>

#include "geodesy/projection_list.h"
#include "geodesy/projections/grid_reference.h"
#include "tools/crsconv/line_io.h"
#include "tools/crsconv/options.h"

namespace crsconv {
namespace {

// Beyond this a text's position is the failure mark (1.7e308).
constexpr double kNoPosition = 1e308;

// Gives the caller its own copy of the listed projection, or null for a name outside the three.
// The copy is released from its first owner only after the cast has proved its type, so a failed
// check still frees it.
std::unique_ptr<TGIS_CSProjGridAbstract> makeGrid(const std::string& _name) {
  if (_name != "MGRS" && _name != "GEOREF" && _name != "F16GRS") return nullptr;
  const TGIS_CSProjAbstract* prototype = GisCSProjList()->ByWKT(_name);
  if (!prototype) return nullptr;
  std::unique_ptr<TGIS_CSProjAbstract> copy = prototype->CreateCopy();
  if (!dynamic_cast<TGIS_CSProjGridAbstract*>(copy.get())) return nullptr;
  return std::unique_ptr<TGIS_CSProjGridAbstract>(
      static_cast<TGIS_CSProjGridAbstract*>(copy.release()));
}

// The text of a "lon lat" line; nothing when the line is no position or has no reference.
std::optional<std::string> textOf(TGIS_CSProjGridAbstract& _grid, const std::string& _line) {
  double v[2];
  // Longitudes up to 360 either way are let through, so "200 45" goes on to the grid while "10 95"
  // is refused.
  if (ReadNumbers(_line, v, 2) != 2 || std::fabs(v[0]) > 360 || std::fabs(v[1]) > 90)
    return std::nullopt;
  std::string text = _grid.ProjectedTxt(GisMakePoint(v[0] * kDegToRad, v[1] * kDegToRad));
  if (text.empty() || text == "?") return std::nullopt;
  return text;
}

}  // namespace

std::string GridUsage() {
  return "       crsconv --grid MGRS|GEOREF|F16GRS [-I]\n"
         "  reads \"lon lat\" lines in degrees and prints each one's reference text (five digits\n"
         "  per axis), or \"*\"; with -I reads texts and prints \"lon lat\" of the south-west\n"
         "  corner of the cell each names, or \"* *\"\n";
}

bool IsGridCommand(const std::vector<std::string>& _args) {
  return std::find(_args.begin(), _args.end(), "--grid") != _args.end();
}

int RunGridCommand(const std::vector<std::string>& _args, std::istream& _in, std::ostream& _out,
                   std::ostream& _err) {
  // --grid with the grid's name and an optional -I, in either order.
  bool inverse = false;
  std::unique_ptr<TGIS_CSProjGridAbstract> grid;
  for (std::size_t i = 0; i < _args.size(); ++i) {
    if (_args[i] == "-I" && !inverse) {
      inverse = true;
      continue;
    }
    // The name is looked up only when no grid is set yet and a word follows. An unknown name
    // leaves the grid null and falls through to the error below.
    if (_args[i] == "--grid" && !grid && i + 1 < _args.size() && (grid = makeGrid(_args[i + 1]))) {
      ++i;
      continue;
    }
    // Names the word after --grid if there is one, otherwise the argument itself: "--grid MGRS
    // --grid GEOREF" complains about GEOREF, a second -I about "-I".
    const std::string& wrong = _args[i] == "--grid" && i + 1 < _args.size() ? _args[i + 1] : _args[i];
    _err << "crsconv: --grid takes MGRS, GEOREF or F16GRS and an optional -I, not " << wrong << '\n';
    return 2;
  }
  // Reached only when --grid is absent altogether, since the loop either sets the grid or returns
  // on meeting it.
  if (!grid) {
    _err << "crsconv: --grid takes MGRS, GEOREF or F16GRS and an optional -I\n";
    return 2;
  }
  const NumberFormat degrees{NumberFormat::Style::Fixed, 10};
  LineWriter writer(_out);
  int status = 0;
  std::string line;
  while (std::getline(_in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (inverse) {
      const TGIS_Point p = grid->UnprojectedTxt(line);
      // Both coordinates must lie below the limit; a NaN fails the comparison too and is refused.
      if (std::fabs(p.X) < kNoPosition && std::fabs(p.Y) < kNoPosition) {
        writer.Number(p.X / kDegToRad, degrees);
        writer.Number(p.Y / kDegToRad, degrees);
        writer.EndLine();
        continue;
      }
      writer.Field("* *");
    } else if (const std::optional<std::string> text = textOf(*grid, line)) {
      writer.Field(*text);
      writer.EndLine();
      continue;
    } else {
      writer.Field("*");
    }
    // Only refused lines get here, as both successful branches continue earlier.
    writer.EndLine();
    _err << "crsconv: no reference: " << line << '\n';
    status = 1;
  }
  return status;
}

}  // namespace crsconv
