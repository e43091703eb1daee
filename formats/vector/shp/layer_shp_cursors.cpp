#include <span>

#include "formats/vector/shp/layer_shp.h"
#include "formats/vector/shp/dbf_file.h"
#include "formats/vector/shp/shp_index_file.h"
#include "formats/vector/shp/shp_main_file.h"
#include "formats/vector/shp/shp_record_geometry.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_multipatch.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"

namespace {

// How often a long pass asks whether the user wants it interrupted.
constexpr std::int32_t kRecordsPerInterruptCheck = 1000;

// The slot of a cursor's reusable shape for a shape type; -1 for types without one.
int shapeSlot(TGIS_ShapeType _type) {
  switch (_type) {
    case gisShapeTypePoint: return 0;
    case gisShapeTypeMultiPoint: return 1;
    case gisShapeTypeArc: return 2;
    case gisShapeTypePolygon: return 3;
    case gisShapeTypeMultiPatch: return 4;
    default: return -1;
  }
}

}  // namespace

void TGIS_LayerSHP::CursorShp::Renew() {
  CurrShape = nullptr;
  LastType = gisShapeTypeUnknown;
  Shapes = {std::make_unique<TGIS_ShapePoint>(), std::make_unique<TGIS_ShapeMultiPoint>(),
            std::make_unique<TGIS_ShapeArc>(), std::make_unique<TGIS_ShapePolygon>(),
            std::make_unique<TGIS_ShapeMultiPatch>()};
}

TGIS_LayerSHP::CursorShp& TGIS_LayerSHP::cursorEntry(std::int32_t _cursor) {
  const auto index = static_cast<std::size_t>(_cursor);
  if (index >= cursorShp.size()) cursorShp.resize(index + 1);
  CursorShp& entry = cursorShp[index];
  if (!entry.InUse) {
    entry.InUse = true;
    entry.Renew();
  }
  return entry;
}

std::int32_t TGIS_LayerSHP::CursorOpen() {
  const std::int32_t cursor = TGIS_LayerVector::CursorOpen();
  cursorEntry(cursor);
  if (shapeFile) shapeFile->CursorOpen(cursor);
  if (indexFile) indexFile->CursorOpen(cursor);
  return cursor;
}

void TGIS_LayerSHP::CursorClose(std::int32_t _cursor) {
  if (_cursor >= 0 && static_cast<std::size_t>(_cursor) < cursorShp.size())
    cursorShp[static_cast<std::size_t>(_cursor)] = CursorShp{};
  while (!cursorShp.empty() && !cursorShp.back().InUse) cursorShp.pop_back();
  TGIS_LayerVector::CursorClose(_cursor);
  if (shapeFile) shapeFile->CursorClose(_cursor);
  if (indexFile) indexFile->CursorClose(_cursor);
}

void TGIS_LayerSHP::readRecordShape(std::int32_t _uid, std::int32_t _cursor,
                                    std::int64_t _offset) {
  CursorShp& entry = cursorEntry(_cursor);
  std::span<const std::uint8_t> content;
  const bool readAhead = _offset >= 0 && shapeFile->ReadAheadRecord(_offset, _cursor, content);
  if (!readAhead && _offset >= 0) shapeFile->PositionAtRecord(_offset);
  const TGIS_RecordSHP& record =
      readAhead ? shapeFile->LastRecord(_cursor) : shapeFile->ReadRecord(_cursor);
  entry.LastType = record.ShapeType;
  // A record of a type the format does not define, or whose length is negative, holds nothing
  // this layer can read: it is passed over, but counted, so that it is never lost unsaid.
  const bool nullRecord = record.ShapeTypeEx == 0 && record.ContentLength >= 2;
  if (record.ContentLength < 0 || (!nullRecord && record.ShapeType == gisShapeTypeUnknown))
    ++unreadableRecords;
  if (!readAhead) content = shapeFile->ReadOffset(_cursor);
  // The record's real dimension: a Z record may lack its M block, or both; a record whose
  // blocks are cut short is mapped without them.
  const shp::RecordGeometry geometry =
      shp::RecordGeometry::Decode(record, content, shapeFile->filePath());
  const std::int32_t uid = _uid < 0 ? record.RecordNumber : _uid;
  if (geometry.BlockCutShort()) noteRecordDamage(uid, RecordDamage::ZOrMCutShort);
  if (geometry.PartsOfNoKind() > 0) noteRecordDamage(uid, RecordDamage::PartsOfNoKind);
  if (geometry.HasSinglePointPart()) noteRecordDamage(uid, RecordDamage::SinglePointParts);
  if (geometry.HasUnclosedRing()) noteRecordDamage(uid, RecordDamage::UnclosedRings);
  if (nullRecord) {
    // A null shape keeps its row: a shape of the layer's kind without geometry.
    const int kind = shapeSlot(DefaultShapeType());
    TGIS_Shape& shape = *entry.Shapes[static_cast<std::size_t>(kind < 0 ? 0 : kind)];
    shape.Recreate(nullptr, {}, true, uid, this, GetDefaultDimension());
    entry.LastType = gisShapeTypeNull;
    entry.CurrShape = GetEditedShape(&shape);
    return;
  }
  const int slot = shapeSlot(geometry.ShapeType());
  if (slot < 0) {
    entry.LastType = gisShapeTypeUnknown;
    return;
  }
  const TGIS_DimensionType dimension = geometry.Dimension();
  // A Z file's header promises Z and M; its first record tells what the file really holds.
  if (uid == 1 && record.Dimension == gisDimensionXYZM) {
    FSupportedDimensions = TGIS_DimensionSet{dimension};
    SetDefaultDimension(dimension);
  }
  TGIS_Shape& shape = *entry.Shapes[static_cast<std::size_t>(slot)];
  shape.Recreate(nullptr, geometry.Blocks(), true, uid, this, dimension);
  entry.CurrShape = GetEditedShape(&shape);
}

void TGIS_LayerSHP::CursorFirst(std::int32_t _cursor, bool _viewerCS, const TGIS_Extent& _extent,
                                const std::string& _query, TGIS_Shape* _shape,
                                const std::string& _de9im, bool _skipDeleted) {
  cursorEntry(_cursor).CurrShape = nullptr;
  CursorFirstInMemory(_cursor, _viewerCS, _extent, _query, _shape, _de9im, _skipDeleted);
  if (shapeFile) {
    shapeFile->FlushBuffer();
    shapeFile->ReadHeader(_cursor);
  }
  if (dataFile) dataFile->FlushBuffer();
  if (indexFile) {
    indexFile->FlushBuffer();
    indexFile->ReadHeader(_cursor);
  }
  CursorNext(_cursor);
}

void TGIS_LayerSHP::CursorNext(std::int32_t _cursor) {
  CursorShp& entry = cursorEntry(_cursor);
  const bool skipDeleted = CursorState(_cursor).curSkipDeleted;
  // The uid of the record read last in this call: 0 before any, -1 once the index is exhausted.
  std::int32_t last = 0;
  for (std::int32_t pass = 1;; ++pass) {
    if (pass % kRecordsPerInterruptCheck == 0 && HourglassShake()) {
      entry.CurrShape = nullptr;
      return;
    }
    const std::int32_t uid = last > 0 ? last + 1 : (entry.CurrShape ? entry.CurrShape->Uid() + 1 : 1);
    entry.CurrShape = nullptr;
    entry.LastType = gisShapeTypeUnknown;

    bool fileRead = false;
    if (shapeFile && indexFile) {
      if (uid <= indexFile->RecordsCount()) {
        readRecordShape(uid, _cursor, indexFile->ReadRecord(uid, _cursor).Offset);
        last = uid;
        fileRead = true;
      } else {
        last = -1;
      }
    } else if (shapeFile && shapeFile->Position() < shapeFile->Size()) {
      readRecordShape(uid, _cursor, -1);
      last = uid;
      fileRead = true;
    }

    if (!entry.CurrShape) {
      // A record of no type this layer reads is passed over; the uids of the records after it
      // still count their positions in the file.
      if (fileRead && last >= 0) continue;
      last = 0;
      if (!CursorEofInMemory(_cursor)) {
        entry.CurrShape = CursorShapeInMemory(_cursor);
        CursorNextInMemory(_cursor);
      }
      if (!entry.CurrShape) return;
    }
    if (skipDeleted && entry.CurrShape->IsDeleted()) continue;
    // A pass over the whole layer delivers every record whatever its box: a null shape, or a
    // point at NaN or near the largest number, is a record all the same.
    if (fileRead && GisIsMaxExtent(CursorState(_cursor).curExtent)) {
      if (CursorQueryAndRelation(entry.CurrShape, _cursor)) return;
      continue;
    }
    if (CursorMatches(entry.CurrShape, _cursor)) return;
  }
}

void TGIS_LayerSHP::noteRecordDamage(std::int32_t _uid, RecordDamage _damage) {
  struct Sentences {
    const char* Record;  // after "record N: "
    const char* More;
  };
  static constexpr Sentences kSentences[kRecordDamages] = {
      {"its Z or M values are cut short; read without them",
       "more records with Z or M values cut short; read without them"},
      {"multipatch parts of no known part type are left out",
       "more records with multipatch parts of no known part type left out"},
      {"lines or rings of a single point",
       "more records with lines or rings of a single point"},
      {"rings that do not end where they start (non closed rings)",
       "more records with non closed rings"},
  };
  std::set<std::int32_t>& records = damagedRecords[static_cast<std::size_t>(_damage)];
  if (records.size() > kDamagedRecordsListed || !records.insert(_uid).second) return;
  const Sentences& sentences = kSentences[static_cast<std::size_t>(_damage)];
  if (records.size() <= kDamagedRecordsListed)
    AddReadWarning("record " + std::to_string(_uid) + ": " + sentences.Record);
  else
    AddReadWarning(sentences.More);
}

bool TGIS_LayerSHP::CursorEof(std::int32_t _cursor) { return !cursorEntry(_cursor).CurrShape; }

TGIS_Shape* TGIS_LayerSHP::CursorShape(std::int32_t _cursor) {
  if (TGIS_Shape* shape = cursorEntry(_cursor).CurrShape) return shape;
  return TGIS_LayerVector::CursorShape(_cursor);
}

TGIS_Shape* TGIS_LayerSHP::GetShape(std::int32_t _uid, std::int32_t _cursor) {
  if (_uid < 1) return nullptr;
  if (TGIS_Shape* item = TGIS_LayerVector::GetShape(_uid, _cursor)) return item;
  if (!shapeFile) return nullptr;
  CursorShp& entry = cursorEntry(_cursor);
  if (entry.CurrShape && entry.CurrShape->Uid() == _uid) return entry.CurrShape;
  if (!indexFile) {
    for (CursorFirst(_cursor, false, GisMakeMaxExtent(), "", nullptr, "", true); !CursorEof(_cursor);
         CursorNext(_cursor))
      if (entry.CurrShape->Uid() == _uid) return entry.CurrShape;
    return nullptr;
  }
  if (_uid > indexFile->RecordsCount()) return nullptr;
  entry.CurrShape = nullptr;
  readRecordShape(_uid, _cursor, indexFile->ReadRecord(_uid, _cursor).Offset);
  return entry.CurrShape;
}

std::int32_t TGIS_LayerSHP::GetLastUid() {
  if (indexFile) {
    lastUid = std::max(TGIS_LayerVector::GetLastUid(), indexFile->RecordsCount());
    return lastUid;
  }
  if (lastUid >= 0) return lastUid;
  // One pass over the records, free of the layer's standing query.
  const std::string scope = FScope;
  FScope.clear();
  std::int32_t found = 0;
  try {
    for (CursorFirst(0, false, GisMakeMaxExtent(), "", nullptr, "", true); !CursorEof(0);
         CursorNext(0))
      found = CursorShape(0)->Uid();
  } catch (...) {
    FScope = scope;
    throw;
  }
  FScope = scope;
  lastUid = found;
  return lastUid;
}

int TGIS_LayerSHP::GetNewUid() {
  GetLastUid();
  return ++lastUid;
}
