#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "formats/vector/cad_block_expansion.h"
#include "formats/vector/dxf/dxf_group_reader.h"
#include "formats/vector/cad_matrix.h"
#include "formats/vector/dxf/dxf_name_list.h"
#include "formats/vector/dxf/layer_dxf.h"
#include "foundation/buffered_file_stream.h"
#include "foundation/point.h"

// The state of one reading of a drawing-exchange file, freed when set-up ends.
struct TGIS_LayerDXF::Reading {
  std::unique_ptr<TGIS_BufferedFileStream> file;
  std::unique_ptr<dxf::GroupReader> in;
  std::int64_t maxLineNo = 0;
  std::int64_t maxPos = 0;
  // The $ACADVER value.
  std::string versionCode;

  // Block name -> stream position after its (0, "BLOCK") group; the first definition wins.
  std::map<std::string, std::int64_t, dxf::CaseInsensitiveLess> blocks;
  dxf::NameList styles;        // line type -> line style code
  dxf::NameList layerStyles;   // layer -> line style code
  dxf::NameList layerWeights;  // layer -> line weight
  dxf::NameList tableColors;   // layer -> colour number as written

  cad::Matrix transform = cad::Matrix::Identity();
  cad::Matrix insertTransform = cad::Matrix::Identity();
  // The blocks being expanded (by the position of their definition) and the entities placed.
  cad::BlockExpansion expansion{0};
  // The layer of the INSERT being expanded; "0" outside blocks.
  std::string insertName = "0";
  // Groups read while expanding blocks, and whether an INSERT was passed over for their budget.
  std::int64_t expansionGroups = 0;
  std::int64_t groupBudget = 0;
  bool groupBudgetReached = false;
  // Damage that loses data without stopping the reading, by the text of its warning.
  std::map<std::string, std::int64_t> damage;
  // The file ended before its (0, "EOF") group.
  bool cutShort = false;
  // Entities left out because a number they hold is not usable (not finite, or so large that
  // their geometry overflows); the entity being built has met one.
  std::int64_t unusableEntities = 0;
  bool entityUnusable = false;
  TGIS_Extent3D extMinMax{1, 1, 1, 0, -1, -1, -1, 0};

  // The POLYLINE being read: vertices (bulge in M) and face records.
  std::vector<TGIS_Point3D> points;
  std::vector<std::array<int, 4>> faces;
  // The points of the entity being built, before they go to the shape.
  std::vector<TGIS_Point3D> scratch;
  // The layer of the entity being read, "0" replaced by the insert's layer.
  std::string entityLayer;
  // The style steps of the shape being built (styleStep), and the section each sequence of
  // steps made first, by steps and shape type; the tables the steps read drop them.
  std::string styleSteps;
  std::unordered_map<std::string, std::shared_ptr<TGIS_ParamsSectionVector>> sharedStyles;
  TGIS_Point3D extrusion{0, 0, 1, 0};
};

// The groups that POLYLINE, LWPOLYLINE, MPOLYGON and HATCH collect before their shape exists.
struct TGIS_LayerDXF::Collected {
  std::string handle;
  bool hasHandle = false;
  int color = 0;
  std::string lineType;
  bool hasLineType = false;
  std::string weight;
  bool hasWeight = false;
  TGIS_Point3D extrusion{0, 0, 1, 0};
};
