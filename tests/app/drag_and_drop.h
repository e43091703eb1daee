#pragma once

// A drag delivered as the window system delivers it: enter, move and drop at one point of a
// widget, sent through the application so that a drag ignored by the widget goes on to its
// parents as a real one would.

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

struct DragOutcome {
  bool Entered;  // some widget took the drag on entering
  bool Dropped;  // the drop was taken
};

inline DragOutcome DragAndDrop(QWidget* widget, const QMimeData& data, QPoint at) {
  constexpr Qt::DropActions kActions = Qt::MoveAction | Qt::CopyAction;
  QDragEnterEvent enter(at, kActions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &enter);
  QDragMoveEvent move(at, kActions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
  QDropEvent drop(at, kActions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &drop);
  return {enter.isAccepted(), drop.isAccepted()};
}
