// Whether each block's list of entities reaches every entity the block owns. A list rewritten
// to skip an entity, or an entity dropped from the object map, passes every check of the bytes;
// the entities themselves still name the block they belong to.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "formats/vector/dwg/dwg_block_objects.h"
#include "formats/vector/dwg/dwg_reader.h"

namespace {

constexpr std::uint32_t kUnlisted = std::numeric_limits<std::uint32_t>::max();

// A reference that names a handle no object of the drawing has.
bool Dangling(const TDWG_ObjectRef* _ref) { return _ref && _ref->absoluteRef != 0 && !_ref->obj; }

const TDWG_Object* Resolved(const TDWG_ObjectRef* _ref) { return _ref ? _ref->obj : nullptr; }

// The entities that open and close a definition, and those a polyline, an insert or a
// dimension owns, are not members of a block's list.
bool ListedEntity(const TDWG_Object& _object) {
  return _object.IsEntity() && _object.typeId != kDwgTypeBlock && _object.typeId != kDwgTypeEndBlk;
}

}  // namespace

const TDWG_BlockHeader* TDWG_Reader::OwnerBlock(const TDWG_Object& _entity) const {
  const TDWG_ObjectRef* owner = nullptr;
  // Entities of the two spaces may leave their owner to their mode.
  if (_entity.mode == 0)
    owner = _entity.subEntityHandle;
  else if (dwgHdr)
    owner = dwgHdr->Ref(_entity.mode == 1 ? "BLOCK_RECORD_PAPER_SPACE" : "BLOCK_RECORD_MODEL_SPACE");
  const TDWG_Object* block = Resolved(owner);
  if (!block || block->typeId != kDwgTypeBlockHeader) return nullptr;
  return static_cast<const TDWG_BlockHeader*>(block);
}

// Before 2004 a block's entities run in the objects' order from its first to its last, each
// naming the next (or, without links, implying it as the object of the next handle). From 2004
// the block lists them.
void TDWG_Reader::FindBlocksLosingEntities() {
  std::vector<std::uint32_t> listedBy(dwgObjects.size(), kUnlisted);
  // By the blocks' object indices.
  std::vector<bool> loses(dwgObjects.size(), false);
  for (std::uint32_t b = 0; b < dwgBlocks.size(); ++b) {
    const TDWG_BlockHeader& block = *dwgBlocks[b];
    if (dwgVersion == kDwg2004) {
      const std::size_t count = std::min<std::size_t>(block.ownedObjectCount, block.entities.size());
      for (std::size_t i = 0; i < count; ++i) {
        if (Dangling(block.entities[i])) loses[block.index] = true;
        if (const TDWG_Object* e = Resolved(block.entities[i])) listedBy[e->index] = b;
      }
      continue;
    }
    const TDWG_Object* first = Resolved(block.firstEntityHandle);
    const TDWG_Object* last = Resolved(block.lastEntityHandle);
    loses[block.index] = Dangling(block.firstEntityHandle) || Dangling(block.lastEntityHandle) ||
                         (first && last && last->index < first->index);
  }
  for (const auto& object : dwgObjects) {
    if (!ListedEntity(*object)) continue;
    const TDWG_BlockHeader* block = OwnerBlock(*object);
    if (block && !loses[block->index] && !ListKeepsEntity(*block, *object, listedBy))
      loses[block->index] = true;
  }
  for (TDWG_BlockHeader* block : dwgBlocks) block->losesEntities = loses[block->index];
}

bool TDWG_Reader::ListKeepsEntity(const TDWG_BlockHeader& _block, const TDWG_Object& _entity,
                                  const std::vector<std::uint32_t>& _listedBy) const {
  if (dwgVersion == kDwg2004) {
    const std::uint32_t by = _listedBy[_entity.index];
    return by != kUnlisted && dwgBlocks[by] == &_block;
  }
  const TDWG_Object* first = Resolved(_block.firstEntityHandle);
  const TDWG_Object* last = Resolved(_block.lastEntityHandle);
  if (!first || _entity.index < first->index || (last && _entity.index > last->index)) return false;
  if (&_entity == last) return true;
  if (_entity.noLinks == 0) return !Dangling(_entity.nextEntity);
  return FindObjectByHandle(_entity.handle.value + 1) != nullptr;
}
