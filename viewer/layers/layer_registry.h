#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/shared_types.h"
#include "viewer/layers/layer_abstract.h"

// Makes a new, empty layer of one class: what the registry instantiates.
using TGIS_RegisteredLayerAbstract = std::function<std::unique_ptr<TGIS_LayerAbstract>()>;

enum TGIS_RegisteredLayerType {
  gisRegisteredLayerTypeVector,
  gisRegisteredLayerTypePixel,
  gisRegisteredLayerTypeGrid,
  gisRegisteredLayerTypeProject
};

enum TGIS_RegisteredFormatType {
  gisRegisteredFormatTypeLocal,
  gisRegisteredFormatTypeServer,
  gisRegisteredFormatTypeProtocol
};

// Supported operations as bits.
using TGIS_RegisteredOperations = uint16_t;

// One registered layer class.
struct TGIS_RegistredLayer {
  TGIS_RegisteredLayerAbstract LayerClass;
  // ";"-separated: extensions with their dot, whole names of files without extension, or ".*".
  std::string Extensions;
  TGIS_RegisteredLayerType LayerType = gisRegisteredLayerTypeVector;
  TGIS_RegisteredFormatType FormatType = gisRegisteredFormatTypeLocal;
  TGIS_RegisteredOperations Operations = 0;
  std::string DriverName;
  std::string DriverInfo;
  // Lower values are tried first.
  int32_t Priority = 0;
  bool Common = false;
};

// Registers a layer class with priority 100 when common, 110 otherwise.
void RegisterLayer(const std::string& _driverName, const std::string& _driverInfo,
                   TGIS_RegisteredLayerAbstract _class, const std::string& _extensions,
                   TGIS_RegisteredLayerType _layerType, TGIS_RegisteredFormatType _formatType,
                   TGIS_RegisteredOperations _operations, bool _common);
void RegisterLayer(const std::string& _driverName, const std::string& _driverInfo,
                   TGIS_RegisteredLayerAbstract _class, const std::string& _extensions,
                   TGIS_RegisteredLayerType _layerType, TGIS_RegisteredFormatType _formatType,
                   TGIS_RegisteredOperations _operations, int32_t _priority, bool _common);

// Registers a layer class with the given priority as a format that is not common.
void RegisterLayer(const std::string& _driverName, const std::string& _driverInfo,
                   TGIS_RegisteredLayerAbstract _class, const std::string& _extensions,
                   TGIS_RegisteredLayerType _layerType, TGIS_RegisteredFormatType _formatType,
                   TGIS_RegisteredOperations _operations, int32_t _priority);

// The operation bit of an entry whose class also writes its files.
inline constexpr TGIS_RegisteredOperations kRegisteredOperationWrite = 1u << 8;

// The file patterns of the registered local formats of the kinds in `_mode` (gisFileTypeAll or
// an empty set takes every kind), only those whose class writes its files when `_save`: every
// extension once, in the order of trial, as "*.shp;*.jpg;*.jpeg". Whole file names stand as
// they are; an entry for any file (".*") adds nothing.
std::string GisSupportedFiles(TGIS_FileTypes _mode, bool _save);
// As above; with `_fileformats` a file-dialog filter instead: "All supported files (...)" and
// then one line per format, "caption (*.ext *.ext)", lines separated by ";;".
std::string GisSupportedFiles(TGIS_FileTypes _mode, bool _save, bool _fileformats);
// The class of the web-feature layer, asked for web addresses that no registered format and no
// web map accepts (the vector layers register it; the last call counts).
void RegisterWebFeatureLayer(TGIS_RegisteredLayerAbstract _class);
// Gives every entry of the driver (compared ignoring case) the priority and sorts the list
// again; false when no entry has that driver.
bool SetDriverPriority(const std::string& _driverName, int32_t _priority);

// The layer classes known to the process, and the layer for a path.
class TGIS_RegistredLayers {
 public:
  // The registry's routines under the class, for callers that reach the registry through it.
  static void RegisterLayer(const std::string& _driverName, const std::string& _driverInfo,
                            TGIS_RegisteredLayerAbstract _class, const std::string& _extensions,
                            TGIS_RegisteredLayerType _layerType,
                            TGIS_RegisteredFormatType _formatType,
                            TGIS_RegisteredOperations _operations, bool _common);
  static void RegisterLayer(const std::string& _driverName, const std::string& _driverInfo,
                            TGIS_RegisteredLayerAbstract _class, const std::string& _extensions,
                            TGIS_RegisteredLayerType _layerType,
                            TGIS_RegisteredFormatType _formatType,
                            TGIS_RegisteredOperations _operations, int32_t _priority, bool _common);
  static void RegisterLayer(const std::string& _driverName, const std::string& _driverInfo,
                            TGIS_RegisteredLayerAbstract _class, const std::string& _extensions,
                            TGIS_RegisteredLayerType _layerType,
                            TGIS_RegisteredFormatType _formatType,
                            TGIS_RegisteredOperations _operations, int32_t _priority);
  static std::unique_ptr<TGIS_LayerAbstract> GisCreateLayer(const std::string& _name,
                                                            const std::string& _path);
  static std::string GisSupportedFiles(TGIS_FileTypes _mode, bool _save);
  static std::string GisSupportedFiles(TGIS_FileTypes _mode, bool _save, bool _fileformats);
  static bool SetDriverPriority(const std::string& _driverName, int32_t _priority);

  // The layer that reads the path (a driver after "?" is tried first, then the class that served
  // the extension before, then every class by priority), named `_name`; nil when no class
  // accepts the path. A web address ("http://", "https://") that no class accepts is a web map
  // when it answers as one, else a web-feature layer when that class is registered and accepts
  // it, else a web map all the same.
  std::unique_ptr<TGIS_LayerAbstract> CreateLayer(const std::string& _name,
                                                  const std::string& _path);

  // Copies of the registered entries in the order in which they are tried.
  static std::vector<TGIS_RegistredLayer> Entries();
};

std::unique_ptr<TGIS_LayerAbstract> GisCreateLayer(const std::string& _name,
                                                   const std::string& _path);
// GisCreateLayer that raises EGIS_Exception "0036 Unrecognized file extension for ..." instead of
// giving nil.
std::unique_ptr<TGIS_LayerAbstract> GisCreateLayerOrRaise(const std::string& _name,
                                                          const std::string& _path);
