#include "styling/svg_path.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "styling/svg_values.h"

namespace {

struct Pt {
  double x = 0;
  double y = 0;
};

Pt operator+(Pt _a, Pt _b) { return {_a.x + _b.x, _a.y + _b.y}; }
Pt operator-(Pt _a, Pt _b) { return {_a.x - _b.x, _a.y - _b.y}; }
Pt operator*(double _k, Pt _a) { return {_k * _a.x, _k * _a.y}; }
Pt Mid(Pt _a, Pt _b) { return {(_a.x + _b.x) / 2, (_a.y + _b.y) / 2}; }

// Deeper halving stops: a curve still not flat there is joined by straight segments.
constexpr int kMaxDepth = 12;
// Slightly above a quarter turn, so that a quarter turn makes one arc piece, not two.
constexpr double kArcPiece = 1.5717963267948964;

bool IsNumberStart(char _c) {
  return (_c >= '0' && _c <= '9') || _c == '+' || _c == '-' || _c == '.';
}

int ParameterCount(char _command) {
  switch (_command | 0x20) {
    case 'a':
      return 7;
    case 'c':
      return 6;
    case 'q':
    case 's':
      return 4;
    case 'l':
    case 'm':
    case 't':
      return 2;
    case 'h':
    case 'v':
      return 1;
    default:
      return 0;
  }
}

// Squared distance from `_p` to the segment from `_a` to `_b`.
double svgSegmentDistance2(Pt _p, Pt _a, Pt _b) {
  const Pt d = _b - _a;
  const double len2 = d.x * d.x + d.y * d.y;
  double s = 0;
  if (len2 > 0) s = std::clamp(((_p.x - _a.x) * d.x + (_p.y - _a.y) * d.y) / len2, 0.0, 1.0);
  const Pt q = _a + s * d - _p;
  return q.x * q.x + q.y * q.y;
}

class PathRunner {
 public:
  PathRunner(double _tol, SvgPointSink& _sink) : tol2(_tol * _tol), sink(_sink) {}

  bool Run(std::string_view _data);

 private:
  void Command(char _letter);
  void Number(double _value);
  void Execute();
  // Whether the next number of the present command is an arc flag, which needs no separator.
  bool FlagExpected() const { return (command | 0x20) == 'a' && (fill == 3 || fill == 4); }

  void Add(Pt _p) { sink.svgPathAddPoint(_p.x, _p.y); }
  void Cubic(Pt _p0, Pt _p1, Pt _p2, Pt _p3, int _depth);
  void Quad(Pt _p0, Pt _p1, Pt _p2, int _depth);
  void CubicTo(Pt _c1, Pt _c2, Pt _end);
  void QuadTo(Pt _c, Pt _end);
  void Arc(double _rx, double _ry, double _phi, bool _large, bool _sweep, Pt _end);
  void ArcSegment(Pt _c, double _rx, double _ry, double _cosPhi, double _sinPhi, double _a,
                  double _b);

  double tol2;
  SvgPointSink& sink;
  Pt current;
  // The control point that a smooth curve reflects, with the kind of curve that left it ('c' for
  // cubic, 'q' for quadratic, 0 when the last segment was no curve: then the reflection is the
  // current point itself).
  Pt lastControl;
  char lastCurve = 0;
  // Where the present subpath began: a closed subpath returns there, and a segment drawn after
  // the close without a move starts a new subpath there.
  Pt subpathStart;
  bool moveNext = false;
  bool afterClose = false;
  char command = 0;
  double params[10] = {};
  int fill = 0;
  bool closed = false;
};

bool PathRunner::Run(std::string_view _data) {
  size_t pos = 0;
  while (true) {
    while (pos < _data.size() &&
           (static_cast<unsigned char>(_data[pos]) <= 32 || _data[pos] == ','))
      ++pos;
    if (pos >= _data.size()) break;
    const char c = _data[pos];
    if (FlagExpected() && (c == '0' || c == '1')) {
      Number(c - '0');
      ++pos;
    } else if (IsNumberStart(c)) {
      Number(svgReadNumber(_data, pos));
    } else {
      Command(c);
      ++pos;
    }
  }
  return closed;
}

void PathRunner::Command(char _letter) {
  command = _letter;
  if (_letter == 'M' || _letter == 'm') {
    sink.svgPathStartSubpath();
    if (sink.svgPathPointCount() > 0) sink.svgPathAddPart();
    fill = 0;
    moveNext = true;
    afterClose = false;
  } else if (_letter == 'Z' || _letter == 'z') {
    closed = true;
    sink.svgPathClose();
    fill = 0;
    current = subpathStart;
    lastCurve = 0;
    afterClose = true;
  }
  // Other letters keep the numbers already read: an incomplete group is completed by the
  // numbers that follow.
}

void PathRunner::Number(double _value) {
  // Numbers before the first command letter, and after Z or a letter the path grammar does not
  // know, have no command to run.
  const int needed = ParameterCount(command);
  if (needed == 0) return;
  if (fill < 10) params[fill++] = _value;
  if (fill == needed) {
    Execute();
    fill = 0;
  }
}

void PathRunner::Execute() {
  const bool relative = command >= 'a';
  const char kind = static_cast<char>(command | 0x20);
  if (afterClose && kind != 'm') {
    // A segment after a close without a move begins a new subpath at the closed one's start.
    sink.svgPathStartSubpath();
    sink.svgPathAddPart();
    Add(subpathStart);
  }
  afterClose = false;
  const Pt base = relative ? current : Pt{};
  const double* p = params;
  const char curveBefore = lastCurve;
  lastCurve = 0;
  switch (kind) {
    case 'm':
    case 'l':
      current = base + Pt{p[0], p[1]};
      Add(current);
      if (kind == 'm' && moveNext) subpathStart = current;
      moveNext = false;
      break;
    case 'h':
      current.x = base.x + p[0];
      Add(current);
      break;
    case 'v':
      current.y = base.y + p[0];
      Add(current);
      break;
    case 'c': {
      const Pt c2 = base + Pt{p[2], p[3]};
      CubicTo(base + Pt{p[0], p[1]}, c2, base + Pt{p[4], p[5]});
      break;
    }
    case 's': {
      // The reflection of the last cubic's second control point; after any other segment the
      // first control point is the current point.
      const Pt c1 = curveBefore == 'c' ? 2 * current - lastControl : current;
      CubicTo(c1, base + Pt{p[0], p[1]}, base + Pt{p[2], p[3]});
      break;
    }
    case 'q':
      QuadTo(base + Pt{p[0], p[1]}, base + Pt{p[2], p[3]});
      break;
    case 't':
      QuadTo(curveBefore == 'q' ? 2 * current - lastControl : current, base + Pt{p[0], p[1]});
      break;
    case 'a':
      Arc(p[0], p[1], p[2], p[3] == 1, p[4] == 1, base + Pt{p[5], p[6]});
      break;
    default:
      break;
  }
}

void PathRunner::CubicTo(Pt _c1, Pt _c2, Pt _end) {
  Cubic(current, _c1, _c2, _end, 0);
  Add(_end);
  lastControl = _c2;
  lastCurve = 'c';
  current = _end;
}

void PathRunner::QuadTo(Pt _c, Pt _end) {
  Quad(current, _c, _end, 0);
  Add(_end);
  lastControl = _c;
  lastCurve = 'q';
  current = _end;
}

// Emits the inner points of the curve: the middle points of its final pieces, never its ends.
void PathRunner::Cubic(Pt _p0, Pt _p1, Pt _p2, Pt _p3, int _depth) {
  if (_depth > kMaxDepth) return;
  const Pt p01 = Mid(_p0, _p1);
  const Pt p12 = Mid(_p1, _p2);
  const Pt p23 = Mid(_p2, _p3);
  const Pt p012 = Mid(p01, p12);
  const Pt p123 = Mid(p12, p23);
  const Pt m = Mid(p012, p123);
  if (_depth > 0 && svgSegmentDistance2(m, _p0, _p3) < tol2) {
    Add(m);
    return;
  }
  Cubic(_p0, p01, p012, m, _depth + 1);
  Cubic(m, p123, p23, _p3, _depth + 1);
}

void PathRunner::Quad(Pt _p0, Pt _p1, Pt _p2, int _depth) {
  if (_depth > kMaxDepth) return;
  const Pt p01 = Mid(_p0, _p1);
  const Pt p12 = Mid(_p1, _p2);
  const Pt m = Mid(p01, p12);
  if (_depth > 0 && svgSegmentDistance2(m, _p0, _p2) < tol2) {
    Add(m);
    return;
  }
  Quad(_p0, p01, m, _depth + 1);
  Quad(m, p12, _p2, _depth + 1);
}

// The endpoint arc of SVG 1.1, converted to its centre form and cut into cubic pieces.
void PathRunner::Arc(double _rx, double _ry, double _phi, bool _large, bool _sweep, Pt _end) {
  const Pt start = current;
  if (start.x == _end.x && start.y == _end.y) return;
  double rx = std::fabs(_rx);
  double ry = std::fabs(_ry);
  const auto lineToEnd = [&] {
    Add(_end);
    current = _end;
    lastControl = _end;
  };
  // An arc without extent in one direction is a straight line, as SVG draws it.
  if (rx == 0 || ry == 0) return lineToEnd();
  const double phi = _phi * std::numbers::pi / 180;
  const double cosPhi = std::cos(phi);
  const double sinPhi = std::sin(phi);
  const Pt h = 0.5 * (start - _end);
  const double x1 = cosPhi * h.x + sinPhi * h.y;
  const double y1 = -sinPhi * h.x + cosPhi * h.y;
  const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
  if (lambda > 1) {
    rx *= std::sqrt(lambda);
    ry *= std::sqrt(lambda);
  }
  const double v = rx * rx * y1 * y1 + ry * ry * x1 * x1;
  if (v == 0) return;
  double k = std::sqrt(std::fabs(rx * rx * ry * ry / v - 1));
  if (_large == _sweep) k = -k;
  const double cx1 = k * rx * y1 / ry;
  const double cy1 = -k * ry * x1 / rx;
  const Pt centre = Pt{cosPhi * cx1 - sinPhi * cy1, sinPhi * cx1 + cosPhi * cy1} + Mid(start, _end);
  const Pt u{(x1 - cx1) / rx, (y1 - cy1) / ry};
  const Pt w{(-x1 - cx1) / rx, (-y1 - cy1) / ry};
  const double lu = std::hypot(u.x, u.y);
  const double lw = std::hypot(w.x, w.y);
  if (lu == 0 || lu * lw == 0) return;
  double theta1 = std::acos(std::clamp(u.x / lu, -1.0, 1.0));
  if (u.y < 0) theta1 = -theta1;
  double delta = std::acos(std::clamp((u.x * w.x + u.y * w.y) / (lu * lw), -1.0, 1.0));
  if (u.x * w.y - w.x * u.y < 0) delta = -delta;
  if (_sweep && delta < 0) delta += 2 * std::numbers::pi;
  if (!_sweep && delta > 0) delta -= 2 * std::numbers::pi;
  // Numbers out of range (infinities, not-a-number) leave no arc to cut.
  if (!std::isfinite(theta1) || !std::isfinite(delta) || !std::isfinite(centre.x) ||
      !std::isfinite(centre.y))
    return lineToEnd();
  const int n = static_cast<int>(std::ceil(std::fabs(delta / kArcPiece)));
  for (int i = 0; i < n; ++i)
    ArcSegment(centre, rx, ry, cosPhi, sinPhi, theta1 + i * delta / n,
               theta1 + (i + 1) * delta / n);
  current = _end;
  lastControl = _end;
  lastCurve = 0;
}

void PathRunner::ArcSegment(Pt _c, double _rx, double _ry, double _cosPhi, double _sinPhi,
                            double _a, double _b) {
  const double q = std::sin((_b - _a) / 4);
  const double t = 8.0 / 3 * q * q / std::sin((_b - _a) / 2);
  const auto place = [&](double _x, double _y) {
    return Pt{_c.x + _cosPhi * _x - _sinPhi * _y, _c.y + _sinPhi * _x + _cosPhi * _y};
  };
  const Pt c1 =
      place(_rx * (std::cos(_a) - t * std::sin(_a)), _ry * (std::sin(_a) + t * std::cos(_a)));
  const Pt c2 =
      place(_rx * (std::cos(_b) + t * std::sin(_b)), _ry * (std::sin(_b) - t * std::cos(_b)));
  const Pt end = place(_rx * std::cos(_b), _ry * std::sin(_b));
  CubicTo(c1, c2, end);
}

}  // namespace

bool svgRunPathData(std::string_view _data, double _tol, SvgPointSink& _sink) {
  PathRunner runner(_tol, _sink);
  return runner.Run(_data);
}
