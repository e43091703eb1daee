// rasterdump-grid FILE --values --window XMIN YMIN XMAX YMAX --size W H [--crs CODE]: rasterdump's
// grid import of a window (grid_window_dump.h); with --export OUT in place of --values, its chart
// export of a window (chart_window_export.h). Both place the layer in a viewer, which links the
// drawing toolkit that rasterdump itself never loads: rasterdump checks the arguments and starts
// this tool, beside it, with them.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/rasterdump_grid/chart_window_export.h"
#include "tools/rasterdump_grid/grid_window_dump.h"

namespace {

int Usage() {
  std::fputs(
      "usage: rasterdump-grid FILE --values --window XMIN YMIN XMAX YMAX --size W H [--crs CODE]\n"
      "       rasterdump-grid FILE --export OUT --window XMIN YMIN XMAX YMAX --size W H "
      "[--crs CODE]\n",
      stderr);
  return 2;
}

// `_count` numbers from `_args`; false when one is missing or not wholly a number.
bool Numbers(char** _args, int _available, int _count, double* _out) {
  if (_available < _count) return false;
  for (int k = 0; k < _count; ++k) {
    char* end = nullptr;
    _out[k] = std::strtod(_args[k], &end);
    if (end == _args[k] || *end != '\0') return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string path;
  std::string out;
  bool values = false;
  double window[4] = {0, 0, 0, 0};
  double size[2] = {0, 0};
  double crs = 0;
  bool windowed = false, sized = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--window") {
      if (!Numbers(argv + i + 1, argc - i - 1, 4, window)) return Usage();
      windowed = true;
      i += 4;
    } else if (arg == "--size") {
      if (!Numbers(argv + i + 1, argc - i - 1, 2, size)) return Usage();
      sized = true;
      i += 2;
    } else if (arg == "--crs") {
      if (!Numbers(argv + i + 1, argc - i - 1, 1, &crs)) return Usage();
      ++i;
    } else if (arg == "--export") {
      if (i + 1 >= argc || !out.empty() || argv[i + 1][0] == '\0') return Usage();
      out = argv[++i];
    } else if (arg == "--values") {
      values = true;
    } else {
      if (!path.empty() || arg.empty() || arg[0] == '-') return Usage();
      path = arg;
    }
  }
  if (path.empty() || !windowed || !sized || size[0] < 1 || size[1] < 1 || values == !out.empty())
    return Usage();
  if (!out.empty())
    return ExportChartWindow(path, out, {window[0], window[1], window[2], window[3]},
                             static_cast<int32_t>(size[0]), static_cast<int32_t>(size[1]),
                             static_cast<int32_t>(crs));
  return DumpGridWindow(path, {window[0], window[1], window[2], window[3]},
                        static_cast<int32_t>(size[0]), static_cast<int32_t>(size[1]),
                        static_cast<int32_t>(crs));
}
