#pragma once

// Controls of the forms made in one place: named as on the form, with their hints.

#include <QString>

class QFrame;
class QLabel;
class QToolButton;
class QWidget;

QToolButton* MakeButton(const char* name, const QString& text, const QString& hint,
                        QWidget* parent);
QLabel* MakeLabel(const char* name, const QString& text, QWidget* parent);
// A framed panel drawn over the chart.
QFrame* MakePanel(const char* name, QWidget* parent);
