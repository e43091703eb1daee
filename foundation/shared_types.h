#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/enum_set.h"
#include "foundation/variant.h"

// Kinds and modes by which layers, shapes, styles, the viewer and the drawing devices name what
// they are. The ordinal of each member is its position in the list, from 0, unless a value is
// written.

enum TGIS_FieldType {
  gisFieldTypeString,
  gisFieldTypeNumber,
  gisFieldTypeFloat,
  gisFieldTypeBoolean,
  gisFieldTypeDate
};

enum TGIS_ShapeType {
  gisShapeTypeUnknown,
  gisShapeTypeDeleted,
  gisShapeTypePoint,
  gisShapeTypeMultiPoint,
  gisShapeTypeArc,
  gisShapeTypePolygon,
  gisShapeTypeComplex,
  gisShapeTypeMultiPatch,
  gisShapeTypeNull
};

enum TGIS_PartType {
  gisPartTypeTriangleStrip,
  gisPartTypeTriangleFan,
  gisPartTypeOuterRing,
  gisPartTypeInnerRing,
  gisPartTypeFirstRing,
  gisPartTypeRing,
  gisPartTypeTriangle
};

enum TGIS_Lock { gisLockNone, gisLockExtent, gisLockProjection, gisLockInternal, gisLockInternal2 };

// Any int is a value of its own (a type asked for by number is refused, not undefined).
enum TGIS_GdiType : int { gisGDI32, gisGDIPLUS };

enum TGIS_ViewerMode { gisSelect, gisDrag, gisZoom, gisEdit, gisZoomEx, gisUserDefined };

enum TGIS_Device {
  gisDeviceUnknown,
  gisDeviceWindow,
  gisDeviceDC,
  gisDeviceBitmap,
  gisDeviceGhost,
  gisDeviceGhostLabel,
  gisDeviceGhostChart,
  gisDeviceTransparent,
  gisDeviceBigImage,
  gisDeviceMetafile
};

enum TGIS_BrushStyle {
  gisBsSolid,
  gisBsClear,
  gisBsHorizontal,
  gisBsVertical,
  gisBsFDiagonal,
  gisBsBDiagonal,
  gisBsCross,
  gisBsDiagCross
};

enum TGIS_PenStyle {
  gisPsSolid,
  gisPsDash,
  gisPsDot,
  gisPsDashDot,
  gisPsDashDotDot,
  gisPsClear,
  gisPsInsideFrame,
  gisPsUserStyle,
  gisPsAlternate
};

enum TGIS_MarkerStyle {
  gisMarkerStyleBox,
  gisMarkerStyleCircle,
  gisMarkerStyleCross,
  gisMarkerStyleDiagCross,
  gisMarkerStyleTriangleUp,
  gisMarkerStyleTriangleDown,
  gisMarkerStyleTriangleLeft,
  gisMarkerStyleTriangleRight
};

enum TGIS_ChartStyle { gisChartStylePie, gisChartStyleBar };

enum TGIS_LabelAlignment {
  gisLabelAlignmentSingle,
  gisLabelAlignmentLeftJustify,
  gisLabelAlignmentCenter,
  gisLabelAlignmentRightJustify,
  gisLabelAlignmentFollow
};

enum TGIS_LabelPosition {
  gisLabelPositionUpLeft,
  gisLabelPositionUpCenter,
  gisLabelPositionUpRight,
  gisLabelPositionMiddleLeft,
  gisLabelPositionMiddleCenter,
  gisLabelPositionMiddleRight,
  gisLabelPositionDownLeft,
  gisLabelPositionDownCenter,
  gisLabelPositionDownRight,
  gisLabelPositionFlow
};

enum TGIS_CompressionType {
  gisCompressionTypeNone,
  gisCompressionTypeJPEG,
  gisCompressionTypePNG,
  gisCompressionTypePackBits,
  gisCompressionTypeRLE,
  gisCompressionTypeCCITTHuffmanRLE,
  gisCompressionTypeLZW,
  gisCompressionTypeCCITTFaxGroup3,
  gisCompressionTypeCCITTFaxGroup4,
  gisCompressionTypeZLIB,
  gisCompressionTypeLZ77,
  gisCompressionTypeJP2,
  gisCompressionTypeJPEGPlus
};

enum TGIS_FileType {
  gisFileTypeAll,
  gisFileTypeProject,
  gisFileTypeVector,
  gisFileTypePixel,
  gisFileTypeGrid
};

enum TGIS_LayerDormantMode {
  gisLayerDormantOff,
  gisLayerDormantStandard,
  gisLayerDormantAgressive
};

enum TGIS_MultiUser { gisDefault, gisSingleUser, gisMultiUser };

enum TGIS_TopologyCombineType {
  gisTopologyCombineTypeUnion,
  gisTopologyCombineTypeIntersection,
  gisTopologyCombineTypeDifference,
  gisTopologyCombineTypeSymmetricalDifference
};

enum TGIS_InsideType { gisInsideTypeFull, gisInsideTypeCentroid, gisInsideTypePartial };

enum TGIS_Viewer3DMode {
  gis3DModeCameraPosition,
  gis3DModeCameraXYZ,
  gis3DModeCameraXY,
  gis3DModeCameraRotation,
  gis3DModeSunPosition,
  gis3DModeZoom,
  gis3DModeSelect
};

enum TGIS_3DLayerType { gis3DLayerTypeOff, gis3DLayerTypeDem, gis3DLayerTypeShapes };

// Any int is a value of its own (a number read from elsewhere names no type, and is written as
// the first).
enum TGIS_3DGroundType : int {
  gis3DGroundTypeAboveZero,
  gis3DGroundTypeAboveDem,
  gis3DGroundTypeOnDem
};

enum TGIS_3DBasementType { gis3DBasementTypeOff, gis3DBasementTypeLowest };

// The values double as the element ordinals of TGIS_DimensionSet.
enum TGIS_DimensionType {
  gisDimensionUnknown = 1,
  gisDimensionXY = 2,
  gisDimensionXYZ = 4,
  gisDimensionXYM = 8,
  gisDimensionXYZM = 16
};

// Derived flags of a field description; the values are the element ordinals of TGIS_FieldFlagsSet.
enum TGIS_FieldFlags {
  gisFieldFlagExportable = 1,
  gisFieldFlagSaved = 2,
  gisFieldFlagReadOnly = 4,
  gisFieldFlagVisible = 8
};

// Sets, each held in the bits of a word wide enough for its largest ordinal.
using TGIS_ShapeSet = foundation::EnumSet<TGIS_ShapeType, std::uint16_t>;
using TGIS_LabelPositions = foundation::EnumSet<TGIS_LabelPosition, std::uint16_t>;
using TGIS_FileTypes = foundation::EnumSet<TGIS_FileType, std::uint8_t>;
using TGIS_DimensionSet = foundation::EnumSet<TGIS_DimensionType, std::uint32_t>;
using TGIS_FieldFlagsSet = foundation::EnumSet<TGIS_FieldFlags, std::uint16_t>;
// Layer subtype flags are named only by their ordinals (0 .. 7) where layers set them.
using TGIS_LayerSubTypeSet = foundation::EnumSet<std::uint8_t, std::uint8_t>;

struct TGIS_Complex {
  double r = 0;
  double i = 0;
};

using TGIS_SingleArray = std::vector<float>;
using TGIS_DoubleArray = std::vector<double>;
using TGIS_CardinalArray = std::vector<std::uint32_t>;
using TGIS_IntegerArray = std::vector<std::int32_t>;
using TGIS_VariantArray = std::vector<TGIS_Variant>;
// Rows of a grid: a cell is grid[row][column].
using TGIS_GridArray = std::vector<TGIS_SingleArray>;
// Three rows of three: m[row][column].
using TGIS_Matrix = std::array<std::array<double, 3>, 3>;

// Event signatures. The sender is whatever object raises the event; handlers that need it know its
// type. The streams' read/write event is TGIS_ReadWriteEvent of foundation/stream.h.
using TGIS_BusyEvent =
    std::function<void(void* _sender, std::int32_t _pos, std::int32_t _end, bool& _abort)>;
using TGIS_HelpEvent = std::function<void(void* _sender, const std::string& _name)>;
using TGIS_TemplateProducerEvent =
    std::function<std::string(void* _sender, const std::string& _token)>;
