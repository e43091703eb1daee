#pragma once

// Controls of the forms made in one place: named as on the form, with their hints.

#include <QIcon>
#include <QString>

class QFrame;
class QLabel;
class QToolButton;
class QWidget;

QToolButton* MakeButton(const char* name, const QString& text, const QString& hint,
                        QWidget* parent);
// A button showing a picture alone fills with the highlight while it holds the keyboard, as the
// text buttons do (the style marks it with two faint lines only).
void ShowFocusAsHighlight(QToolButton* button);

QLabel* MakeLabel(const char* name, const QString& text, QWidget* parent);
// A framed panel drawn over the chart.
QFrame* MakePanel(const char* name, QWidget* parent);
// A picture that travels inside the program (a resource path), read as the format its name ends
// in. Left to recognise the picture itself, Qt would first load every image-format plugin (and
// the libraries under them) to ask each whether it reads the file: most of the cost of the
// program's pictures at start.
QIcon ProgramPicture(const QString& resource);
