#pragma once

#include <string>

#include "drawing/vcl_types.h"
#include "foundation/object.h"

// The device's font. The height is kept in pixels (negative: a character height) for the
// target's resolution; the size in points is derived from it.
class TGIS_Font : public TGIS_ObjectDisposable {
 public:
  explicit TGIS_Font(int _pixelsPerInch);

  void Reset();

  const std::string& Name() const { return FName; }
  // An empty name is ignored.
  void SetName(const std::string& _value);
  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset _value);
  // The colour is applied whenever text is drawn, so it does not mark the font changed.
  TColor Color() const { return FColor; }
  void SetColor(TColor _value) { FColor = _value; }
  int Height() const { return FHeight; }
  int Orientation() const { return FOrientation; }
  void SetOrientation(int _value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles _value);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch _value);
  int PixelsPerInch() const { return FPixelsPerInch; }
  // Keeps the size in points: the height follows the new resolution.
  void SetPixelsPerInch(int _value);
  int Size() const;
  void SetSize(int _value);

  void Assign(const TGIS_Font& _source);
  void Assign(const TFont& _source);
  // The font as the platform's font description, refreshed on every read.
  const TFont& Vcl();

  bool Changed() const { return FChanged; }

  // Copy the present state / tell whether it differs from the copy (back ends).
  virtual void SaveState() {}
  virtual bool StateChanged() const { return false; }

 protected:
  std::string FName;
  TFontCharset FCharset = 1;
  TColor FColor = clWindowText;
  int FHeight = 0;
  int FOrientation = 0;
  TFontStyles FStyle = 0;
  TFontPitch FPitch = fpDefault;
  int FPixelsPerInch = 96;
  bool FChanged = false;
  TFont FVcl;
};

// The state a back end's native font was made from.
struct TGIS_FontState {
  std::string Name;
  TFontStyles Style = 0;
  int Height = 0;
  int Orientation = 0;
  TFontCharset Charset = 0;
  int PixelsPerInch = 0;
  TFontPitch Pitch = fpDefault;
};
