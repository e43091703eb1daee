#include "foundation/resource_text.h"

#include <charconv>
#include <memory>
#include <unordered_map>
#include <vector>

#include "foundation/resource_defaults.h"
#include "foundation/style_value_text.h"

namespace {

constexpr std::string_view kAreaOfUsePrefix = "GIS_RS_EPSG_";
constexpr int kFontCharsetDefault = 1;

struct ResourceTable {
  TGIS_LocalizedNotification Notification;
  std::vector<std::string> Texts;
  std::unordered_map<std::string_view, int> ByKey;

  ResourceTable() {
    Texts.reserve(foundation::kResourceDefaults.size());
    ByKey.reserve(foundation::kResourceDefaults.size());
    for (const auto& row : foundation::kResourceDefaults) {
      if (row.Key) ByKey.emplace(row.Key, static_cast<int>(Texts.size()));
      Texts.emplace_back(row.Text);
    }
    Notification.Update();
  }
};

// Filled on first use from whichever thread reads first (the initialisation of a function-local
// static is thread-safe). Never destroyed, so modules that read a text while the process shuts
// down still get it.
ResourceTable& Table() {
  static ResourceTable* const table = new ResourceTable();
  return *table;
}

}  // namespace

std::string GisResourceText(const TGIS_ResourceString& entry) {
  return Table().Texts.at(static_cast<size_t>(entry.Index()));
}

std::string_view GisResourceKey(const TGIS_ResourceString& entry) {
  const char* key = foundation::kResourceDefaults.at(static_cast<size_t>(entry.Index())).Key;
  return key ? std::string_view(key) : std::string_view();
}

std::optional<TGIS_ResourceString> GisResourceByKey(std::string_view key) {
  const auto& byKey = Table().ByKey;
  auto found = byKey.find(key);
  if (found == byKey.end()) return std::nullopt;
  return TGIS_ResourceString(found->second);
}

std::optional<TGIS_ResourceString> GisResourceAreaOfUse(int areaCode) {
  // The one area of use that the table holds without a key.
  if (areaCode == 2371) return gisRsEpsg2371;
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, areaCode);
  if (ec != std::errc()) return std::nullopt;
  std::string key(kAreaOfUsePrefix);
  key.append(buffer, end);
  return GisResourceByKey(key);
}

uint8_t GisResourceFontCharset() {
  return GisTextToFontCharset(GisResourceText(GIS_RS_CHARSET), kFontCharsetDefault);
}

TGIS_LocalizedNotification& GisLocalizedNotification() { return Table().Notification; }
