/*
 * Chooses a font family for a requested face name and reports the character sets it offers.
 * FindFace tries the substitution table first and then the families Qt knows. Where it finds
 * nothing, SubstituteFace falls back on the default face, while FaceCharsets answers an empty
 * list.
 */
#include "platform/gdi/font_catalogue.h"

#include <QFontDatabase>
#include <QList>
#include <QString>
#include <array>
#include <string_view>

namespace platform::gdi {
namespace {

struct Substitution {
  std::string_view requested;
  std::string_view installed;
};

// Requested faces are compared without regard to case.
constexpr std::array kSubstitutions{
    Substitution{"MS Sans Serif", "Liberation Sans"},
    Substitution{"Microsoft Sans Serif", "Liberation Sans"},
    Substitution{"Arial", "Liberation Sans"},
    Substitution{"Helvetica", "Liberation Sans"},
    Substitution{"Times New Roman", "Liberation Serif"},
    Substitution{"Courier New", "Liberation Mono"},
    Substitution{"Tahoma", "DejaVu Sans"},
    Substitution{"Verdana", "DejaVu Sans"},
    Substitution{"Segoe UI", "DejaVu Sans"},
    Substitution{"Wingdings", "DejaVu Sans"},
    Substitution{"Symbol", "DejaVu Sans"},
};

constexpr std::string_view kDefaultFace = "DejaVu Sans";

// Pairs a Qt writing system with a character set number; the table's order is the order of the
// sets in the FaceCharsets result.
struct WritingSystemCharset {
  QFontDatabase::WritingSystem system;
  std::uint8_t charset;
};

// Non-Latin sets first; ANSI is appended last (see the header).
constexpr std::array kCharsets{
    WritingSystemCharset{QFontDatabase::Greek, 161},
    WritingSystemCharset{QFontDatabase::Cyrillic, 204},
    WritingSystemCharset{QFontDatabase::Vietnamese, 163},
    WritingSystemCharset{QFontDatabase::Thai, 222},
    WritingSystemCharset{QFontDatabase::Hebrew, 177},
    WritingSystemCharset{QFontDatabase::Arabic, 178},
    WritingSystemCharset{QFontDatabase::Symbol, 2},
};

// Lengths are passed along because a string_view need not end in a zero byte.
bool SameText(std::string_view a, std::string_view b) {
  return QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()))
             .compare(QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())),
                      Qt::CaseInsensitive) == 0;
}

}  // namespace

std::string DefaultFace() { return std::string(kDefaultFace); }

bool FaceInstalled(const std::string& face) {
  return QFontDatabase::hasFamily(QString::fromStdString(face));
}

std::optional<std::string> FindFace(const std::string& face) {
  for (const Substitution& s : kSubstitutions) {
    // The table wins over an installed face of the same name: "arial" gives "Liberation Sans" even
    // where Arial is present. The replacement itself is not checked for being installed.
    if (SameText(face, s.requested)) return std::string(s.installed);
  }
  if (!face.empty() && FaceInstalled(face)) return face;
  return std::nullopt;
}

std::string SubstituteFace(const std::string& face) {
  // Tested first, so that "Default" is never looked up as a family name.
  if (SameText(face, "Default")) return DefaultFace();
  return FindFace(face).value_or(DefaultFace());
}

std::vector<std::uint8_t> FaceCharsets(const std::string& face) {
  const std::optional<std::string> installed = FindFace(face);
  if (!installed) return {};
  // Asked of the replacement, so "Arial" reports the sets of Liberation Sans.
  const QList<QFontDatabase::WritingSystem> systems =
      QFontDatabase::writingSystems(QString::fromStdString(*installed));
  std::vector<std::uint8_t> result;
  for (const WritingSystemCharset& entry : kCharsets) {
    if (systems.contains(entry.system)) result.push_back(entry.charset);
  }
  // A face with Latin and Greek gives {161, 0}. One that matches no entry still gets 0, so an
  // empty list can only mean an unknown face.
  if (systems.contains(QFontDatabase::Latin) || result.empty()) result.push_back(0);
  return result;
}

}  // namespace platform::gdi
