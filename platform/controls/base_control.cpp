/*
 * Splits right-click handling between two events so that one click opens the popup menu once;
 * without a menu both go on to QWidget.
 */
#include "platform/controls/base_control.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

TGIS_BaseControl::TGIS_BaseControl(QWidget* _owner) : QWidget(_owner) {}

void TGIS_BaseControl::mouseReleaseEvent(QMouseEvent* _event) {
  if (_event->button() == Qt::RightButton && FPopupMenu != nullptr) {
    FPopupMenu->popup(_event->globalPosition().toPoint());
    return;
  }
  QWidget::mouseReleaseEvent(_event);
}

void TGIS_BaseControl::contextMenuEvent(QContextMenuEvent* _event) {
  if (FPopupMenu == nullptr) {
    QWidget::contextMenuEvent(_event);
    return;
  }
  // The mouse's request is answered at the release of the button.
  if (_event->reason() != QContextMenuEvent::Mouse) FPopupMenu->popup(_event->globalPos());
  // Accepted even when nothing was opened here, or the request would travel on to the parent
  // widget.
  _event->accept();
}
