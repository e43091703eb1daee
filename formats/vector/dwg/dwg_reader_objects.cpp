// The objects of the object map: reading each at its location, resolving the handle references
// between them, and the walks over a block's entities.

#include <algorithm>
#include <exception>

#include "formats/vector/dwg/dwg_block_objects.h"
#include "formats/vector/dwg/dwg_crc.h"
#include "formats/vector/dwg/dwg_object_classes.h"
#include "formats/vector/dwg/dwg_reader.h"

TDWG_Bits& TDWG_Reader::ObjectBits() {
  if (dwgVersion == kDwg2004 && dwgObjectSection) return *dwgObjectSection;
  return dwgData;
}

// An end already passed gives 0 instead of a wrapped unsigned difference: with the end at bit 800,
// position 760 leaves 40 and position 810 leaves 0.
std::uint64_t TDWG_Reader::ObjectBitsLeft() {
  const TDWG_Bits& data = ObjectBits();
  const std::uint64_t here = data.BitPosition();
  const std::uint64_t inObject = objectEndBit > here ? objectEndBit - here : 0;
  return std::min(inObject, data.RemainingBits());
}

void TDWG_Reader::ReadObjects() {
  damagedObjects = 0;
  failedObjectChecks = 0;
  misplacedObjects = 0;
  if (!ObjectData()) return;
  dwgObjects.reserve(dwgObjectLocations.size());
  for (std::size_t i = 0; i < dwgObjectLocations.size(); ++i)
    ReadObjectAt(dwgObjectLocations[i],
                 i < dwgObjectMapHandles.size() ? dwgObjectMapHandles[i] : 0);
  // References can point to objects later in the map, so they are resolved only after every object
  // is read. The search for blocks that lose entities needs the resolved references and comes
  // last.
  ResolveHandleRefs();
  FindBlocksLosingEntities();
}

void TDWG_Reader::ReadObjectAt(std::uint32_t _location, std::uint32_t _mapHandle) {
  TDWG_Bits& data = ObjectBits();
  const std::uint32_t savedOffset = data.offset;
  const std::uint8_t savedBits = data.bits;
  data.SetPosition(_location);
  const std::uint32_t size = data.ReadMS();
  // For an object at byte 1000 with a two-byte size of 50, the data runs from 1002 to 1051,
  // objectEndBit is 1052 * 8 = 8416, and the check sits at 1052 and 1053. The end is capped at the
  // end of the buffer.
  objectEndBit = std::min<std::uint64_t>((std::uint64_t{data.offset} + size) * 8,
                                         std::uint64_t{data.count} * 8);
  // The object's check follows its data: CRC-16 of its size and data, least significant byte
  // first. One that does not match, or a size that puts it past the data, means bytes were
  // changed.
  const std::uint64_t checkAt = std::uint64_t{data.offset} + size;
  // The two range tests must stay ahead of the CRC, since they keep it and the check bytes inside
  // the buffer.
  if (data.PastEnd() || checkAt + 2 > data.count ||
      DwgCrc16(data.chain.data() + _location, static_cast<std::size_t>(checkAt - _location)) !=
          (data.chain[checkAt] | data.chain[checkAt + 1] << 8)) {
    auto placeholder = std::make_unique<TDWG_Object>(DWG_SUPERTYPE_UNKNOWN);
    placeholder->typeId = kDwgTypeUnknownClass;
    placeholder->handle.value = _mapHandle;
    placeholder->rdr = this;
    // The index is taken before the push, so it equals the object's position in dwgObjects.
    // NextObject and the handle index rely on that, which is why a placeholder takes a slot too.
    placeholder->index = static_cast<std::uint32_t>(dwgObjects.size());
    dwgObj = placeholder.get();
    dwgObjects.push_back(std::move(placeholder));
    ++failedObjectChecks;
    data.SetPosition(savedOffset, savedBits);
    return;
  }
  // Must be set before ReadBS moves the cursor: it is the bit address of the first byte after the
  // size.
  data.handlesAddress = data.offset * 8;
  const std::uint32_t type = data.ReadBS();

  std::unique_ptr<TDWG_Object> created = DwgCreateObject(type, dwgClasses, dwgVersion);
  TDWG_Object& object = *created;
  object.rdr = this;
  dwgObj = &object;
  object.index = static_cast<std::uint32_t>(dwgObjects.size());
  // The object joins the list before it is read, so it keeps its place in the walks even if
  // ReadObject throws. The reference stays valid because only the owning pointer moves.
  dwgObjects.push_back(std::move(created));
  bool whole = true;
  try {
    object.ReadObject();
  } catch (const std::exception&) {
    whole = false;
  }
  // Data that ended inside the object leaves it as damaged as a count that did not fit.
  if (data.PastEnd()) whole = false;
  if (object.handle.value != _mapHandle) ++misplacedObjects;
  if (!whole) ++damagedObjects;
  // A partly read layout or block header stays in dwgObjects but is not offered as a layout or
  // block.
  if (whole && object.typeId == kDwgTypeLayout)
    dwgLayouts.push_back(static_cast<TDWG_Layout*>(&object));
  else if (whole && object.typeId == kDwgTypeBlockHeader)
    dwgBlocks.push_back(static_cast<TDWG_BlockHeader*>(&object));
  data.SetPosition(savedOffset, savedBits);
}

void TDWG_Reader::ResolveHandleRefs() {
  handleIndex.clear();
  handleIndex.reserve(dwgObjects.size());
  for (const auto& object : dwgObjects) handleIndex.emplace_back(object->handle.value, object->index);
  // The sort must be stable: handles 5, 3, 5 at positions 0, 1, 2 become (3,1), (5,0), (5,2), and
  // a lookup of 5 lands on position 0, the earlier object.
  std::stable_sort(handleIndex.begin(), handleIndex.end(),
                   [](const auto& _a, const auto& _b) { return _a.first < _b.first; });
  for (const auto& ref : dwgObjectHandleRefs.Items())
    ref->obj = ref->absoluteRef == 0 ? nullptr : FindObjectByHandle(ref->absoluteRef);
}

// Binary search over handleIndex, so it finds objects only once ResolveHandleRefs has filled and
// sorted it.
TDWG_Object* TDWG_Reader::FindObjectByHandle(std::uint32_t _handle) const {
  const auto found = std::lower_bound(
      handleIndex.begin(), handleIndex.end(), _handle,
      [](const std::pair<std::uint32_t, std::uint32_t>& _e, std::uint32_t _h) { return _e.first < _h; });
  if (found == handleIndex.end() || found->first != _handle) return nullptr;
  return dwgObjects[found->second].get();
}

// In 2004 a block lists its entities; an entry whose handle does not resolve is passed over, so
// that one missing object does not end the walk.
TDWG_Object* TDWG_Reader::FirstEntity(TDWG_BlockHeader& _block) {
  if (dwgVersion != kDwg2004) return _block.firstEntityHandle ? _block.firstEntityHandle->obj : nullptr;
  // The position of the walk is kept in the block itself, so a block can have only one walk under
  // way at a time, and FirstEntity restarts it.
  _block.it = 0;
  const std::uint32_t count =
      std::min<std::uint32_t>(_block.ownedObjectCount, static_cast<std::uint32_t>(_block.entities.size()));
  for (; _block.it < count; ++_block.it)
    if (_block.entities[_block.it]->obj) return _block.entities[_block.it]->obj;
  return nullptr;
}

TDWG_Object* TDWG_Reader::NextEntity(TDWG_BlockHeader& _block, const TDWG_Object& _entity) {
  if (dwgVersion != kDwg2004) {
    // Before 2004 the entities are simply the objects that follow each other in the map, and the
    // walk stops once it has handed out the block's last one.
    if (_block.lastEntityHandle && _block.lastEntityHandle->obj == &_entity) return nullptr;
    return NextObject(_entity);
  }
  const std::uint32_t count =
      std::min<std::uint32_t>(_block.ownedObjectCount, static_cast<std::uint32_t>(_block.entities.size()));
  while (++_block.it < count)
    if (_block.entities[_block.it]->obj) return _block.entities[_block.it]->obj;
  // Parks the position at the end, so that further calls keep returning null until FirstEntity
  // starts over.
  _block.it = count;
  return nullptr;
}

TDWG_Object* TDWG_Reader::NextObject(const TDWG_Object& _object) const {
  const std::size_t next = std::size_t{_object.index} + 1;
  return next < dwgObjects.size() ? dwgObjects[next].get() : nullptr;
}
