/*
 * Sets up a window with a small marker child that a plain left drag or a resize hides; nothing
 * here shows it again.
 */
#include "app/web_form.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPalette>

TMTFrm::TMTFrm() : FPanel1(new QFrame(this)) {
  setObjectName("TMTFrm");
  setWindowTitle("Ship Tracking");
  resize(517, 435);
  // The marker over the map's centre, until the map moves.
  FPanel1->setObjectName("Panel1");
  FPanel1->setGeometry(352, 232, 5, 5);
  FPanel1->setAutoFillBackground(true);
  QPalette colours = FPanel1->palette();
  colours.setColor(QPalette::Window, QColor(255, 0, 255));
  FPanel1->setPalette(colours);
}

void TMTFrm::mouseMoveEvent(QMouseEvent* event) {
  // The left button must be the only one held: a second button or a modifier key leaves the
  // marker.
  if (event->buttons() == Qt::LeftButton && event->modifiers() == Qt::NoModifier) FPanel1->hide();
  QWidget::mouseMoveEvent(event);
}

void TMTFrm::resizeEvent(QResizeEvent* event) {
  FPanel1->hide();
  QWidget::resizeEvent(event);
}
