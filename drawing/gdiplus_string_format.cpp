/*
 * Stores text layout settings behind a valid flag that only the constructors set. While it is
 * false, the getters record InvalidParameter and return 0 or near alignment, and the setters
 * change nothing. GenericTypographic hands out one static object, so callers must not delete it,
 * and a change made to it would reach everyone who uses it.
 */
#include "drawing/gdiplus_string_format.h"

namespace {
// No fit to the black box, line limit, no clipping.
constexpr int kTypographicFlags = 0x0004 | 0x2000 | 0x4000;
}  // namespace

TGIS_GdipStringFormat::TGIS_GdipStringFormat(int _formatFlags, int _language)
    : valid(true), flags(_formatFlags), language(_language) {
  Record(TGIS_GdipStatus::Ok);
}

TGIS_GdipStringFormat::TGIS_GdipStringFormat(const TGIS_GdipStringFormat* _format) {
  // A source whose own construction failed counts like a null one, so valid stays false here too.
  if (_format == nullptr || !_format->valid) {
    Record(TGIS_GdipStatus::InvalidParameter);
    return;
  }
  valid = true;
  flags = _format->flags;
  language = _format->language;
  alignment = _format->alignment;
  lineAlignment = _format->lineAlignment;
  Record(TGIS_GdipStatus::Ok);
}

TGIS_GdipStringFormat* TGIS_GdipStringFormat::GenericTypographic() {
  static TGIS_GdipStringFormat format(kTypographicFlags, 0);
  return &format;
}

int TGIS_GdipStringFormat::FormatFlags() {
  // Zero is also a proper set of flags, so only the recorded status tells a failure from no flags.
  return Record(valid ? TGIS_GdipStatus::Ok : TGIS_GdipStatus::InvalidParameter) ? flags : 0;
}
void TGIS_GdipStringFormat::SetFormatFlags(int _flags) {
  if (Record(valid ? TGIS_GdipStatus::Ok : TGIS_GdipStatus::InvalidParameter)) flags = _flags;
}
TGIS_GdipStringAlignment TGIS_GdipStringFormat::Alignment() {
  return Record(valid ? TGIS_GdipStatus::Ok : TGIS_GdipStatus::InvalidParameter)
             ? alignment
             : gisGdipStringAlignmentNear;
}
void TGIS_GdipStringFormat::SetAlignment(TGIS_GdipStringAlignment _align) {
  if (Record(valid ? TGIS_GdipStatus::Ok : TGIS_GdipStatus::InvalidParameter)) alignment = _align;
}
TGIS_GdipStringAlignment TGIS_GdipStringFormat::LineAlignment() {
  return Record(valid ? TGIS_GdipStatus::Ok : TGIS_GdipStatus::InvalidParameter)
             ? lineAlignment
             : gisGdipStringAlignmentNear;
}
void TGIS_GdipStringFormat::SetLineAlignment(TGIS_GdipStringAlignment _align) {
  if (Record(valid ? TGIS_GdipStatus::Ok : TGIS_GdipStatus::InvalidParameter)) {
    lineAlignment = _align;
  }
}
