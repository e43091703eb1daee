/*
 * Shows a web map service as a layer by turning opening and painting into HTTP requests. SetUp
 * fetches the capabilities document and keeps what it says in FCapabilities, which Draw then reads
 * for the layer name, picture format and map address, so SetUp has to come before Draw. Draw works
 * out the visible part in screen pixels and in degrees, asks for that picture, decodes it through
 * an installed hook and stretches it onto the viewer's canvas.
 */
#include "viewer/layers/layer_wms.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

#include "drawing/gis_bitmap.h"
#include "styling/picture_hooks.h"
#include "drawing/gis_gdi.h"
#include "foundation/exception.h"
#include "foundation/http_fetch.h"
#include "foundation/resource_text.h"
#include "viewer/viewer.h"

namespace {

constexpr int32_t kWgs84 = 4326;
constexpr int32_t kHttpOk = 200;

// `_address` with the parameters appended ("?" or "&" as the address needs).
std::string WithQuery(const std::string& _address, const std::string& _parameters) {
  // An address without "?" starts a query here, so past this line the address holds at least that
  // character and back() is valid.
  if (_address.find('?') == std::string::npos) return _address + "?" + _parameters;
  const char last = _address.back();
  return _address + (last == '?' || last == '&' ? "" : "&") + _parameters;
}

std::optional<viewer::WmsCapabilities> FetchCapabilities(const std::string& _address) {
  const foundation::HttpText answer =
      foundation::HttpFetchText(WithQuery(_address, "SERVICE=WMS&REQUEST=GetCapabilities"));
  if (answer.Status != kHttpOk) return std::nullopt;
  return viewer::ReadWmsCapabilities(answer.Body);
}

// PNG when offered, then JPEG, then the first format; PNG when none is listed.
std::string PictureFormat(const std::vector<std::string>& _formats) {
  // Names are compared whole, and the preference order beats the service's order: image/gif
  // followed by image/jpeg gives image/jpeg.
  for (const char* wanted : {"image/png", "image/jpeg"}) {
    if (std::ranges::find(_formats, wanted) != _formats.end()) return wanted;
  }
  return _formats.empty() ? "image/png" : _formats.front();
}

std::string Coordinate(double _value) {
  char text[32];
  // Twelve significant digits, so a third becomes 0.333333333333; even a negative value with a
  // three-digit exponent fits the buffer.
  std::snprintf(text, sizeof text, "%.12g", _value);
  return text;
}

// The text as a query value: every byte but the unreserved letters, digits and "-._~" as %XX.
std::string Encoded(const std::string& _text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : _text) {
    // Plain char may be signed; without the cast a byte above 7F could give a negative index into
    // kHex.
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      encoded += c;
    } else {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0xF];
    }
  }
  return encoded;
}

}  // namespace

TGIS_LayerWMS::TGIS_LayerWMS() { FFileInfo = "Web Map Service"; }

bool TGIS_LayerWMS::PreRecognize(const std::string& _path, std::string& _new_path) {
  _new_path.clear();
  // The document is read and dropped, so SetUp fetches it again. Bounds are not checked here: a
  // service that names a layer without bounds is recognized, yet SetUp raises for it.
  return FetchCapabilities(_path).has_value();
}

void TGIS_LayerWMS::SetUp() {
  TGIS_LayerAbstract::SetUp();
  const std::optional<viewer::WmsCapabilities> capabilities = FetchCapabilities(Path());
  if (!capabilities || GisIsEmptyExtent(capabilities->Bounds))
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEBADFORMAT), Path(), 0);
  FCapabilities = *capabilities;
  // A service that lists no GetMap address is asked for maps at the address the layer was opened
  // with.
  if (FCapabilities.GetMapAddress.empty()) FCapabilities.GetMapAddress = Path();
  SetCSByEPSG(kWgs84);
  SetExtent(FCapabilities.Bounds);
}

void TGIS_LayerWMS::Paint() {
  if (!FViewer || FViewer->Zoom() == 0) return;
  // A handler set by the program replaces the drawing; it has to call Draw itself if it wants the
  // picture.
  if (OnPaintLayer)
    OnPaintLayer(FViewer, this);
  else
    Draw();
}

bool TGIS_LayerWMS::Draw() {
  if (!FViewer || FCapabilities.LayerName.empty()) return false;
  TGIS_GDI* device = FViewer->Canvas();
  if (device == nullptr) return false;
  // The part of the layer in view, in the viewer's system and in the service's.
  if (!GisExtentsOverlap(ProjectedExtent(), FViewer->VisibleExtent())) return false;
  // Clipping to the view keeps the request no larger than the window, however large the layer's
  // bounds are.
  const TGIS_Extent shown = GisExtentIntersection(ProjectedExtent(), FViewer->VisibleExtent());
  const TRect rect = FViewer->MapToScreenRect(shown);
  const int width = rect.Right - rect.Left;
  const int height = rect.Bottom - rect.Top;
  // A part in view that is thinner than a pixel rounds to no width or height, and no picture can
  // be asked for.
  if (width <= 0 || height <= 0) return false;
  const TGIS_Extent asked = UnprojectExtent(shown);
  // Version 1.1.1 takes the box as longitude, latitude for EPSG:4326. Version 1.3.0 swaps these
  // axes and renames SRS to CRS, so the version cannot be changed alone.
  const std::string request =
      "SERVICE=WMS&VERSION=1.1.1&REQUEST=GetMap&STYLES=&SRS=EPSG:4326&LAYERS=" +
      Encoded(FCapabilities.LayerName) +
      "&FORMAT=" + Encoded(PictureFormat(FCapabilities.Formats)) +
      "&BBOX=" + Coordinate(asked.XMin) + "," + Coordinate(asked.YMin) + "," +
      Coordinate(asked.XMax) + "," + Coordinate(asked.YMax) + "&WIDTH=" + std::to_string(width) +
      "&HEIGHT=" + std::to_string(height) + "&TRANSPARENT=TRUE";
  const foundation::HttpText answer =
      foundation::HttpFetchText(WithQuery(FCapabilities.GetMapAddress, request));
  // A service may report an error as an XML document under status 200, so the content type is
  // checked as well as the status.
  if (answer.Status != kHttpOk || GisMimeImageKind(answer.ContentType, true) == 0)
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEREAD), FCapabilities.GetMapAddress,
                         answer.Status);
  // Decoded by the drawing layer where a program draws: a tool that draws nothing links none of it.
  const auto decode = styling::InstalledPictureHooks().LoadFromStream;
  if (!decode) return false;
  // The span borrows the bytes of the answer, which must stay alive until decoding ends.
  const styling::StyleBitmap picture = decode(
      std::span(reinterpret_cast<const std::uint8_t*>(answer.Body.data()), answer.Body.size()),
      std::nullopt);
  device->StretchDraw(rect, picture.get());
  return true;
}
