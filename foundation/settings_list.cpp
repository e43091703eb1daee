/*
 * One function-local list, built empty on first use, serves every caller.
 */
#include "foundation/settings_list.h"

std::vector<std::string>& GisSettingsList() {
  static std::vector<std::string> list;
  return list;
}
