#include "platform/controls/escape_key_poll.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <utility>
#include <vector>

namespace platform::controls {

namespace {

// The widget an object belongs to: itself or its nearest widget parent (a timer's owner).
QWidget* OwningWidget(QObject* _object) {
  while (_object && !_object->isWidgetType()) _object = _object->parent();
  return static_cast<QWidget*>(_object);
}

bool IsKeyEvent(QEvent::Type _type) {
  return _type == QEvent::KeyPress || _type == QEvent::KeyRelease ||
         _type == QEvent::ShortcutOverride;
}

// Events that would run the window's own handlers in the middle of the work.
bool Waits(QEvent::Type _type) {
  switch (_type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::Timer:
      return true;
    default:
      return false;
  }
}

class EscapeFilter : public QObject {
 public:
  explicit EscapeFilter(QWidget* _window) : window(_window) {}

  bool eventFilter(QObject* _receiver, QEvent* _event) override {
    const QEvent::Type type = _event->type();
    const bool key = IsKeyEvent(type);
    if (!key && !Waits(type) && type != QEvent::Paint && type != QEvent::UpdateRequest)
      return false;
    QWidget* widget = OwningWidget(_receiver);
    if (!widget || widget->window() != window) return false;
    if (key) {
      const bool escape = type == QEvent::KeyPress &&
                          static_cast<QKeyEvent*>(_event)->key() == Qt::Key_Escape;
      escaped = escaped || escape;
      return escape;
    }
    if (type == QEvent::Paint || type == QEvent::UpdateRequest) {
      repaint.emplace_back(widget);
    } else {
      later.emplace_back(_receiver, std::unique_ptr<QEvent>(_event->clone()));
    }
    return true;
  }

  // Sends what waited to where it was going, behind the events already queued.
  void Release() {
    for (const QPointer<QWidget>& widget : repaint)
      if (widget) widget->update();
    for (auto& [receiver, event] : later)
      if (receiver) QCoreApplication::postEvent(receiver, event.release());
  }

  bool escaped = false;

 private:
  QWidget* window;
  std::vector<QPointer<QWidget>> repaint;
  std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> later;
};

}  // namespace

bool TakePendingEscape(QWidget* _window) {
  if (!_window || !QCoreApplication::instance()) return false;
  EscapeFilter filter(_window);
  QCoreApplication::instance()->installEventFilter(&filter);
  // Window-system events first become Qt events; posted ones are sent; the filter sees both.
  QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
  QCoreApplication::instance()->removeEventFilter(&filter);
  filter.Release();
  return filter.escaped;
}

}  // namespace platform::controls
