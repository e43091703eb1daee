#include "drawing/desktop_system_colors.h"

#include <QGuiApplication>
#include <QPalette>
#include <array>
#include <optional>

#include "foundation/colour.h"

namespace {

struct PaletteEntry {
  int index;
  QPalette::ColorGroup group;
  QPalette::ColorRole role;
};

// System-colour index -> the palette colour that plays its part on the desktop.
constexpr std::array<PaletteEntry, 19> kPaletteEntries = {{
    {4, QPalette::Active, QPalette::Window},            // menu
    {5, QPalette::Active, QPalette::Base},              // window
    {7, QPalette::Active, QPalette::WindowText},        // menu text
    {8, QPalette::Active, QPalette::Text},              // window text
    {12, QPalette::Active, QPalette::Dark},             // application workspace
    {13, QPalette::Active, QPalette::Highlight},        // highlight
    {14, QPalette::Active, QPalette::HighlightedText},  // highlight text
    {15, QPalette::Active, QPalette::Button},           // button face
    {16, QPalette::Active, QPalette::Dark},             // button shadow
    {17, QPalette::Disabled, QPalette::Text},           // grey text
    {18, QPalette::Active, QPalette::ButtonText},       // button text
    {20, QPalette::Active, QPalette::Light},            // button highlight
    {21, QPalette::Active, QPalette::Shadow},           // 3D dark shadow
    {22, QPalette::Active, QPalette::Midlight},         // 3D light
    {23, QPalette::Active, QPalette::ToolTipText},      // info text
    {24, QPalette::Active, QPalette::ToolTipBase},      // info background
    {26, QPalette::Active, QPalette::Link},             // hot light
    {29, QPalette::Active, QPalette::Highlight},        // menu highlight
    {30, QPalette::Active, QPalette::Window},           // menu bar
}};

std::optional<TGIS_Color> PaletteColor(int _index) {
  if (qGuiApp == nullptr) return std::nullopt;
  for (const PaletteEntry& entry : kPaletteEntries) {
    if (entry.index != _index) continue;
    const QColor color = QGuiApplication::palette().color(entry.group, entry.role);
    return GisMakeRGBColor(color.red(), color.green(), color.blue());
  }
  return std::nullopt;
}

}  // namespace

namespace drawing {

void InstallDesktopSystemColors() {
  GisSetSystemColorResolver(
      [](int _index) { return PaletteColor(_index).value_or(GisDefaultSystemColor(_index)); });
}

}  // namespace drawing
