#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "formats/vector/cad_block_expansion.h"
#include "formats/vector/dwg/dwg_bits.h"
#include "formats/vector/dwg/dwg_classes.h"
#include "formats/vector/dwg/dwg_handle_refs.h"
#include "formats/vector/dwg/dwg_header_variables.h"
#include "formats/vector/dwg/dwg_object.h"
#include "formats/vector/dwg/dwg_sections.h"
#include "formats/vector/dwg/dwg_transformation.h"
#include "foundation/colour.h"

class TDWG_BlockHeader;
class TDWG_DimensionCommon;
class TDWG_Insert;
class TDWG_Layout;
class TGIS_LayerVector;

class TGIS_Stream;

// Reads a drawing of release R13, R14, 2000 or 2004: the release, the header variables, the
// classes, the objects of the object map with their handle references resolved; then builds the
// entities of one layout into shapes of a vector layer, as often as another layout is chosen.
// Damaged content inside the drawing never raises: what cannot be read is left out, and counted.
// A drawing whose sections or object map lie past the end of the file (a cut file) raises
// "0034 ... corrupted". Every position, size and count taken from the file is checked against
// the buffers before use.
class TDWG_Reader {
 public:
  explicit TDWG_Reader(std::string _fileName);
  ~TDWG_Reader();
  TDWG_Reader(const TDWG_Reader&) = delete;
  TDWG_Reader& operator=(const TDWG_Reader&) = delete;

  // Loads the file and decodes it. Raises EGIS_Exception "000 Unsupported DWG version : %s%d"
  // with the release number as code for any release but 1012 to 1015 and 1018; errors of opening
  // and reading the file propagate.
  void Read();
  // As Read, on the drawing a stream holds from its start (its position is its own afterwards).
  void Read(TGIS_Stream& _stream);
  // As Read, on bytes already in memory.
  void ReadBytes(std::vector<std::uint8_t> _bytes);

  std::string fileName;
  TDWG_Bits dwgData;
  std::uint32_t dwgVersion = 0;
  std::uint32_t dwgCodePage = 0;
  std::vector<TDWG_Section> dwgSections;
  std::vector<TDWG_SectionInfo> dwgSectionInfo;
  std::vector<TDWG_Classes> dwgClasses;
  // Null when the drawing has no readable header section.
  std::unique_ptr<TDWG_HeaderVariables> dwgHdr;
  TDWG_HandleRefList dwgObjectHandleRefs;
  // Byte positions of the objects in the object data, in the order of the object map, and the
  // handle the map gives each.
  std::vector<std::uint32_t> dwgObjectLocations;
  std::vector<std::uint32_t> dwgObjectMapHandles;
  // Sections of the object map whose check (CRC) does not match their bytes.
  std::uint32_t damagedMapSections = 0;
  // The classes section's sentinel is nowhere: objects of the drawing's own classes cannot be
  // told apart and are left out.
  bool classesMissing = false;
  // The data the locations point into: the file for R13 to 2000, the objects section for 2004.
  const TDWG_Bits* ObjectData() const;

  // ---- Objects and handles -------------------------------------------------------------------

  // Every object read, in the order of the object map.
  std::vector<std::unique_ptr<TDWG_Object>> dwgObjects;
  // The object being read; after the walk, the last one.
  TDWG_Object* dwgObj = nullptr;
  // The layouts and block headers among the objects that were read whole, in reading order.
  std::vector<TDWG_Layout*> dwgLayouts;
  std::vector<TDWG_BlockHeader*> dwgBlocks;

  // Reads the object at that byte of the object data and appends it to dwgObjects; a failure
  // costs only that object. An object whose check (CRC) does not match its bytes is kept as a
  // placeholder of no kind under the handle the map gives it (`_mapHandle`), so that nothing is
  // built of its damaged data while the walks through it still end where they should. The
  // cursor of the object data is the same afterwards.
  void ReadObjectAt(std::uint32_t _location, std::uint32_t _mapHandle = 0);
  // Fills `obj` of every reference read so far. Objects are looked up through an index sorted by
  // handle, so that a map out of handle order still resolves; of objects sharing a handle the
  // first in map order wins.
  void ResolveHandleRefs();
  // The object of that handle; null when none.
  TDWG_Object* FindObjectByHandle(std::uint32_t _handle) const;
  // The walk over a block's entities; null ends it.
  TDWG_Object* FirstEntity(TDWG_BlockHeader& _block);
  TDWG_Object* NextEntity(TDWG_BlockHeader& _block, const TDWG_Object& _entity);
  // The object read right after this one; null for the last.
  TDWG_Object* NextObject(const TDWG_Object& _object) const;

  // The data of the object being read, and how many of its bits are left to read (up to the end
  // of the object as its size gives it, and of the data).
  TDWG_Bits& ObjectBits();
  std::uint64_t ObjectBitsLeft();

  // ---- Shape building --------------------------------------------------------------------------

  // The layer being built, and the transformation of the inserts being built.
  TGIS_LayerVector* layer = nullptr;
  TDWG_Transformation dwgTransform;

  // Builds the entities of the chosen layout (model space by default) into _layer, then clips the
  // layer to the drawing's extent.
  void BuildShapes(TGIS_LayerVector& _layer);
  void BuildEntity(TDWG_Object& _entity);
  // Builds the entities of the block an INSERT or MINSERT refers to, inside its transformation;
  // a MINSERT places a copy at each cell of its columns and rows. A block already being expanded
  // places nothing; nesting and entities beyond the limits of the expansion
  // (cad::BlockExpansion) are not built either, and building goes on.
  void BuildInsert(TDWG_Insert& _entity);
  // Builds the block a dimension is drawn by, as an insert builds its block; a dimension without
  // its block draws nothing and is counted (dimensionsWithoutBlock).
  void BuildDimension(TDWG_DimensionCommon& _entity);
  // One copy of the block placed by that entity (an insert, or a dimension), whose layer, colour
  // and visibility its layer-0, by-block entities take; false when no further copy can be placed
  // (a placement that is not usable, or the expansion's limits).
  bool BuildBlockCopy(const TDWG_Object& _entity, TDWG_BlockHeader& _block,
                      const TDWG_BlockPlacement& _placement);
  // The attributes an INSERT owns (its texts shown where they stand, outside the block's
  // transformation), each built as an entity.
  void BuildAttributes(const TDWG_Insert& _entity);
  // The screen colour (RGB) and the pen of an entity.
  TGIS_Color EntityColor(const TDWG_Object& _entity) const;
  TGIS_PenStyle EntityLineStyle(const TDWG_Object& _entity) const;

  // The chosen layout's position in dwgLayouts, -1 when none is chosen. A position outside the
  // layouts counts as -1.
  std::int32_t LayoutIndex() const { return FLayOutIndex; }
  void SetLayoutIndex(std::int32_t _value) { FLayOutIndex = _value; }
  std::int32_t LayoutCount() const { return static_cast<std::int32_t>(dwgLayouts.size()); }
  // Empty for a position outside the layouts.
  std::string getLayoutName(std::int32_t _idx) const;

  // The most entities the expansion of inserts may visit in one build; 0 (the default) takes
  // the cap for the file's size.
  std::int64_t ExpansionBudget() const { return expansionBudget; }
  void SetExpansionBudget(std::int64_t _value) { expansionBudget = _value; }
  // Objects of the map that could not be read whole: what they hold may be missing.
  std::int64_t damagedObjects = 0;
  // Objects left out because their check (CRC) does not match their bytes.
  std::int64_t failedObjectChecks = 0;
  // Whether the header variables' check (CRC) failed or lay past the section: the drawing's
  // settings and its model space may be another drawing's.
  bool headerCheckFailed = false;
  // Whether the classes' check (CRC) failed or lay past the data: objects of the drawing's own
  // classes may be read as another class or left out.
  bool classesCheckFailed = false;
  // Objects found where the map puts a handle that is not their own: the map leads to others.
  std::int64_t misplacedObjects = 0;
  // Whether the last build found no block for the model space (or the chosen layout), or found
  // one whose list of entities names objects that are not there or leaves out some it owns.
  bool spaceMissing = false;
  bool spaceListBroken = false;
  // Blocks placed by the last build whose definitions lose entities, each counted once.
  std::int64_t PlacedBlocksLosingEntities() const {
    return static_cast<std::int64_t>(placedLossyBlocks.size());
  }
  // What the last build left out: entities whose numbers are not usable, and whether the
  // expansion stopped at its cap.
  std::int64_t unusableEntities = 0;
  // Dimensions of the last build whose block is not in the drawing: they are left out.
  std::int64_t dimensionsWithoutBlock = 0;
  const cad::BlockExpansion& Expansion() const { return expansion; }

 private:
  void ReadVersion();
  void ReadR13To2000();
  void ReadR2004();
  void ReadHeaderVariables(TDWG_Bits& _bits);
  // Whether a section's check matches its bytes: the section's size word at byte `_sizeAt` of
  // `_bits`, then that many bytes, then the CRC-16 of the size word and the bytes (the header
  // variables and the classes). False when the check lies past the data.
  static bool SectionCheckMatches(const TDWG_Bits& _bits, std::uint64_t _sizeAt);
  bool ReadPageMap(std::uint64_t _address);
  bool ReadSectionMap(std::uint32_t _sectionMapId);
  // The first page's buffer read at a page-map address (20-byte header, then compressed data).
  std::optional<std::vector<std::uint8_t>> ReadSystemPage(std::uint64_t _address);
  // The decompressed data of the first section of that type; empty when there is none, when its
  // size is 0 or when it is larger than a drawing of this file's size can hold.
  std::unique_ptr<TDWG_Bits> ReadDataSection(std::uint32_t _type);
  // The most bytes a decompressed buffer of this file may take.
  std::uint64_t DecompressedLimit() const;

  std::unique_ptr<TDWG_Bits> dwgObjectSection;  // 2004: the objects section

  void ReadObjects();
  // Raises "0034 ..." for the file.
  [[noreturn]] void Corrupted() const;
  // The block header and extent of the chosen layout, or of model space.
  TDWG_BlockHeader* ChooseSpace(TGIS_Extent3D& _extent);
  // Sets `losesEntities` of every block header, once the handles are resolved.
  void FindBlocksLosingEntities();
  // The block an entity belongs to: its owner, or the space its mode names; null when none.
  const TDWG_BlockHeader* OwnerBlock(const TDWG_Object& _entity) const;
  // Whether the block's list reaches the entity, and goes on past it to the next one unless it
  // ends there. `_listedBy`: for each object index, the position in dwgBlocks of the block whose
  // list names it (2004).
  bool ListKeepsEntity(const TDWG_BlockHeader& _block, const TDWG_Object& _entity,
                       const std::vector<std::uint32_t>& _listedBy) const;
  void ClipToDrawingExtent(const TGIS_Extent3D& _extent);

  std::int32_t FLayOutIndex = -1;
  // Bit address where the object being read ends.
  std::uint64_t objectEndBit = 0;
  // (handle, position in dwgObjects), sorted by handle.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> handleIndex;
  // The object indices of the blocks counted by PlacedBlocksLosingEntities.
  std::set<std::uint32_t> placedLossyBlocks;
  // The blocks being expanded and the entities visited through them.
  cad::BlockExpansion expansion{0};
  std::int64_t expansionBudget = 0;
};
