/*
 * Resolves family names to installed faces and turns a face, size, style and unit into Qt fonts. A
 * font looks its family up by name and owns it, or falls back to one shared sans-serif family that
 * it only borrows. Construction just checks that the combination can work and sets a flag; the
 * QFont is built anew on each QtFont call, because its pixel size depends on the target's
 * resolution. Outcomes go through Record, and a font takes over the status of its family.
 */
#include "drawing/gdiplus_font.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>
#include <cmath>

#include "drawing/gdiplus_graphics.h"
#include "platform/gdi/font_catalogue.h"

namespace {

QString QtFamily(const std::string& name) { return QString::fromStdString(name); }

// Which of bold and italic the installed styles of the family offer. A slanted "Oblique" style
// serves as italic, as it is drawn for it.
bool FamilyOffers(const QString& family, bool bold, bool italic) {
  const QStringList styles = QFontDatabase::styles(family);
  for (const QString& s : styles) {
    const bool is_bold = QFontDatabase::weight(family, s) >= QFont::DemiBold;
    const bool is_italic = QFontDatabase::font(family, s, 12).style() != QFont::StyleNormal;
    // Both traits must match within one style: a family whose only style is bold italic offers
    // neither plain bold nor plain italic.
    if (is_bold == bold && is_italic == italic) return true;
  }
  return false;
}

}  // namespace

TGIS_GdipFontFamily::TGIS_GdipFontFamily(const std::string& _name) {
  nativeFamily = platform::gdi::FindFace(_name);
  Record(nativeFamily ? TGIS_GdipStatus::Ok : TGIS_GdipStatus::FontFamilyNotFound);
}

// The lambda runs once, so borrowing fonts share this one object, its status included, and must
// not delete it.
TGIS_GdipFontFamily* TGIS_GdipFontFamily::GenericSansSerif() {
  static TGIS_GdipFontFamily family = [] {
    TGIS_GdipFontFamily made;
    made.nativeFamily = platform::gdi::FindFace(platform::gdi::DefaultFace());
    made.Record(made.nativeFamily ? TGIS_GdipStatus::Ok : TGIS_GdipStatus::FontFamilyNotFound);
    return made;
  }();
  return &family;
}

bool TGIS_GdipFontFamily::IsStyleAvailable(int _style) {
  if (!Record(nativeFamily ? TGIS_GdipStatus::Ok : TGIS_GdipStatus::InvalidParameter)) {
    return false;
  }
  return FamilyOffers(QtFamily(*nativeFamily), (_style & gisGdipFontStyleBold) != 0,
                      (_style & gisGdipFontStyleItalic) != 0);
}

// At a pixel size of 2048 one pixel equals one design unit, so the metric needs no scaling: an
// ascent of 0.9 em comes out as 1843. Without a face the result is 0.
std::int16_t TGIS_GdipFontFamily::GetCellAscent(int _style) {
  if (!Record(nativeFamily ? TGIS_GdipStatus::Ok : TGIS_GdipStatus::InvalidParameter)) return 0;
  QFont font(QtFamily(*nativeFamily));
  font.setPixelSize(2048);
  font.setBold(_style & gisGdipFontStyleBold);
  font.setItalic(_style & gisGdipFontStyleItalic);
  return static_cast<std::int16_t>(std::lround(QFontMetricsF(font).ascent()));
}

std::int16_t TGIS_GdipFontFamily::GetCellDescent(int _style) {
  if (!Record(nativeFamily ? TGIS_GdipStatus::Ok : TGIS_GdipStatus::InvalidParameter)) return 0;
  QFont font(QtFamily(*nativeFamily));
  font.setPixelSize(2048);
  font.setBold(_style & gisGdipFontStyleBold);
  font.setItalic(_style & gisGdipFontStyleItalic);
  return static_cast<std::int16_t>(std::lround(QFontMetricsF(font).descent()));
}

TGIS_GdipFont::TGIS_GdipFont(const std::string& _familyName, float _emSize, int _style,
                             TGIS_GdipUnit _unit)
    : emSize(std::fabs(_emSize)), style(_style), unit(_unit) {
  ownedFamily = std::make_unique<TGIS_GdipFontFamily>(_familyName);
  Record(ownedFamily->lastResult);
  if (lastResult == TGIS_GdipStatus::Ok) {
    oFontFamily = ownedFamily.get();
    fontFamily_created = true;
  } else {
    ownedFamily.reset();
    oFontFamily = TGIS_GdipFontFamily::GenericSansSerif();
    if (!Record(oFontFamily->lastResult)) return;
  }
  if (MakeFont(oFontFamily)) return;
  // The family stays set, but nativeFont is still false, so QtFont gives nullopt.
  if (lastResult == TGIS_GdipStatus::FontStyleNotFound) return;  // the caller picks a style
  // oFontFamily may still point at the object freed here, so nothing may read it before it is
  // redirected below.
  ownedFamily.reset();
  fontFamily_created = false;
  oFontFamily = TGIS_GdipFontFamily::GenericSansSerif();
  if (Record(oFontFamily->lastResult)) MakeFont(oFontFamily);
}

bool TGIS_GdipFont::MakeFont(TGIS_GdipFontFamily* family) {
  // Written as !(emSize > 0), the test refuses NaN as well as zero; a negative size was already
  // made positive by the constructor.
  if (family->Native() == nullptr || !(emSize > 0) || unit == gisGdipUnitDisplay) {
    return Record(TGIS_GdipStatus::InvalidParameter);
  }
  if (!family->IsStyleAvailable(style)) return Record(TGIS_GdipStatus::FontStyleNotFound);
  nativeFont = true;
  return Record(TGIS_GdipStatus::Ok);
}

std::optional<QFont> TGIS_GdipFont::QtFont(float dpi) const {
  if (!nativeFont || oFontFamily == nullptr || oFontFamily->Native() == nullptr) {
    return std::nullopt;
  }
  double pixels = emSize;
  // At 96 dpi, 12 points give 12 * 96 / 72 = 16 pixels. Units without a case count as pixels.
  switch (unit) {
    case gisGdipUnitPoint:
      pixels = emSize * dpi / 72.0;
      break;
    case gisGdipUnitInch:
      pixels = emSize * dpi;
      break;
    case gisGdipUnitDocument:
      pixels = emSize * dpi / 300.0;
      break;
    case gisGdipUnitMillimeter:
      pixels = emSize * dpi / 25.4;
      break;
    default:
      break;
  }
  QFont font(QString::fromStdString(*oFontFamily->Native()));
  // Qt accepts only pixel sizes above zero, so a tiny size that rounds to 0 becomes 1.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
  font.setBold(style & gisGdipFontStyleBold);
  font.setItalic(style & gisGdipFontStyleItalic);
  font.setUnderline(style & gisGdipFontStyleUnderline);
  font.setStrikeOut(style & gisGdipFontStyleStrikeout);
  return font;
}

float TGIS_GdipFont::GetHeight(const TGIS_GdipGraphics* _graphics) {
  const std::optional<QFont> font = QtFont(_graphics ? _graphics->Dpi() : 96.0f);
  if (!Record(font ? TGIS_GdipStatus::Ok : TGIS_GdipStatus::InvalidParameter)) return 0;
  return static_cast<float>(QFontMetricsF(*font).lineSpacing());
}
