// Writing a DXF layer's file: any vector layer exported as a minimal ASCII drawing (header
// with the extent, the application table of the extended data, POINT, TEXT and POLYLINE
// entities), a new empty drawing built, and the layer's own shapes saved.
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "formats/vector/dxf/dxf_code_pages.h"
#include "formats/vector/dxf/dxf_writing.h"
#include "formats/vector/dxf/layer_dxf.h"
#include "formats/vector/exported_shape.h"
#include "foundation/buffered_file_stream.h"
#include "foundation/exception.h"
#include "foundation/file_save.h"
#include "foundation/number_text.h"
#include "foundation/paths.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "foundation/variant_convert.h"
#include "shapes/shape.h"
#include "shapes/shape_layer.h"
#include "styling/params_area.h"
#include "styling/params_label.h"
#include "styling/params_line.h"
#include "styling/params_marker.h"
#include "styling/params_section_vector.h"
#include "viewer/viewer.h"

namespace {

// Progress is reported once per this many shapes met.
constexpr std::int64_t kBusyStep = 5000;
constexpr int kUtf8 = 65001;
// The application the extended data are registered under.
constexpr const char* kApplication = "ADE";

std::string WithName(std::string _text, const std::string& _name) {
  const std::size_t at = _text.find("%s");
  if (at != std::string::npos) _text.replace(at, 2, _name);
  return _text;
}

// A shape's value as text; empty for a field its layer does not have.
std::string FieldText(const TGIS_Shape& _shape, const std::string& _name) {
  if (_name.empty() || !_shape.Layer() || _shape.Layer()->FindField(_name) < 0) return {};
  return GisVarToStrOrEmpty(_shape.GetField(_name));
}

// Writes the entities of one shape. Every value that comes from the data is put on one line.
class ShapeWriter {
 public:
  // Texts are written in the code page, the characters it lacks as codes.
  ShapeWriter(TGIS_Stream& _out, const TGIS_LayerDXF& _target, int _codePage)
      : out(_out), target(_target), escaping(_codePage) {
    out.SetCodePage(_codePage);
  }

  void Lines(std::initializer_list<std::string_view> _lines) {
    for (std::string_view line : _lines) out.WriteLine(std::string(line));
  }
  void Value(std::string_view _value) { out.WriteLine(escaping.Escaped(dxf::OneLine(_value))); }
  int CodePage() const { return escaping.CodePage(); }
  void Number(double _value) { out.WriteLine(GisFloatToDotStr(_value)); }
  void Point(std::string_view _x, std::string_view _y, std::string_view _z,
             const TGIS_Point3D& _p) {
    Lines({_x});
    Number(_p.X);
    Lines({_y});
    Number(_p.Y);
    Lines({_z});
    Number(_p.Z);
  }

  void WriteShape(TGIS_Shape& _shape) {
    layerName = FieldText(_shape, "DXF_LAYER");
    if (layerName.empty() && _shape.Layer())
      layerName = GisExtractNameNoExt(GisExtractName(_shape.Layer()->Name()));
    switch (_shape.ShapeType()) {
      case gisShapeTypePoint: writePoint(_shape); break;
      case gisShapeTypeMultiPoint: writeMultiPoint(_shape); break;
      case gisShapeTypeArc: writePolylines(_shape, false); break;
      case gisShapeTypePolygon: writePolylines(_shape, true); break;
      default: break;  // other kinds have no entity here
    }
  }

 private:
  void writeLayer() {
    Lines({"  8"});
    Value(layerName);
  }

  void writeColor(TGIS_Color _color, const std::string& _stored) {
    Lines({" 62"});
    if (!_stored.empty() && _stored != "0")
      Value(_stored);
    else
      Value(std::to_string(dxf::PaletteNumberOf(_color)));
  }

  void writeText(TGIS_Shape& _shape, bool _fromLabelField) {
    TGIS_ParamsLabel& label = _shape.Params().Labels();
    const std::string text =
        _fromLabelField ? FieldText(_shape, label.Field()) : FieldText(_shape, "DXF_LABEL");
    std::string height = FieldText(_shape, "DXF_LABEL_HEIGHT");
    if (height.empty() || height == "0") height = "0.5";
    std::string angle = FieldText(_shape, "DXF_LABEL_ANGLE");
    if (angle.empty()) angle = "0";
    const std::string h = dxf::HorizontalJustificationOf(label.Position());
    const std::string v = dxf::VerticalJustificationOf(label.Position());
    TGIS_Point3D at;
    if (_fromLabelField) {
      const TGIS_Point c = _shape.Centroid();
      at = TGIS_Point3D{c.X, c.Y, 0};
    } else {
      at = _shape.GetFirstPoint3D();
    }
    Lines({"0", "TEXT", "1"});
    Value(text);
    Lines({"40"});
    Value(height);
    Lines({"50"});
    Value(angle);
    Lines({"72", h, "73", v});
    Point(" 10", " 20", " 30", at);
    if (h != "0" || v != "0") Point(" 11", " 21", " 31", at);
  }

  void writeXData(const TGIS_Shape& _shape) {
    if (!_shape.Layer() || _shape.Layer()->FieldsCount() == 0) return;
    Lines({"1001", kApplication, "1002", "{", "1011", "0", "1021", "0", "1031", "0"});
    for (const auto& field : target.Fields()) {
      if (field->Deleted()) continue;
      Lines({"1000"});
      Value(field->NewName() + "=" + FieldText(_shape, field->NewName()));
    }
    Lines({"1002", "}"});
  }

  void writePoint(TGIS_Shape& _shape) {
    const std::string stored = FieldText(_shape, "DXF_LABEL");
    if (!stored.empty()) {
      writeText(_shape, false);
      writeLayer();
    } else if (!_shape.Params().Labels().Field().empty()) {
      writeText(_shape, true);
      writeLayer();
    } else {
      Lines({"  0", "POINT"});
      writeLayer();
      Point(" 10", " 20", " 30", _shape.GetFirstPoint3D());
    }
    writeColor(_shape.Params().Marker().Color(), FieldText(_shape, "DXF_COLOR"));
    writeXData(_shape);
  }

  void writeMultiPoint(TGIS_Shape& _shape) {
    if (_shape.GetNumParts() == 0) return;
    const TGIS_Color color = _shape.Params().Marker().Color();
    const std::string stored = FieldText(_shape, "DXF_COLOR");
    for (int i = 0; i < _shape.GetPartSize(0); ++i) {
      Lines({"  0", "POINT"});
      writeLayer();
      writeColor(color, stored);
      Point(" 10", " 20", " 30", _shape.GetPoint3D(0, i));
      writeXData(_shape);
    }
  }

  void writePolylines(TGIS_Shape& _shape, bool _closed) {
    const TGIS_Color color = _closed ? _shape.Params().Area().OutlineColor()
                                     : _shape.Params().Line().Color();
    const std::string stored = FieldText(_shape, "DXF_COLOR");
    for (int part = 0; part < _shape.GetNumParts(); ++part) {
      Lines({"  0", "POLYLINE"});
      writeLayer();
      writeColor(color, stored);
      Lines({" 66", "     1", " 10", "0", " 20", "0", " 30", "0", " 70",
             _closed ? "     1" : "     0"});
      writeXData(_shape);
      for (int i = 0; i < _shape.GetPartSize(part); ++i) {
        Lines({"  0", "VERTEX"});
        writeLayer();
        Lines({" 70", "     0"});
        Point(" 10", " 20", " 30", _shape.GetPoint3D(part, i));
      }
      Lines({"  0", "SEQEND"});
    }
    if (_closed && !FieldText(_shape, _shape.Params().Labels().Field()).empty())
      writeText(_shape, true);
  }

  TGIS_Stream& out;
  const TGIS_LayerDXF& target;
  dxf::CodePageEscaping escaping;
  std::string layerName;
};

// The code page the drawing declares: the layer's own when it is one drawings declare, else the
// one that holds most characters of the texts to be written (the layer's name, the fields' names
// and the values of the shapes that will be written).
int DrawingCodePage(const TGIS_LayerDXF& _target, TGIS_LayerVector& _layer,
                    const TGIS_Extent& _extent, const std::string& _scope) {
  if (_target.CodePage() != kUtf8 && dxf::IsDeclarable(_target.CodePage()))
    return _target.CodePage();
  dxf::CodePageChoice choice;
  choice.Count(_layer.Name());
  for (const auto& field : _target.Fields()) choice.Count(field->NewName());
  TGIS_LayerVectorEnumerator walk(&_layer, _extent, _scope, nullptr, "", true);
  while (walk.MoveNext())
    for (const auto& field : _layer.Fields())
      if (!field->Deleted()) choice.Count(GisVarToStrOrEmpty(walk.Current()->GetField(field->Name())));
  return choice.Best();
}

// The release is the one of drawings whose texts are in the code page they declare.
void WriteFrameStart(ShapeWriter& _w, const TGIS_Extent& _extent) {
  _w.Lines({"  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", "AC1009", "  9",
            "$DWGCODEPAGE", "  3", dxf::NameOfCodePage(_w.CodePage()), "  9", "$EXTMIN", " 10"});
  _w.Number(_extent.XMin);
  _w.Lines({" 20"});
  _w.Number(_extent.YMin);
  _w.Lines({"  9", "$EXTMAX", " 10"});
  _w.Number(_extent.XMax);
  _w.Lines({" 20"});
  _w.Number(_extent.YMax);
  _w.Lines({"  0", "ENDSEC", "  0", "SECTION", "   2", "TABLES", "  0", "TABLE", "   2", "APPID",
            " 70", "     1", "  0", "APPID", "  2", kApplication, " 70", "    64", "  0",
            "ENDTAB", "  0", "ENDSEC", "  0", "SECTION", "  2", "ENTITIES"});
}

}  // namespace

void TGIS_LayerDXF::reopenFile() {
  RevertShapes();
  FItems.clear();
  subLayers.Clear();
  FLayers.Clear();
  FFields.clear();
  ClearFieldDictionaries();
  SetIsModified(false);
  FIsOpened = false;
  Open();
}

void TGIS_LayerDXF::Build(const std::string& _path, const TGIS_Extent& _extent,
                          TGIS_ShapeType _type, TGIS_DimensionType _dim) {
  TGIS_LayerVector::Build(_path, _extent, _type, _dim);
  if (GisFileExistsNoRaise(Path()))
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEEXIST), Path(), 0);
  ImportLayer(this, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
}

void TGIS_LayerDXF::SaveData() {
  TGIS_LayerVector::SaveData();
  if (MustSave()) ImportLayer(this, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
}

void TGIS_LayerDXF::ImportLayer(TGIS_LayerVector* _layer, const TGIS_Extent& _extent,
                                TGIS_ShapeType _type, const std::string& _scope,
                                bool _truncated) {
  if (!_layer) return;
  if (!GisCanWriteFiles(Path(), true, true, true))
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_LAYERSAVERROR), Path(), 0);

  const std::int32_t progressEnd = _layer->GetLastUid();
  TGIS_Viewer* viewer = _layer->Viewer();
  if (viewer) viewer->BusyPrepare(_layer, WithName(GisResourceText(GIS_RS_BUSY_SAVE), Name()));
  struct BusyLevel {
    TGIS_Viewer* Viewer;
    void* Sender;
    ~BusyLevel() {
      if (Viewer) Viewer->BusyRelease(Sender);
    }
  } busy{viewer, _layer};

  ImportStructure(_layer);
  PrepareExportFieldNames(32);
  ExportStructureToFLD();
  const bool sameFile = SharesStoreWith(_layer);
  const TGIS_Extent exportExtent = GisExtentIntersection(_layer->Extent(), _extent);
  // The shapes of the layer's own file are written back as stored, whichever layer object holds
  // them: the rectification stays the file's and applies once, when they are read.
  const formats::ExportTarget target = formats::ExportTarget::Of(*this, *_layer);

  bool abort = false;
  {
    foundation::AtomicFileSave save(Path());
    auto out = std::make_unique<TGIS_BufferedFileStream>(save.TakeFile(), nullptr, nullptr);
    out->SetOutCodePage(OutCodePage());

    // Every shape of the layer's own file is saved, whatever scope it is shown with.
    const std::string savedScope = _layer->Scope();
    struct ScopeBack {
      TGIS_LayerVector* Layer;
      std::string Scope;
      ~ScopeBack() { Layer->SetScope(Scope); }
    } scopeBack{_layer, savedScope};
    if (sameFile) _layer->SetScope("");

    try {
      ShapeWriter writer(*out, *this, DrawingCodePage(*this, *_layer, exportExtent, _scope));
      WriteFrameStart(writer, exportExtent);
      std::int64_t met = 0;
      TGIS_LayerVectorEnumerator walk(_layer, exportExtent, _scope, nullptr, "", true);
      while (walk.MoveNext()) {
        TGIS_Shape* shape = walk.Current();
        {
          const formats::ExportedShape exported(*shape, target, _extent, _truncated);
          TGIS_Shape* copy = exported.Shape();
          if (copy && !copy->IsDeleted() &&
              (_type == gisShapeTypeUnknown || copy->ShapeType() == _type))
            writer.WriteShape(*copy);
        }
        if (++met % kBusyStep == 1 && viewer) {
          viewer->BusyShake(_layer, shape->Uid(), progressEnd, abort);
          if (abort) break;
        }
      }
      if (!abort) {
        writer.Lines({"  0", "ENDSEC", "  0", "EOF"});
        out->Flush();
        out.reset();
        save.Commit();
      }
    } catch (...) {
      // The temporary file goes with `save`; the layer shows the file as it still is.
      out.reset();
      save.Discard();
      reopenFile();
      throw;
    }
  }
  reopenFile();
  if (viewer && sameFile) viewer->InvalidateExtent(Extent());
}
