#include "platform/controls/base_control.h"

TGIS_BaseControl::TGIS_BaseControl(QWidget* _owner) : QWidget(_owner) {}
