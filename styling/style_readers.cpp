/*
 * Turns the keys of an ini section into style values in one walk. Loaders open a pass and register
 * readers; nested passes add to the same per-thread table, and the outermost ApplyReaders hands
 * each stored text to the reader of its key. Setters therefore run only after the nested loaders
 * have returned, so whatever a reader refers to must still exist then. OpenReaders and
 * ApplyReaders must be paired, which RunLoadingPass ensures even when registering raises.
 */
#include "styling/style_readers.h"

#include <algorithm>
#include <unordered_map>

#include "foundation/exception.h"
#include "foundation/paths.h"
#include "foundation/text_case.h"
#include "styling/ini_accessor.h"
#include "styling/params_field.h"
#include "styling/style_value_texts.h"
#include "styling/symbol_texts.h"

namespace {

// A reader bound to its converter, setter and default.
class ValueReader : public T_read {
 public:
  explicit ValueReader(std::function<void(const std::string&)> _apply) : apply(std::move(_apply)) {}
  void Read(const std::string&, const std::string& _value) override { apply(_value); }

 private:
  std::function<void(const std::string&)> apply;
};

template <typename T, typename Convert>
std::unique_ptr<T_read> Bind(std::function<void(T)> _fn, T _def, Convert _convert) {
  // The default is held by the reader from registration on, so setters that run earlier in the
  // walk cannot change it. Whatever the converter returns goes to the setter, the default
  // included.
  return std::make_unique<ValueReader>([fn = std::move(_fn), def = std::move(_def), _convert](
                                           const std::string& value) { fn(_convert(value, def)); });
}

class SymbolReader : public T_read {
 public:
  SymbolReader(std::function<void(const std::shared_ptr<TGIS_SymbolAbstract>&)> _fn,
               std::shared_ptr<TGIS_SymbolAbstract> _def)
      : fn(std::move(_fn)), def(std::move(_def)) {}
  void Read(const std::string&, const std::string& _value) override {
    fn(GisTextToSymbol(_value, def));
  }
  bool ReadsPath() const override { return true; }

 private:
  std::function<void(const std::shared_ptr<TGIS_SymbolAbstract>&)> fn;
  std::shared_ptr<TGIS_SymbolAbstract> def;
};

class BitmapReader : public T_read {
 public:
  BitmapReader(std::function<void(styling::StyleBitmap)> _fn, styling::StyleBitmap _def)
      : fn(std::move(_fn)), def(std::move(_def)) {}
  void Read(const std::string&, const std::string& _value) override {
    fn(GisTextToBitmap(_value, def));
  }
  bool ReadsPath() const override { return true; }

 private:
  std::function<void(styling::StyleBitmap)> fn;
  styling::StyleBitmap def;  // held: the property's own picture changes as it is read
};

class FieldReader : public T_read {
 public:
  FieldReader(const TGIS_Ini& _ini, TGIS_ParamsField& _prm, const TGIS_ParamsField* _def)
      : ini(_ini), prm(_prm), def(_def) {}
  void Read(const std::string& _key, const std::string&) override {
    // Cutting at the last dot turns "Line.Width.Factor" into "Line.Width", the key the group
    // shares. The stored text is ignored because ReadFromIni gets the ini itself; with all three
    // keys present the group is read three times.
    prm.ReadFromIni(ini, _key.substr(0, _key.rfind('.')), def);
  }

 private:
  const TGIS_Ini& ini;
  TGIS_ParamsField& prm;
  const TGIS_ParamsField* def;
};

struct ReaderPass {
  std::unordered_map<std::string, std::unique_ptr<T_read>> readers;  // folded key -> reader
  int nesting = 0;
};

thread_local ReaderPass tlsPass;

}  // namespace

std::unique_ptr<T_read> T_readString(std::function<void(const std::string&)> _fn,
                                     std::string _def) {
  return std::make_unique<ValueReader>(
      [fn = std::move(_fn), def = std::move(_def)](const std::string& value) {
        fn(GisTextToString(value, def));
      });
}
std::unique_ptr<T_read> T_readFloat(std::function<void(double)> _fn, double _def) {
  return Bind(std::move(_fn), _def,
              [](const std::string& t, double d) { return GisTextToFloat(t, d); });
}
std::unique_ptr<T_read> T_readInteger(std::function<void(int32_t)> _fn, int32_t _def) {
  return Bind(std::move(_fn), _def,
              [](const std::string& t, int32_t d) { return GisTextToInteger(t, d); });
}
std::unique_ptr<T_read> T_readColor(std::function<void(uint32_t)> _fn, uint32_t _def) {
  return Bind(std::move(_fn), _def,
              [](const std::string& t, uint32_t d) { return GisTextToColor(t, d); });
}
std::unique_ptr<T_read> T_readBoolean(std::function<void(bool)> _fn, bool _def) {
  return Bind(std::move(_fn), _def,
              [](const std::string& t, bool d) { return GisTextToBoolean(t, d); });
}
std::unique_ptr<T_read> T_readPen(std::function<void(TPenStyle)> _fn, TPenStyle _def) {
  return Bind(std::move(_fn), _def,
              [](const std::string& t, TPenStyle d) { return GisTextToPenStyle(t, d); });
}
std::unique_ptr<T_read> T_readPattern(std::function<void(TBrushStyle)> _fn, TBrushStyle _def) {
  return Bind(std::move(_fn), _def,
              [](const std::string& t, TBrushStyle d) { return GisTextToBrushStyle(t, d); });
}
std::unique_ptr<T_read> T_readMarker(std::function<void(TGIS_MarkerStyle)> _fn,
                                     TGIS_MarkerStyle _def) {
  return Bind(std::move(_fn), _def,
              [](const std::string& t, TGIS_MarkerStyle d) { return GisTextToMarkerStyle(t, d); });
}
std::unique_ptr<T_read> T_readPosition(std::function<void(TGIS_LabelPositions)> _fn,
                                       TGIS_LabelPositions _def) {
  return Bind(std::move(_fn), _def, [](const std::string& t, TGIS_LabelPositions d) {
    return GisTextToLabelPositions(t, d);
  });
}
std::unique_ptr<T_read> T_readAlignment(std::function<void(TGIS_LabelAlignment)> _fn,
                                        TGIS_LabelAlignment _def) {
  return Bind(std::move(_fn), _def, [](const std::string& t, TGIS_LabelAlignment d) {
    return GisTextToLabelAlignment(t, d);
  });
}
std::unique_ptr<T_read> T_readChart(std::function<void(TGIS_ChartStyle)> _fn,
                                    TGIS_ChartStyle _def) {
  return Bind(std::move(_fn), _def,
              [](const std::string& t, TGIS_ChartStyle d) { return GisTextToChartStyle(t, d); });
}
std::unique_ptr<T_read> T_readGround(std::function<void(TGIS_3DGroundType)> _fn,
                                     TGIS_3DGroundType _def) {
  return Bind(std::move(_fn), _def, [](const std::string& t, TGIS_3DGroundType d) {
    return GisTextTo3DGroundType(t, d);
  });
}
std::unique_ptr<T_read> T_readBasement(std::function<void(TGIS_3DBasementType)> _fn,
                                       TGIS_3DBasementType _def) {
  return Bind(std::move(_fn), _def, [](const std::string& t, TGIS_3DBasementType d) {
    return GisTextTo3DBasementType(t, d);
  });
}
std::unique_ptr<T_read> T_readSymbol(
    std::function<void(const std::shared_ptr<TGIS_SymbolAbstract>&)> _fn,
    std::shared_ptr<TGIS_SymbolAbstract> _def) {
  return std::make_unique<SymbolReader>(std::move(_fn), std::move(_def));
}

std::unique_ptr<T_read> T_readBitmapSafe(std::function<void(styling::StyleBitmap)> _fn,
                                         styling::StyleBitmap _def) {
  return std::make_unique<BitmapReader>(std::move(_fn), std::move(_def));
}

std::unique_ptr<T_read> T_readField(const TGIS_Ini& _ini, TGIS_ParamsField& _prm,
                                    const TGIS_ParamsField* _def) {
  return std::make_unique<FieldReader>(_ini, _prm, _def);
}

void OpenReaders() { ++tlsPass.nesting; }

void AddReader(const std::string& _key, std::unique_ptr<T_read> _reader) {
  // Folding makes "Line.Width" and "LINE.WIDTH" one key, so registering both raises.
  const auto [it, added] = tlsPass.readers.emplace(foundation::UnicodeUpperCase(_key), std::move(_reader));
  if (!added) throw EGIS_Exception("Duplicates not allowed", _key, 0);
}

void ApplyReaders(const TGIS_Ini& _ini) {
  // With one nested pass the count stands at 2: the inner call lowers it to 1 and returns, leaving
  // its readers in the table; the outer call lowers it to 0 and walks.
  if (--tlsPass.nesting > 0) return;
  // Readers never outlive their pass, whatever happens during the walk.
  struct EndPass {
    ~EndPass() {
      // Readers left behind would make the next pass on this thread raise when it registers the
      // same key, and could call setters of objects already gone.
      tlsPass.readers.clear();
      tlsPass.nesting = 0;
    }
  } endPass;
  // The order is that of the section's pairs, not of registration. A registered key that the
  // section lacks never reaches its setter, so that property keeps its value.
  for (const auto& [key, stored] : _ini.SectionPairs()) {
    const auto it = tlsPass.readers.find(foundation::UnicodeUpperCase(key));
    if (it == tlsPass.readers.end()) continue;
    if (it->second->ReadsPath()) {
      std::string path = styling::StoredPath(stored);
      // Only a text with an extension is resolved as a file name, such as "north.png"; one without
      // is handed over merely unescaped.
      if (!GisExtractExt(path).empty()) path = _ini.GetAbsolutePath(path);
      it->second->Read(key, path);
    } else {
      it->second->Read(key, stored);
    }
  }
}

void AddFieldReaders(const TGIS_Ini& _ini, const std::string& _fieldKey, TGIS_ParamsField& _prm) {
  // The field is passed as its own default by pointer, not as a copy, so unlike the defaults of
  // the other readers it shows whatever the field holds when the key is read.
  for (const char* suffix : {".Field", ".Factor", ".Scalable"})
    AddReader(_fieldKey + suffix, T_readField(_ini, _prm, &_prm));
}

void RunLoadingPass(const TGIS_Ini& _ini, const std::function<void()>& _register) {
  OpenReaders();
  try {
    _register();
  } catch (...) {
    // The count must drop here too, or later passes on this thread would never get back to 0 and
    // would walk nothing. At the outermost level this still applies the readers registered before
    // the error.
    ApplyReaders(_ini);
    throw;
  }
  ApplyReaders(_ini);
}

namespace styling {

SectionKeyGroups::SectionKeyGroups(const TGIS_Ini& _ini) {
  for (const auto& [key, value] : _ini.SectionPairs()) {
    // A set high bit marks a byte outside ASCII. Such a key is not stored; it makes Names answer
    // true for every group, which costs at worst a needless load.
    if (std::any_of(key.begin(), key.end(), [](char _c) { return (_c & 0x80) != 0; }))
      beyondAscii = true;
    else
      folded.push_back(foundation::UnicodeUpperCase(key));
  }
}

bool SectionKeyGroups::Names(std::string_view _group) const {
  if (beyondAscii) return true;
  // The dot is part of the prefix: "Line" gives "LINE.", which matches "LINE.WIDTH" but neither
  // "LINEAR.WIDTH" nor a bare "LINE".
  const std::string prefix = foundation::UnicodeUpperCase(_group) + '.';
  return std::any_of(folded.begin(), folded.end(), [&](const std::string& _key) {
    return std::string_view(_key).substr(0, prefix.size()) == prefix;
  });
}

}  // namespace styling
