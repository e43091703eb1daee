#pragma once

#include <QWidget>

// The base of the program's own window controls: a widget placed on its owner.
class TGIS_BaseControl : public QWidget {
 public:
  explicit TGIS_BaseControl(QWidget* _owner);
};
