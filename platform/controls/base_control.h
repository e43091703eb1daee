#pragma once

#include <QWidget>

// Which scroll bars a control shows beside its client area.
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
// Whether a control draws a frame around its client area.
enum TBorderStyle { bsNone, bsSingle };

// The base of the program's own window controls: a widget placed on its owner.
class TGIS_BaseControl : public QWidget {
 public:
  explicit TGIS_BaseControl(QWidget* _owner);
};
