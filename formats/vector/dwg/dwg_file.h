/*
 * Gives a drawing file one owner for its reader: the reader is created from the path together with
 * the object, lives as long as it does, and has every operation passed straight on to it.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "formats/vector/dwg/dwg_reader.h"

class TGIS_LayerVector;

// A drawing file: owns its reader and forwards to it.
class TGIS_DWGFile {
 public:
  explicit TGIS_DWGFile(const std::string& _path)
      : dwgReader(std::make_unique<TDWG_Reader>(_path)) {}

  void Read() { dwgReader->Read(); }
  void Read(TGIS_Stream& _stream) { dwgReader->Read(_stream); }
  void BuildShapes(TGIS_LayerVector& _layer) { dwgReader->BuildShapes(_layer); }
  std::int32_t LayoutIndex() const { return dwgReader->LayoutIndex(); }
  void SetLayoutIndex(std::int32_t _value) { dwgReader->SetLayoutIndex(_value); }
  std::int32_t LayoutCount() const { return dwgReader->LayoutCount(); }
  std::string getLayoutName(std::int32_t _idx) const { return dwgReader->getLayoutName(_idx); }
  TDWG_Reader& Reader() { return *dwgReader; }

 private:
  // A moved-from file holds null here, so none of its forwarding methods may be called.
  std::unique_ptr<TDWG_Reader> dwgReader;
};
