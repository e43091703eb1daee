#pragma once

#include <string>
#include <utility>
#include <vector>

// What a layer could not read of its file although the file opened: entities left out, block
// copies not placed, data past a broken record. A reader that keeps what it can of a damaged
// file says so here, so that its caller (layerdump, the chart) never takes a partial read for a
// whole one. The warnings of the last opening; each a sentence without the file's name.
class TGIS_ReadWarnings {
 public:
  const std::vector<std::string>& ReadWarnings() const { return readWarnings; }

 protected:
  void AddReadWarning(std::string _text) { readWarnings.push_back(std::move(_text)); }
  void ClearReadWarnings() { readWarnings.clear(); }

 private:
  std::vector<std::string> readWarnings;
};
