#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "crs/cs_converter.h"
#include "foundation/object.h"
#include "foundation/point.h"
#include "foundation/shared_types.h"
#include "foundation/stream.h"
#include "platform/gdi/screen_geometry.h"
#include "viewer/layers/layer_transform.h"

class TGIS_CSCoordinateSystem;
class TGIS_Ini;
class TGIS_ParamsList;
class TGIS_ParamsSection;
class TGIS_Shape;
class TGIS_Viewer;
class TGIS_LayerAbstract;

using TGIS_LayerEvent = std::function<void(void* _sender, TGIS_LayerAbstract* _layer)>;
using TGIS_ForEachLayer = std::function<void(TGIS_LayerAbstract* _layer, bool& _abort)>;

// The sub-type flags by their values.
inline constexpr std::uint8_t GIS_LAYER_SUBTYPE_PERSISTENT = 2;
inline constexpr std::uint8_t GIS_LAYER_SUBTYPE_EXPORTABLE = 4;
inline constexpr std::uint8_t GIS_LAYER_SUBTYPE_GROUPED = 16;

// How a layer takes part in a 3D view.
struct TGIS_Layer3DView {
  TGIS_3DLayerType Mode = gis3DLayerTypeOff;
};

// The base of every layer: what every layer has (path, name, extents, coordinate system, styling
// sections, flags, settings file, rectification, sub-layers) and the operations through which the
// viewer prepares, opens, draws, saves and projects it. A layer keeps its coordinates in its own
// system; the viewer draws in its own, and every point passes between the two through the
// projection operations here.
class TGIS_LayerAbstract : public TGIS_BaseObjectDisposable {
 public:
  using SubLayerList = std::vector<std::unique_ptr<TGIS_LayerAbstract>>;

  TGIS_LayerAbstract();
  // Takes the layer out of its viewer's list first; frees what the layer owns.
  ~TGIS_LayerAbstract() override;

  TGIS_LayerAbstract(const TGIS_LayerAbstract&) = delete;
  TGIS_LayerAbstract& operator=(const TGIS_LayerAbstract&) = delete;

  // Data source.
  // Sub-layers answer several of these with their parent's values (virtual for that).
  virtual const std::string& Path() const { return FPath; }
  // A "?" in a file path splits it: the part after it names the driver.
  virtual void SetPath(const std::string& _value);
  const std::string& Driver() const { return FDriver; }
  void SetDriver(const std::string& _value) { FDriver = _value; }
  std::string PathWithDriver() const;
  virtual TGIS_Stream* Stream() const { return FStream; }
  virtual void SetStream(TGIS_Stream* _value) { FStream = _value; }

  // Identity and legend.
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& _value) { FCaption = _value; }
  int32_t Tag() const { return FTag; }
  void SetTag(int32_t _value) { FTag = _value; }
  void* TagPointer() const { return FTagPointer; }
  void SetTagPointer(void* _value) { FTagPointer = _value; }
  int32_t TagInternal() const { return FTagInternal; }
  void SetTagInternal(int32_t _value) { FTagInternal = _value; }
  TGIS_BaseObject* UserObject() const { return FUserObject.get(); }
  void SetUserObject(std::unique_ptr<TGIS_BaseObject> _value);
  const std::string& Name() const { return FName; }
  // Raises EGIS_Exception "0080 ..." when the viewer already holds a layer of that name (letter
  // case ignored, the layer itself included).
  void SetName(const std::string& _value);
  virtual const std::string& FileInfo() const { return FFileInfo; }
  // The data's copyright; a layer made of members answers with theirs.
  virtual std::string FileCopyrights() const { return FFileCopyright; }
  virtual const std::string& Comments() const { return FComments; }
  virtual void SetComments(const std::string& _value) { FComments = _value; }

  // State.
  virtual bool IsLocked() const { return FIsLocked; }
  virtual bool IsOpened() const { return FIsOpened; }
  bool IsPrepared() const { return FIsPrepared; }
  bool IsModified() const { return FIsModified; }
  void SetIsModified(bool _value) { FIsModified = _value; }
  virtual bool IsReadOnly() const { return FIsReadOnly; }
  virtual double Age() const { return FAge; }
  virtual TGIS_LayerSubTypeSet SubType() const { return FSubType; }
  void SetSubType(TGIS_LayerSubTypeSet _value) { FSubType = _value; }
  bool IsExportable() const;
  bool IsPersistent() const;
  virtual bool DirectMode() const;

  TGIS_Viewer* Viewer() const { return FViewer; }
  // Layers made of others hand the viewer on to them.
  virtual void SetViewer(TGIS_Viewer* _value) { FViewer = _value; }
  virtual TGIS_Ini* ConfigFile() const { return FConfigFile.get(); }

  // Extents: Extent in the layer's system, ProjectedExtent in the viewer's.
  virtual const TGIS_Extent& Extent() const { return FExtent; }
  virtual void SetExtent(const TGIS_Extent& _value);
  const TGIS_Extent3D& Extent3D() const { return FExtent3D; }
  virtual void SetExtent3D(const TGIS_Extent3D& _value);
  virtual const TGIS_Extent& ProjectedExtent() const { return FProjectedExtent; }
  virtual void SetProjectedExtent(const TGIS_Extent& _value) { FProjectedExtent = _value; }

  // Display switches.
  bool Active() const { return FActive; }
  virtual void SetActive(bool _value);
  virtual bool LabelsOnTop() const { return FLabelsOnTop; }
  virtual void SetLabelsOnTop(bool _value) { FLabelsOnTop = _value; }
  virtual bool HideFromLegend() const { return FHideFromLegend; }
  virtual void SetHideFromLegend(bool _value) { FHideFromLegend = _value; }
  bool Collapsed() const { return FCollapsed; }
  void SetCollapsed(bool _value) { FCollapsed = _value; }
  virtual bool IncrementalPaint() const { return FIncrementalPaint; }
  virtual void SetIncrementalPaint(bool _value) { FIncrementalPaint = _value; }
  virtual bool CachedPaint() const { return FCachedPaint; }
  virtual void SetCachedPaint(bool _value) { FCachedPaint = _value; }
  virtual int32_t Transparency() const { return FTransparency; }
  virtual void SetTransparency(int32_t _value);
  virtual int32_t Addition() const { return FAddition; }
  virtual void SetAddition(int32_t _value);
  virtual TGIS_LayerDormantMode DormantMode() const { return FDormantMode; }
  virtual void SetDormantMode(TGIS_LayerDormantMode _value) { FDormantMode = _value; }
  TGIS_Layer3DView View3D;

  // Place in the drawing order (0 = top) and in the legend order.
  virtual int32_t ZOrder() const;
  virtual void SetZOrder(int32_t _value);
  virtual int32_t ZOrderEx() const;
  virtual void SetZOrderEx(int32_t _value);

  // Settings file.
  virtual bool UseConfig() const { return FUseConfig; }
  virtual void SetUseConfig(bool _value) { FUseConfig = _value; }
  virtual const std::string& ConfigName() const { return FConfigName; }
  virtual void SetConfigName(const std::string& _value);
  // The settings file name SetConfigName makes of `_value`.
  std::string ConfigFileName(const std::string& _value) const;

  // Code pages: 0 inherits the viewer's, then the system's.
  virtual int32_t CodePage() const;
  virtual void SetCodePage(int32_t _value);
  virtual int32_t OutCodePage() const;
  virtual void SetOutCodePage(int32_t _value);
  virtual uint8_t Charset() const { return FCharset; }

  // Sub-layers: nil when the layer has none.
  SubLayerList* SubLayers() const { return FSubLayers.get(); }
  void SetSubLayers(std::unique_ptr<SubLayerList> _value) { FSubLayers = std::move(_value); }
  const std::string& SubLayersField() const { return FSubLayersField; }
  void SetSubLayersField(const std::string& _value) { FSubLayersField = _value; }
  TGIS_LayerAbstract* ParentLayer() const { return FParentLayer; }
  void SetParentLayer(TGIS_LayerAbstract* _value) { FParentLayer = _value; }
  bool IsSubLayer() const;
  // True when the layer's settings (transparency, caching, legend, code pages ...) are its
  // parent's: the parent's section keeps them, the layer's own section does not.
  virtual bool SettingsAreParents() const { return false; }
  TGIS_LayerAbstract* RootLayer();
  // The layer whose store holds this layer's shapes: the layer itself, or for a sub-layer the
  // parent that does its work.
  virtual const TGIS_LayerAbstract* StoreLayer() const { return this; }
  // Whether `_other` keeps its shapes where this layer does: the same store (see StoreLayer), or
  // another layer object on the same file. Shapes pass between such layers as stored: they stay
  // under the rectification of that store.
  bool SharesStoreWith(const TGIS_LayerAbstract* _other) const;
  void ForEachSubLayer(const TGIS_ForEachLayer& _callback);

  // Coordinate system: shared, never freed by the layer; nil stands for the unknown system.
  virtual TGIS_CSCoordinateSystem* CS() const { return FCS; }
  virtual void SetCS(TGIS_CSCoordinateSystem* _value);
  virtual TGIS_MultiUser MultiUserMode() const { return FMultiUserMode; }
  virtual void SetMultiUserMode(TGIS_MultiUser _value) { FMultiUserMode = _value; }

  // Styling: the current section and the list that holds it. `Params` hands the section out
  // serving no shape, so what a caller reads or writes is the layer's own style, not that of the
  // shape drawn last; the drawing code, which binds a shape and then reads through the section,
  // takes it as it stands from `CurrentParams`.
  virtual TGIS_ParamsSection* Params() const;
  virtual TGIS_ParamsSection* CurrentParams() const { return FParams; }
  virtual void SetParams(const TGIS_ParamsSection& _value);
  virtual TGIS_ParamsList& ParamsList() const { return *FParamsList; }

  // Rectification, owned.
  virtual TGIS_Transform* Transform() const { return FTransform.get(); }
  virtual void SetTransform(std::unique_ptr<TGIS_Transform> _value);
  // The rectification when it is active, else null.
  TGIS_Transform* ActiveTransform() const;

  TPoint MaxTileSize() const { return FMaxTileSize; }
  void SetMaxTileSize(TPoint _value) { FMaxTileSize = _value; }

  // Events.
  TGIS_LayerEvent OnPaintLayer;
  TGIS_LayerEvent OnPaintLabel;
  TGIS_LayerEvent OnPaintChart;
  TGIS_TemplateProducerEvent OnPassword;
  TGIS_ReadWriteEvent OnRead;
  TGIS_ReadWriteEvent OnWrite;
  TGIS_BusyEvent OnBusy;

  // Lifecycle.
  virtual void SetUp();
  virtual void AfterSetUp() {}
  virtual void ReadConfigCS(TGIS_Ini& _ini);
  virtual void ReadConfigKeys(TGIS_Ini& _ini);
  virtual void WriteConfigKeys(TGIS_Ini& _ini);
  virtual void Prepare();
  virtual void Open();
  virtual void ReOpen();
  virtual void Move(int32_t _step);
  virtual void MoveEx(int32_t _step);
  virtual void ReadConfig();
  virtual std::string ReadConfigParam(const std::string& _name);
  virtual void RereadConfig();
  virtual void WriteConfig();

  // Drawing, supplied by every concrete layer class. Draw, DrawLabel and DrawChart answer whether
  // the layer drew (each class says what counts).
  virtual void Paint() = 0;
  virtual bool Draw() = 0;
  virtual void DrawEditingPoints() = 0;
  virtual void PaintLabel() = 0;
  virtual void PaintChart() = 0;
  virtual bool DrawLabel() = 0;
  virtual bool DrawChart() = 0;
  // Drops unsaved changes of the data.
  virtual void RevertAll() = 0;

  // Saving and extents.
  virtual void SaveData() {}
  // Raises EGIS_Exception when the settings file could not be written; the file then stays
  // marked unsaved, and the rectification and changed data are still saved first.
  virtual void SaveAll();
  virtual bool MustSave();
  // Whether the data itself has unsaved changes (settings and rectification aside).
  virtual bool MustSaveData();
  virtual void RecalcExtent() {}
  virtual void RecalcProjectedExtent();
  virtual void Lock();
  virtual void Unlock();

  // Points between the layer's system (with its rectification) and the viewer's (with its
  // rotation). Conversion failures never leave these.
  virtual void Project_Ref(TGIS_Point& _ptg);
  virtual void Unproject_Ref(TGIS_Point& _ptg);
  virtual void Project3D_Ref(TGIS_Point3D& _ptg);
  // Many points into the viewer in place, each as Project3D_Ref moves it, the conversion taken a
  // block of points at a time.
  virtual void Project3D_Array(std::span<TGIS_Point3D> _points);
  virtual void Unproject3D_Ref(TGIS_Point3D& _ptg);
  virtual TGIS_Point Project(const TGIS_Point& _ptg);
  virtual TGIS_Point3D Project3D(const TGIS_Point3D& _ptg);
  virtual TGIS_Point Unproject(const TGIS_Point& _ptg);
  virtual TGIS_Point3D Unproject3D(const TGIS_Point3D& _ptg);

  // Raster layers answer true: a draw tests them against the screen extent of the present
  // device (one tile of a tiled print), other layers against the whole visible extent.
  virtual bool IsPixelLayer() const { return false; }
  // Whether a shape held in memory is selected; only vector layers hold shapes.
  virtual bool HasSelectedShapes() const { return false; }
  // Fills the grid (rows from the north) with the layer's values over the extent, leaving cells it
  // has no value for as they are; true when the layer filled it. Only raster layers have values.
  virtual bool GetGrid(const TGIS_Extent& /*_extent*/, TGIS_GridArray& /*_grid*/) { return false; }

  virtual void Alive() {}
  virtual void Dormant() {}
  // Whether this class can read the path; a class that refuses may name a file to try instead.
  virtual bool PreRecognize(const std::string& _path, std::string& _new_path);
  // The raster table (".tab") through which the registry reached this layer's file; raster layers
  // keep it.
  virtual void SetTablePath(const std::string& /*_path*/) {}
  virtual void SetCSByWKT(const std::string& _wkt);
  virtual void SetCSByEPSG(int32_t _epsg);
  virtual void SetCSByWKTFile(const std::string& _path);
  // Why the coordinate-system file last read for the layer was refused (a damaged or absurd
  // definition: the layer is then in no known system); empty when it was read or was none.
  const std::string& CSFileRefusal() const { return FCSFileRefusal; }

  // The shape nearest to the point within the precision (viewer units), with its distance, part
  // and nearest point; nil when none. Only layers that hold shapes answer; the base has none.
  virtual TGIS_Shape* LocateEx(const TGIS_Point& _ptg, double _prec, int64_t _uid, double& _dist,
                               int32_t& _part, TGIS_Point& _proj, bool _visible);

  // Drawing support.
  TGIS_Extent ProjectExtent(const TGIS_Extent& _extent);
  TGIS_Extent UnprojectExtent(const TGIS_Extent& _extent);
  TGIS_Extent TransformExtent(const TGIS_Extent& _extent, bool _forward);
  TGIS_Extent ScreenClipExtent(const TGIS_Extent& _extent);
  TGIS_Extent PaintExtent(const TGIS_Extent& _extent);
  void PrepareParamsCache(const std::string& _style);
  void SelectCachedParams(int32_t _index) { SelectCachedParams(_index, false); }
  void SelectCachedParams(int32_t _index, bool _move);
  // The sections taken by the last PrepareParamsCache, each with its index in the list.
  const std::vector<std::pair<TGIS_ParamsSection*, int32_t>>& ParamsCache() const {
    return paramsCache;
  }
  bool HourglassShake();
  bool ObtainCanvas();
  void ReleaseCanvas(bool _assigned);

 protected:
  // Gives the layer a new styling list whose first section is `_section` (layer classes whose
  // sections are of a richer kind call it from their constructor).
  void SetUpParams(std::unique_ptr<TGIS_ParamsSection> _section);
  // What the layer class writes as "Layer3D" when nothing else was chosen.
  virtual TGIS_3DLayerType Default3DLayerType() const { return gis3DLayerTypeOff; }
  // The member layers a walk of ForEachSubLayer enters after the sub-layers (project layers).
  virtual std::vector<TGIS_LayerAbstract*> MemberLayers() const { return {}; }
  // Binds the queries of a vector section again to the present fields before a draw.
  virtual void RePrepareSection(TGIS_ParamsSection& /*_section*/) {}
  // Hands a rectification's cutting polygon (WKT) to the layer; raster layers keep it.
  virtual void ApplyCuttingPolygon(const std::string& /*_wkt*/) {}

  TGIS_Viewer* FViewer = nullptr;
  std::string FPath;
  std::string FCSFileRefusal;
  std::string FDriver;
  TGIS_Stream* FStream = nullptr;
  std::string FCaption;
  int32_t FTag = 0;
  void* FTagPointer = nullptr;
  int32_t FTagInternal = 0;
  std::unique_ptr<TGIS_BaseObject> FUserObject;
  std::string FName;
  std::string FComments;
  TGIS_Extent FProjectedExtent{};
  int32_t FProjectedExtentViewerEPSG = 0;
  int32_t FProjectedExtentEPSG = 0;
  TGIS_Extent FProjectedExtentBase{};
  double FProjectedExtentRotationAngle = 0;
  TGIS_Point FProjectedExtentRotationPoint{};
  bool FActive = true;
  bool FLabelsOnTop = true;
  bool FHideFromLegend = false;
  bool FCollapsed = false;
  bool FUseConfig = true;
  bool FIncrementalPaint = false;
  bool FCachedPaint = true;
  int32_t FTransparency = 100;
  int32_t FAddition = 0;
  TGIS_LayerDormantMode FDormantMode = gisLayerDormantStandard;
  bool FIsLocked = false;
  bool FIsPrepared = false;
  bool FIsOpened = false;
  bool FIsModified = false;
  std::unique_ptr<TGIS_Ini> FConfigFile;
  // Preparing looked for the settings file: the opening that follows does not look again.
  bool FSettingsLookedFor = false;
  int32_t FCodePage = 0;
  int32_t FCodePageForced = 0;
  int32_t FOutCodePage = 0;
  uint8_t FCharset = 0;
  std::string FConfigName;
  TGIS_CSCoordinateSystem* FCS;
  // The roads from the layer's system into the viewer's and back, prepared for the pair of
  // systems they join and prepared again once either system changes.
  TGIS_CSConverter FToViewerRoad;
  TGIS_CSConverter FFromViewerRoad;
  TGIS_ParamsSection* FParams = nullptr;
  std::unique_ptr<TGIS_ParamsList> FParamsList;
  std::unique_ptr<SubLayerList> FSubLayers;
  std::string FSubLayersField;
  TGIS_LayerAbstract* FParentLayer = nullptr;
  TGIS_MultiUser FMultiUserMode = gisDefault;
  bool FIsReadOnly = false;
  std::unique_ptr<TGIS_Transform> FTransform;
  TPoint FMaxTileSize{2147483647, 2147483647};
  std::string FFileInfo;
  std::string FFileCopyright;
  double FAge = 0;
  TGIS_LayerSubTypeSet FSubType;
  TGIS_Extent FExtent;
  TGIS_Extent3D FExtent3D;
  std::vector<std::pair<TGIS_ParamsSection*, int32_t>> paramsCache;

 private:
  // The list that orders this layer: its parent's sub-layers or its viewer's layers.
  std::vector<TGIS_LayerAbstract*> OrderList() const;
  void ApplyOrder(const std::vector<TGIS_LayerAbstract*>& _order);
  void ReadSettingsFrom(TGIS_Ini& _ini, bool _fromProject);
  void WriteSettingsTo(TGIS_Ini& _ini, bool _namesFirst);
};

// Adds the layer's copyright as one line "caption: text" (lines separated by CR LF) when the
// layer is active and has one.
void GisAppendFileCopyright(std::string& _text, const TGIS_LayerAbstract& _layer);
