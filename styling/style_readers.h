#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/vcl_types.h"
#include "foundation/shared_types.h"
#include "styling/style_bitmap.h"
#include "styling/symbol_abstract.h"

class TGIS_Ini;
class TGIS_ParamsField;

// Reads one style key during a loading pass: converts the stored text with the value the
// property had when the reader was made as default, and hands the result to the property's
// setter.
class T_read {
 public:
  virtual ~T_read() = default;
  virtual void Read(const std::string& _key, const std::string& _value) = 0;
  // Readers of file names get the stored text unescaped and, when it has an extension, made
  // absolute against the ini's folder.
  virtual bool ReadsPath() const { return false; }
};

std::unique_ptr<T_read> T_readString(std::function<void(const std::string&)> _fn, std::string _def);
std::unique_ptr<T_read> T_readFloat(std::function<void(double)> _fn, double _def);
std::unique_ptr<T_read> T_readInteger(std::function<void(int32_t)> _fn, int32_t _def);
std::unique_ptr<T_read> T_readColor(std::function<void(uint32_t)> _fn, uint32_t _def);
std::unique_ptr<T_read> T_readBoolean(std::function<void(bool)> _fn, bool _def);
std::unique_ptr<T_read> T_readPen(std::function<void(TPenStyle)> _fn, TPenStyle _def);
std::unique_ptr<T_read> T_readPattern(std::function<void(TBrushStyle)> _fn, TBrushStyle _def);
std::unique_ptr<T_read> T_readMarker(std::function<void(TGIS_MarkerStyle)> _fn,
                                     TGIS_MarkerStyle _def);
std::unique_ptr<T_read> T_readPosition(std::function<void(TGIS_LabelPositions)> _fn,
                                       TGIS_LabelPositions _def);
std::unique_ptr<T_read> T_readAlignment(std::function<void(TGIS_LabelAlignment)> _fn,
                                        TGIS_LabelAlignment _def);
std::unique_ptr<T_read> T_readChart(std::function<void(TGIS_ChartStyle)> _fn, TGIS_ChartStyle _def);
std::unique_ptr<T_read> T_readGround(std::function<void(TGIS_3DGroundType)> _fn,
                                     TGIS_3DGroundType _def);
std::unique_ptr<T_read> T_readBasement(std::function<void(TGIS_3DBasementType)> _fn,
                                       TGIS_3DBasementType _def);
std::unique_ptr<T_read> T_readSymbol(
    std::function<void(const std::shared_ptr<TGIS_SymbolAbstract>&)> _fn,
    std::shared_ptr<TGIS_SymbolAbstract> _def);
// Hands the bitmap read (none for none) to the setter; `_def` is the property's picture when the
// reader is made (held: the property's own picture changes as it is read).
std::unique_ptr<T_read> T_readBitmapSafe(std::function<void(styling::StyleBitmap)> _fn,
                                         styling::StyleBitmap _def);
// Reads the three keys of a field-driven value (the field key + ".Field", ".Factor",
// ".Scalable"). AddFieldReaders registers it under all three, so any one present reads the group.
std::unique_ptr<T_read> T_readField(const TGIS_Ini& _ini, TGIS_ParamsField& _prm,
                                    const TGIS_ParamsField* _def);

// One walk over an ini section serves a whole style with its nested parameter objects: every
// loader opens a pass, registers readers for its keys and applies; only the outermost apply walks
// the current section and calls the reader of each key found (keys match without regard to
// case; keys without a reader are ignored). Passes belong to the thread that loads.
void OpenReaders();
// Raises EGIS_Exception when the key already has a reader in this pass.
void AddReader(const std::string& _key, std::unique_ptr<T_read> _reader);
// Ends a pass; the outermost one walks the section. The readers are dropped also when a reader
// raises, and the error then propagates.
void ApplyReaders(const TGIS_Ini& _ini);
// One loading pass: opens it, lets `_register` add its readers and ends it, also when
// registering raised.
void RunLoadingPass(const TGIS_Ini& _ini, const std::function<void()>& _register);
void AddFieldReaders(const TGIS_Ini& _ini, const std::string& _fieldKey, TGIS_ParamsField& _prm);

namespace styling {

// The parameter objects the ini's current section has keys for, each named by the part of its
// keys before the first dot ("Line" for "Line.Width"), compared as readers compare keys. A key
// beyond ASCII counts for every object. Lets a section skip loading objects it says nothing of.
class SectionKeyGroups {
 public:
  explicit SectionKeyGroups(const TGIS_Ini& _ini);
  bool Names(std::string_view _group) const;

 private:
  std::vector<std::string> folded;  // the keys as readers compare them
  bool beyondAscii = false;
};

}  // namespace styling
