#pragma once

#include <QPainterPath>
#include <QPolygonF>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "drawing/gdiplus_object.h"
#include "drawing/vcl_types.h"
#include "platform/gdiplus/surface.h"

class TGIS_GDIStamp;
class TGIS_GdipBrush;
class TGIS_GdipFont;
class TGIS_GdipGraphicsPath;
class TGIS_GdipImage;
class TGIS_GdipImageAttributes;
class TGIS_GdipPen;
class TGIS_GdipRegion;
class TGIS_GdipStringFormat;

// An antialiasing graphics on a device context, a bitmap or a recording metafile. Integer
// coordinates name pixel centres. Operations with a nil pen, brush, font or image record
// InvalidParameter and draw nothing.
class TGIS_GdipGraphics : public TGIS_GdipObject {
 public:
  explicit TGIS_GdipGraphics(HDC _hdc);
  // A nil image gives an object without graphics.
  explicit TGIS_GdipGraphics(const TGIS_GdipImage* _image);
  ~TGIS_GdipGraphics() override;

  void SetClip(const TGIS_GdipRegion* _region) { SetClip(_region, gisGdipCombineModeReplace); }
  TRect ClipBounds();
  TRect VisibleClipBounds();
  float DpiX();
  float DpiY();
  void SetPageUnit(TGIS_GdipUnit _unit);
  int GetSmoothingMode();
  void SetSmoothingMode(int _mode);
  TGIS_GdipTextRenderingHint TextRenderingHint();
  void SetTextRenderingHint(TGIS_GdipTextRenderingHint _hint);

  void DrawEllipse(const TGIS_GdipPen* _pen, int _x, int _y, int _width, int _height);
  void DrawImage(const TGIS_GdipImage* _image, int _x, int _y);
  void DrawImage(const TGIS_GdipImage* _image, const TRect& _destRect, int _srcX, int _srcY,
                 int _srcWidth, int _srcHeight, TGIS_GdipUnit _srcUnit,
                 const TGIS_GdipImageAttributes* _imageAttr);
  void DrawLine(const TGIS_GdipPen* _pen, int _x1, int _y1, int _x2, int _y2);
  void DrawLines(const TGIS_GdipPen* _pen, std::span<const TPoint> _points);
  void DrawPath(const TGIS_GdipPen* _pen, const TGIS_GdipGraphicsPath* _path);
  void DrawPie(const TGIS_GdipPen* _pen, int _x, int _y, int _width, int _height, int _startAngle,
               int _sweepAngle);
  void DrawPolygon(const TGIS_GdipPen* _pen, std::span<const TPoint> _points);
  void DrawRectangle(const TGIS_GdipPen* _pen, const TRect& _rect);
  void DrawString(const std::string& _s, const TGIS_GdipFont* _font, const TGIS_GdipBrush* _brush,
                  const TRect& _layoutRectangle, const TGIS_GdipStringFormat* _format);
  void DrawString(const std::string& _s, const TGIS_GdipFont* _font, const TGIS_GdipBrush* _brush,
                  float _x, float _y, const TGIS_GdipStringFormat* _format);
  void FillEllipse(const TGIS_GdipBrush* _brush, int _x, int _y, int _width, int _height);
  void FillPie(const TGIS_GdipBrush* _brush, int _x, int _y, int _width, int _height,
               int _startAngle, int _sweepAngle);
  void FillRectangle(const TGIS_GdipBrush* _brush, const TRect& _rect);
  void FillRectangle(const TGIS_GdipBrush* _brush, int _left, int _top, int _width, int _height);
  void FillPolygon(const TGIS_GdipBrush* _brush, std::span<const TPoint> _points,
                   TGIS_GdipFillMode _fillMode = gisGdipFillModeAlternate);
  // A polygon of fractional points, filled by the non-zero rule.
  void FillPolygon(const TGIS_GdipBrush* _brush, const QPolygonF& _polygon);
  // FillPolygon then DrawPolygon in one pass over the surface; either may be null and is then
  // left out.
  void FillAndDrawPolygon(const TGIS_GdipBrush* _brush, const TGIS_GdipPen* _pen,
                          std::span<const TPoint> _points, TGIS_GdipFillMode _fillMode);
  // Rings of `_parts` consecutive points each, every ring closed on itself, filled as one area:
  // their windings are counted together under the fill mode, as the figures of one path. The
  // points are in `_unit`ths of a pixel.
  void FillPolygons(const TGIS_GdipBrush* _brush, std::span<const TPoint> _points,
                    std::span<const int> _parts, TGIS_GdipFillMode _fillMode, int _unit = 1);

  // Shares one painter among the calls up to the matching EndBatch where the target allows it
  // (a device context on an image).
  void BeginBatch();
  void EndBatch();

  // The device's RecordStamp and DrawStamp on this graphics (TGIS_GDI): a picture is kept where
  // the graphics draws through a device context on an image, with no scaling or turning.
  std::shared_ptr<const TGIS_GDIStamp> RecordStamp(const TRect& _bounds,
                                                   const std::function<void()>& _draw);
  bool DrawStamp(const TGIS_GDIStamp& _stamp, TPoint _by);

  // A device context on the same target, valid until ReleaseHdc.
  HDC GetHdc();
  void ReleaseHdc(HDC _hdc);

  void IntersectClip(const TRect& _rect);
  void SetClip(const TRect& _rect, TGIS_GdipCombineMode _combineMode);
  void SetClip(const TGIS_GdipRegion* _region, TGIS_GdipCombineMode _combineMode);
  void ResetClip();
  void ResetTransform();
  void RotateTransform(float _angle, TGIS_GdipMatrixOrder _order);
  void TranslateTransform(float _dx, float _dy, TGIS_GdipMatrixOrder _order);
  // The bounding box of one unwrapped layout of the text, each side rounded; `_width` is not
  // used.
  TGIS_GdipSizeF MeasureString(const std::string& _text, const TGIS_GdipFont* _font, int _width,
                               const TGIS_GdipStringFormat* _stringFormat);
  TGIS_GdipStatus GetLastStatus() { return TakeLastStatus(); }

  bool Valid() const { return nativeGraphics != nullptr; }
  float Dpi() const { return nativeGraphics ? nativeGraphics->Dpi() : 96.0f; }

 private:
  bool Check(bool ok);
  void Combine(const QPainterPath& shape, TGIS_GdipCombineMode mode);
  void Stroke(const TGIS_GdipPen* pen, const QPainterPath& path);
  // Draws the lines straight into the target's pixels when the pen is solid, wider than a pixel
  // and round at its joins and ends, and the target an image drawn on without transform or
  // clip; false when the painter has to draw them.
  bool RasteriseWideLine(const TGIS_GdipPen* pen, std::span<const TPoint> points);
  // Fills the rings in a solid brush under the fill mode and outlines each with a solid pen of
  // one pixel (either may be null) straight into the target's pixels, on the same terms; false
  // when the painter has to draw them. Points are in `unit`ths of a pixel; outlines take whole
  // pixels only.
  bool RasteriseArea(const QBrush* brush, const QPen* pen, std::span<const TPoint> points,
                     std::span<const int> parts, TGIS_GdipFillMode fillMode, int unit = 1);
  // The image calls may write into, with the pixels they may change, when the target is an
  // image drawn on without transform and with no clip but a rectangle; otherwise nullptr.
  QImage* RasterTarget(QRect& clip);
  void Fill(const TGIS_GdipBrush* brush, const QPainterPath& path, bool whole_pixels = false);

  std::unique_ptr<platform::gdiplus::Surface> nativeGraphics;
  std::unique_ptr<platform::gdi::DeviceContext> heldContext;
  TGIS_GdipTextRenderingHint textHint = gisGdipTextRenderingHintSystemDefault;
  TGIS_GdipUnit pageUnit = gisGdipUnitDisplay;
};
