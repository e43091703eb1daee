/*
 * Builds the named buttons, labels and panels of the forms and loads their icons; each widget is
 * handed to the parent passed in, which deletes it as Qt parents do.
 */
#include "app/form_controls.h"

#include <QFileInfo>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>

QToolButton* MakeButton(const char* name, const QString& text, const QString& hint,
                        QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(text);
  button->setToolTip(hint);
  button->setAutoRaise(true);
  return button;
}

void ShowFocusAsHighlight(QToolButton* button) {
  button->setStyleSheet("QToolButton:focus { background-color: palette(highlight); }");
}

QLabel* MakeLabel(const char* name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

QFrame* MakePanel(const char* name, QWidget* parent) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(name);
  panel->setFrameShape(QFrame::StyledPanel);
  // Without its own background the panel would let what lies beneath show through.
  panel->setAutoFillBackground(true);
  return panel;
}

QIcon ProgramPicture(const QString& resource) {
  QImageReader reader(resource, QFileInfo(resource).suffix().toLatin1());
  // Makes the reader rely on the format given above, so a suffix that does not match the content
  // fails to load.
  reader.setAutoDetectImageFormat(false);
  // A failed read gives a null image and so an empty icon, with no error raised.
  return QIcon(QPixmap::fromImage(reader.read()));
}
