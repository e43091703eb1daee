// The outside headers that most test translation units parse, compiled once per test executable
// instead of once per file (GoogleTest alone is some 100,000 lines with the standard library, Qt
// as many again). Only outside headers belong here: our own would be precompiled as system
// headers and lose their warnings. The Qt groups are taken only where the executable's include
// path has them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#if __has_include(<QPainter>)
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPicture>
#include <QPixmap>
#include <QRegion>
#include <QString>
#include <QTransform>
#endif

#if __has_include(<QWidget>)
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#endif
