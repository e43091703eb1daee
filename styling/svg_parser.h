#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/vcl_types.h"
#include "foundation/point.h"
#include "platform/xml/sax_reader.h"
#include "styling/svg_document.h"
#include "styling/svg_path.h"
#include "styling/svg_style_sheet.h"
#include "styling/svg_values.h"

class TGIS_GDI;
class TGIS_GDIStamp;

// The presentation state an SVG element inherits from the elements around it. An element
// without any styling is filled black, not stroked and visible.
struct T_SVGAttrib {
  TSvgMatrix matrix = kSvgIdentity;
  std::uint32_t fillColor = 0;
  double fillOpacity = 1;
  std::uint32_t strokeColor = 0;
  double strokeOpacity = 1;
  double strokeWidth = 1;
  // The element's own opacity, and that of the groups around it multiplied: both apply to its
  // fill and stroke.
  double opacity = 1;
  double groupOpacity = 1;
  bool hasFill = true;
  bool hasStroke = false;
  bool visible = true;
  // fill-rule: evenodd, or nonzero (SVG's default).
  bool evenOdd = false;
  // Drawing units; 0 reads as 10. Font settings are not inherited.
  double fontSize = 0;
  std::string fontFamily;

  // A frame for a child element: the parent's state apart from the font settings, its opacity
  // joining the groups'.
  static T_SVGAttrib Inherit(const T_SVGAttrib& _parent);
};

// The part of the drawing's units a symbol shows, centred on its anchor: (Left, Top) and
// (Right, Bottom) corners.
struct TSvgViewBox {
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;
  friend bool operator==(const TSvgViewBox&, const TSvgViewBox&) = default;
};

// Reads the small subset of SVG that symbols use (svg, g, rect, circle, ellipse, line, polyline,
// polygon, path, text, tspan, and use of any of them or of a symbol, with their presentation
// attributes, style attributes and style sheets) from a recorded document into a flat drawing
// list, and replays that list onto a drawing device at any place, scale, angle and colours.
// What only other elements refer to (defs, symbol, style, gradients, patterns, clip paths,
// masks, markers) is not drawn where it stands.
//
// The drawing list is a sequence of records, little-endian without padding: a 26-byte header
// (Int32 kind: 0 end, 1 open line, 2 area, 3 text, 4 area of several parts; Int32 fill colour;
// Byte no-fill; Int32 stroke colour; Int32 stroke width; Byte pen style; Int32 point count;
// Byte visible; Byte fill rule: 0 nonzero, 1 even-odd; Byte fill and Byte stroke opacity, 255
// opaque down to 0 invisible), then the points as pairs of Doubles in
// drawing units, already transformed. A text record then holds an Int32 n and n bytes: the rotation
// (Double, radians), the font size (Double, drawing units) and the characters in UTF-8. An area of
// several parts then holds an Int32 part count and the point count of each part (Int32).
//
// The document is outside input: elements nested beyond kMaxFrames attribute frames, drawings
// of more than kMaxPoints points, and uses that draw more than kMaxReferencedEvents events of
// the document again, fail the load.
class T_SVGParser : private SvgPointSink {
 public:
  static constexpr int32_t kMaxFrames = 256;
  static constexpr int64_t kMaxPoints = 1'000'000;
  static constexpr int64_t kMaxReferencedEvents = 200'000;
  static constexpr size_t kHeaderSize = 26;

  enum RecordKind : int32_t {
    kindEnd = 0,
    kindLine = 1,
    kindArea = 2,
    kindText = 3,
    kindAreas = 4,
  };

  T_SVGParser() = default;

  // Reads the document into the drawing list. Raises std::exception when it cannot (a number
  // that does not read, a limit passed).
  void Read(const SvgDocument& _document);

  // In drawing units; (0, 0, 0, 0) until an svg element is read.
  const TSvgViewBox& ViewBox() const { return viewBox; }
  const std::vector<std::uint8_t>& DrawingList() const { return metaStream; }

  // Replays the drawing list: the middle of the view box lands on `_origin` + `_offset`, turned
  // by the angle whose sine and cosine are given and scaled by `_symScale` device pixels per
  // drawing unit. Black in the drawing becomes `_symColor1` (fills and text) and `_symColor2`
  // (strokes), unless they are the renderer's colour marker. Leaves the device's pen, brush and
  // font as the last record set them.
  void Draw(TGIS_GDI& _canvas, TPoint _origin, TPoint _offset, double _symSin, double _symCos,
            double _symScale, TColor _symColor1, TColor _symColor2);

 private:
  // Walks the document's events from `_from` to `_to`, both included.
  void Walk(std::size_t _from, std::size_t _to);
  // The element `use` starting at `_use`: what it names, drawn in a frame of its own.
  void svgParseUse(std::size_t _use);
  // The elements as the walk meets them, by local name (a namespace prefix does not matter).
  void StartElement(const std::string& _localName, const platform::SaxAttributes& _attribs);
  void EndElement(const std::string& _localName);
  void Characters(const std::string& _chunk);

  // Draw record by record.
  void Replay(TGIS_GDI& _canvas, TPoint _origin, TPoint _offset, double _symSin, double _symCos,
              double _symScale, TColor _symColor1, TColor _symColor2);
  // Draw as the device's picture of the drawing in the look of `stamp` (`_replay` draws it
  // record by record), with the anchor shifted by `_shift`; false where the device keeps no
  // picture and the drawing is to be replayed.
  bool DrawStamped(TGIS_GDI& _canvas, TPoint _shift, const std::function<void()>& _replay);
  // Frames (svg_attributes.cpp).
  void svgPushAttr();
  void svgPopAttr();
  // Styles the top frame from the attributes of the element being walked that `_own` does not
  // take (it answers whether it took the attribute of that index), as SVG cascades them:
  // presentation attributes, then the style sheets' rules, then the style attribute, then the
  // sheets' and the style attribute's declarations marked important.
  void svgParseAttributes(const platform::SaxAttributes& _attribs,
                          const std::function<bool(int32_t)>& _own);
  void svgParseAttr(const std::string& _name, const std::string& _value);

  // Elements.
  // One of an element's own geometric attributes and the variable its value goes to.
  struct OwnAttribute {
    const char* name;
    double& value;
  };
  using AttributeReader = double (*)(const platform::SaxAttributes&, int32_t);
  // Reads the element's own attributes with `_read`, in document order; every other attribute
  // styles the element's frame.
  void svgParseOwnAttributes(const platform::SaxAttributes& _attribs,
                             std::initializer_list<OwnAttribute> _own, AttributeReader _read);
  void svgParseSvg(const platform::SaxAttributes& _attribs);
  void svgParseRect(const platform::SaxAttributes& _attribs);
  void svgParseLine(const platform::SaxAttributes& _attribs);
  void svgParseCircle(const platform::SaxAttributes& _attribs);
  void svgParseEllipse(const platform::SaxAttributes& _attribs);
  void svgParsePoly(const platform::SaxAttributes& _attribs, RecordKind _kind);
  void svgParsePath(const platform::SaxAttributes& _attribs);
  void svgParseText(const platform::SaxAttributes& _attribs);
  void svgEllipsePoints(double _cx, double _cy, double _rx, double _ry);
  void svgRoundedCorner(double _cx, double _cy, double _rx, double _ry, double _from, double _to);

  // The point sink and the records.
  void svgPathPrepare();
  void svgPathAddPoint(double _x, double _y) override;
  void svgPathClose() override;
  void svgPathAddPart() override;
  void svgPathStartSubpath() override { setFirst = true; }
  int32_t svgPathPointCount() const override { return nPoints; }
  void svgPathCreate(RecordKind _kind);
  void svgPathEnd();

  std::vector<T_SVGAttrib> svgAttr;
  int32_t nPoints = 0;
  int32_t nPartPoints = 0;
  int32_t nParts = 0;
  bool setFirst = false;
  double firstX = 0;
  double firstY = 0;
  TSvgViewBox viewBox;
  std::vector<double> points;
  std::vector<std::int32_t> parts;
  // The document being read, its style sheets and the start of the element being walked.
  const SvgDocument* document = nullptr;
  SvgStyleSheet sheet;
  std::size_t element = SvgDocument::kNone;
  // The elements the uses being drawn name, innermost last, and the events they drew so far.
  std::vector<std::size_t> referenced;
  int64_t referencedEvents = 0;
  bool textFlag = false;
  std::string text;  // characters of the text being read, UTF-8
  double textRotation = 0;
  double textFontSize = 0;
  int64_t totalPoints = 0;
  std::vector<std::uint8_t> metaStream;

  // The points of the drawing list turned and scaled to whole device pixels about the middle of
  // the view box, for the last angle and scale drawn: a symbol drawn at many places at one size
  // maps its points, and drops their repeats, once.
  struct TurnedPoints {
    double sin = 0;
    double cos = 0;
    double scale = 0;
    size_t listSize = 0;
    std::vector<TPoint> points;
    // The same in the device's fine units.
    std::vector<TPoint> finePoints;
    // The same as the drawing list holds them, to tell exactly which rings lie on one line.
    std::vector<TGIS_Point> listPoints;
    // Each line or area drawn, with its repeats dropped: its points in `kept`, its part sizes
    // (for an area of several parts) in `keptParts`.
    struct Shape {
      size_t pointsAt;
      int count;
      size_t partsAt;
    };
    std::vector<Shape> shapes;
    std::vector<TPoint> kept;
    std::vector<int> keptParts;
    // Whether the last replay went through the whole list with every shape in `shapes`, and
    // what it met on the way.
    bool complete = false;
    bool hasText = false;
    int widestPen = 0;

    bool Fits(double _sin, double _cos, double _scale, size_t _listSize) const {
      return _sin == sin && _cos == cos && _scale == scale && _listSize == listSize;
    }
    void Start(double _sin, double _cos, double _scale, size_t _listSize) {
      *this = {};
      sin = _sin;
      cos = _cos;
      scale = _scale;
      listSize = _listSize;
    }
  };
  TurnedPoints turned;
  // The device's picture of the drawing at the angle and scale of `turned`, with the device
  // and colours of the last draw.
  struct Stamp {
    std::shared_ptr<const TGIS_GDIStamp> picture;
    const TGIS_GDI* device = nullptr;
    TColor color1 = 0;
    TColor color2 = 0;
    // The anchor's shift when the picture was drawn.
    TPoint shift{};
    // The pen and brush the replay left on the device.
    TColor penColor = 0;
    TPenStyle penStyle = psSolid;
    int penWidth = 1;
    TColor brushColor = 0;
    TBrushStyle brushStyle = bsSolid;
  };
  Stamp stamp;
  // The device points of one record, kept between records and draws.
  std::vector<TPoint> drawPoints;
  std::vector<int> drawParts;
  // The same in the device's fine units, every point kept.
  std::vector<TPoint> finePoints;
  std::vector<int> fineParts;
};
