/*
 * Reads and edits entries in the caller's vector of text lines by linear scan. Lookup and update
 * share one index search, so both act on the same line when a name occurs twice.
 */
#include "foundation/name_value_lines.h"

#include "foundation/text_case.h"

namespace foundation {

namespace {

// `foldedName` must already be lower-cased; only the line's side is folded here.
bool HasName(std::string_view line, std::string_view foldedName) {
  const auto eq = line.find('=');
  return eq != std::string_view::npos && UnicodeLowerCase(line.substr(0, eq)) == foldedName;
}

}  // namespace

int IndexOfName(const std::vector<std::string>& lines, std::string_view name) {
  const std::string folded = UnicodeLowerCase(name);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (HasName(lines[i], folded)) return static_cast<int>(i);
  }
  return -1;
}

std::string ValueOfName(const std::vector<std::string>& lines, std::string_view name) {
  const int i = IndexOfName(lines, name);
  if (i < 0) return {};
  const std::string& line = lines[static_cast<size_t>(i)];
  // A found line has a "=", so the search cannot fail; "a=b=c" yields "b=c".
  return line.substr(line.find('=') + 1);
}

void SetValueOfName(std::vector<std::string>& lines, std::string_view name,
                    std::string_view value) {
  const int i = IndexOfName(lines, name);
  if (value.empty()) {
    if (i >= 0) lines.erase(lines.begin() + i);
    return;
  }
  // The whole line is rebuilt, so the stored name takes the caller's spelling.
  std::string line = std::string(name) + "=" + std::string(value);
  if (i >= 0) {
    lines[static_cast<size_t>(i)] = std::move(line);
  } else {
    lines.push_back(std::move(line));
  }
}

}  // namespace foundation
