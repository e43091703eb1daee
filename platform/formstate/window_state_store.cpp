#include "platform/formstate/window_state_store.h"

#include <QRect>
#include <QWidget>

#include "platform/inifile/ini_file.h"

namespace platform {
namespace {

enum StoredState { kNormal = 0, kMinimized = 1, kMaximized = 2 };

}  // namespace

void WindowStateStore::Save(const QWidget& window, const std::string& section) const {
  IniFile ini(FPath);
  QRect place =
      window.isMaximized() || window.isMinimized() ? window.normalGeometry() : window.geometry();
  // The place is the frame's, as moving the window places it on restoring; the size is the
  // window's own. Saving the inside's place would move the window down and right by its frame
  // at every start.
  place.moveTopLeft(place.topLeft() - (window.geometry().topLeft() - window.pos()));
  const int state = window.isMaximized() ? kMaximized : window.isMinimized() ? kMinimized : kNormal;
  ini.WriteInteger(section, "Left", place.x());
  ini.WriteInteger(section, "Top", place.y());
  ini.WriteInteger(section, "Width", place.width());
  ini.WriteInteger(section, "Height", place.height());
  ini.WriteInteger(section, "State", state);
}

void WindowStateStore::Restore(QWidget& window, const std::string& section) const {
  const IniFile ini(FPath);
  if (!ini.SectionExists(section)) return;
  const QRect current = window.geometry();
  const int width = ini.ReadInteger(section, "Width", current.width());
  const int height = ini.ReadInteger(section, "Height", current.height());
  if (width > 0 && height > 0) {
    window.resize(width, height);
    window.move(ini.ReadInteger(section, "Left", current.x()),
                ini.ReadInteger(section, "Top", current.y()));
  }
  switch (ini.ReadInteger(section, "State", kNormal)) {
    case kMaximized:
      window.setWindowState(Qt::WindowMaximized);
      break;
    case kMinimized:
      window.setWindowState(Qt::WindowMinimized);
      break;
    default:
      break;
  }
}

}  // namespace platform
