// The outside headers that most benchmarks parse, compiled once for all of them instead of once
// per benchmark: Google Benchmark, the standard library and Qt's painting classes that the drawing
// layer's headers bring are some 150,000 lines, nearly all of a benchmark's compile. Only outside
// headers belong here: our own would be precompiled as system headers and lose their warnings.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include <QBrush>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPicture>
#include <QRectF>
#include <QRegion>
#include <QTransform>
