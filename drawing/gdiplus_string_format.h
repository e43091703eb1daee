#pragma once

#include <optional>

#include "drawing/gdiplus_object.h"

// Layout rules for strings: flags, horizontal alignment and vertical (line) alignment.
class TGIS_GdipStringFormat : public TGIS_GdipObject {
 public:
  TGIS_GdipStringFormat(int _formatFlags, int _language);
  explicit TGIS_GdipStringFormat(const TGIS_GdipStringFormat* _format);

  // The shared typographic format (no extra padding, no clipping), made on the first request.
  // Users copy it before changing anything.
  static TGIS_GdipStringFormat* GenericTypographic();

  int FormatFlags();
  void SetFormatFlags(int _flags);
  TGIS_GdipStringAlignment Alignment();
  void SetAlignment(TGIS_GdipStringAlignment _align);
  TGIS_GdipStringAlignment LineAlignment();
  void SetLineAlignment(TGIS_GdipStringAlignment _align);

  bool Valid() const { return valid; }

 private:
  bool valid = false;
  int flags = 0;
  int language = 0;
  TGIS_GdipStringAlignment alignment = gisGdipStringAlignmentNear;
  TGIS_GdipStringAlignment lineAlignment = gisGdipStringAlignmentNear;
};
