#include <QPainter>
#include <memory>
#include <variant>

#include "drawing/gdiplus_device.h"
#include "drawing/gdiplus_graphics.h"
#include "drawing/gdiplus_image.h"
#include "drawing/gis_metafile.h"
#include "foundation/colour.h"

namespace {

// Pixels of this colour in a picture drawn through a temporary bitmap stay transparent.
constexpr TColor kKeyColour = 0x010816;

// The picture drawn at (0, 0) on a bitmap of its size: on the key colour (24 bits), or on
// full transparency for pictures with an alpha channel of their own.
TGIS_GdipBitmap PictureBitmap(const TGraphic& graphic, bool keyed) {
  TGIS_GdipBitmap bitmap(graphic.Width(), graphic.Height());
  if (const auto& pixels = bitmap.SharedPixels()) {
    pixels->fill(keyed ? QColor(0x16, 0x08, 0x01) : QColor(Qt::transparent));
    QPainter painter(pixels.get());
    graphic.DrawInto(painter, QRectF(0, 0, graphic.Width(), graphic.Height()));
  }
  return bitmap;
}

}  // namespace

void TGIS_GDIPlus::DrawPicture(const TRect& _rect, const TGraphic& _graphic, bool _keyed,
                               bool _turned, double _angle, int _dx, int _dy) {
  if (_graphic.Empty()) return;
  TGIS_GdipGraphics* g = GetGraphics();
  if (g == nullptr) return;
  // A metafile is played into the rectangle, so it stays sharp at any size and leaves the
  // ground alone wherever it draws nothing; other pictures go through a bitmap of their size.
  const auto* recording = dynamic_cast<const platform::gdi::RecordedPicture*>(&_graphic);
  if (recording != nullptr) _keyed = false;
  std::unique_ptr<TGIS_GdipImage> picture;
  if (recording != nullptr)
    picture = std::make_unique<TGIS_GdipMetafile>(*recording);
  else
    picture = std::make_unique<TGIS_GdipBitmap>(PictureBitmap(_graphic, _keyed));
  TGIS_GdipImageAttributes attributes;
  if (_keyed) attributes.SetColorKey(kKeyColour, kKeyColour, gisGdipColorAdjustTypeBitmap);
  struct Untransform {
    TGIS_GDIPlus& device;
    bool active;
    ~Untransform() {
      if (active) device.ResetTransformation();
    }
  } untransform{*this, _turned};
  if (_turned) SetTransformation(_angle, _dx, _dy);
  // The graphics takes the destination as left, top, width and height.
  const TRect dest{_rect.Left, _rect.Top, _rect.Right - _rect.Left, _rect.Bottom - _rect.Top};
  g->DrawImage(picture.get(), dest, 0, 0, _graphic.Width(), _graphic.Height(), gisGdipUnitPixel,
               _keyed ? &attributes : nullptr);
}

void TGIS_GDIPlus::DrawSymbol(const TRect& _rect, const TGraphic* _graphic, bool, double _angle,
                              int _dx, int _dy) {
  if (_graphic == nullptr) return;
  // A symbol stays inside the device's clip region; the graphics is left unclipped afterwards,
  // also when the drawing fails.
  struct Unclip {
    TGIS_GdipGraphics* graphics;
    ~Unclip() {
      if (graphics) graphics->ResetClip();
    }
  } unclip{nullptr};
  if (clip_rgn) {
    if (TGIS_GdipGraphics* g = GetGraphics()) {
      g->SetClip(clip_rgn.get(), gisGdipCombineModeReplace);
      unclip.graphics = g;
    }
  }
  switch (_graphic->GraphicKind()) {
    case TGraphic::Kind::Png:
      DrawPicture(_rect, *_graphic, false, true, _angle, _dx, _dy);
      break;
    case TGraphic::Kind::Metafile:
      // Metafiles are turned about their place but never moved by the offset.
      DrawPicture(_rect, *_graphic, false, _angle != 0, _angle, _dx, _dy);
      break;
    default:
      DrawPicture(_rect, *_graphic, true, true, _angle, _dx, _dy);
      break;
  }
}

void TGIS_GDIPlus::Draw(int _x, int _y, const TGraphic* _graphic) {
  if (_graphic == nullptr) return;
  StretchDraw(_x, _y, _x + _graphic->Width(), _y + _graphic->Height(), _graphic);
}

void TGIS_GDIPlus::Draw(int _x, int _y, TGIS_Metafile* _metafile, TColor) {
  if (_metafile != nullptr && _metafile->Metafile() != nullptr) Draw(_x, _y, _metafile->Metafile());
}

void TGIS_GDIPlus::StretchDraw(const TRect& _rect, const TGraphic* _graphic) {
  StretchDraw(_rect.Left, _rect.Top, _rect.Right, _rect.Bottom, _graphic);
}

void TGIS_GDIPlus::StretchDraw(int _left, int _top, int _right, int _bottom,
                               const TGraphic* _graphic) {
  if (_graphic != nullptr) {
    DrawPicture(TRect{_left, _top, _right, _bottom}, *_graphic, true, false, 0, 0, 0);
  }
}

void TGIS_GDIPlus::StretchDraw(const TRect& _rect, const TGraphic* _graphic, double _angle, int _dx,
                               int _dy) {
  if (_graphic != nullptr) DrawPicture(_rect, *_graphic, true, _angle != 0, _angle, _dx, _dy);
}

void TGIS_GDIPlus::StretchDrawSimple(const TRect& _rect, const TGraphic* _graphic) {
  if (_graphic != nullptr) DrawPicture(_rect, *_graphic, false, false, 0, 0, 0);
}

void TGIS_GDIPlus::Print(int _x, int _y, const TGraphic* _image) {
  if (_image == nullptr) return;
  DrawPicture(TRect{_x, _y, _x + _image->Width(), _y + _image->Height()}, *_image, false, false, 0,
              0, 0);
}

void TGIS_GDIPlus::Draw(int _x, int _y, const TImageList* _images, int _index) {
  const TGraphic* item = _images ? _images->Item(_index) : nullptr;
  if (item != nullptr) {
    DrawPicture(TRect{_x, _y, _x + item->Width(), _y + item->Height()}, *item, false, false, 0, 0,
                0);
  }
}

void TGIS_GDIPlus::StretchDrawOnCanvas(const TRect& _rect, TGIS_BitmapRef _bitmap, TColor _color) {
  const QImage* source = nullptr;
  if (auto* const* bitmap = std::get_if<TBitmap*>(&_bitmap); bitmap && *bitmap) {
    source = (*bitmap)->Pixels().get();
  } else if (auto* const* native = std::get_if<TGIS_GdipBitmap*>(&_bitmap); native && *native) {
    source = (*native)->Pixels();
  }
  TGIS_GdipGraphics* g = GetGraphics();
  if (source == nullptr || source->isNull() || g == nullptr) return;
  // A layer of the source's size on the background colour, laid over the device unscaled.
  TGIS_GdipBitmap layer(source->width(), source->height());
  if (!layer.SharedPixels()) return;
  layer.SharedPixels()->fill(Qt::transparent);
  const TRect clip = ClipRect();
  const TColor rgb = GisColorToRGB(_color);
  {
    QPainter painter(layer.SharedPixels().get());
    painter.fillRect(QRect(clip.Left, clip.Top, clip.Right - clip.Left, clip.Bottom - clip.Top),
                     QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
    painter.drawImage(
        QRectF(_rect.Left, _rect.Top, _rect.Right - _rect.Left, _rect.Bottom - _rect.Top), *source);
  }
  g = GetGraphics();
  g->DrawImage(&layer, 0, 0);
}

int TGIS_GDIPlus::StretchDIBits(int _destX, int _destY, int _destWidth, int _destHeight, int _srcX,
                                int _srcY, int _srcWidth, int _srcHeight, const void* _bits,
                                tagBITMAPINFO& _bitsInfo, std::uint32_t _usage,
                                std::uint32_t _rop) {
  // The pixels go straight to the device context, so the graphics object must not hold it.
  const bool bound = FGraphics != nullptr;
  if (bound) {
    ReleaseCanvas(canvas_set);
    canvas_set = false;
  }
  HDC dc = Handle();
  const int result =
      dc == nullptr ? 0
                    : platform::gdi::StretchDIBits(*dc, _destX, _destY, _destWidth, _destHeight,
                                                   _srcX, _srcY, _srcWidth, _srcHeight, _bits,
                                                   _bitsInfo.size_image, _bitsInfo, _usage, _rop);
  if (bound) canvas_set = AssignCanvas();
  return result;
}
