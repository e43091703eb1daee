// A file reader on the vector layer: stored records, edits kept as in-memory items under their
// stored uids, new shapes above every stored uid, all through one cursor protocol.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "shapes/shape_point.h"
#include "tests/vector/memory_layer.h"

namespace {

using vector_test::AddPoint;
using vector_test::MemoryLayer;

// Serves three stored points, uid u at (10 u, 0), as a reader serves its file's records.
class RecordReader : public MemoryLayer {
 public:
  static constexpr int kStored = 3;
  using TGIS_LayerVector::GetShape;

  // Cursor 0 was opened by the base constructor, before this class's state existed.
  RecordReader() : position(1), current(1) {
    for (int uid = 1; uid <= kStored; ++uid) {
      auto record = std::make_unique<TGIS_ShapePoint>(nullptr, shapes::RecordBlocks{}, false, uid,
                                                      this, gisDimensionXY);
      record->Lock(gisLockInternal);
      record->AddPart();
      record->AddPoint({10.0 * uid, 0});
      record->Unlock();
      records.push_back(std::move(record));
    }
    SetExtent(GisMakeExtent(10, 0, 30, 0));
  }

  TGIS_Shape* GetShape(std::int32_t _uid, std::int32_t _cursor) override {
    if (_uid < 1 || _uid > kStored) return TGIS_LayerVector::GetShape(_uid, _cursor);
    TGIS_Shape* shape = GetEditedShape(records[static_cast<std::size_t>(_uid - 1)].get());
    Cursor(_cursor).curShape = shape;
    return shape;
  }
  std::int32_t GetLastUid() override { return std::max(kStored, TGIS_LayerVector::GetLastUid()); }

  std::int32_t CursorOpen() override {
    const std::int32_t cursor = TGIS_LayerVector::CursorOpen();
    if (static_cast<std::size_t>(cursor) >= position.size()) {
      position.resize(static_cast<std::size_t>(cursor) + 1);
      current.resize(static_cast<std::size_t>(cursor) + 1);
    }
    return cursor;
  }
  void CursorFirst(std::int32_t _cursor, bool _viewerCS, const TGIS_Extent& _extent,
                   const std::string& _query, TGIS_Shape* _shape, const std::string& _de9im,
                   bool _skipDeleted) override {
    CursorFirstInMemory(_cursor, _viewerCS, _extent, _query, _shape, _de9im, _skipDeleted);
    position[static_cast<std::size_t>(_cursor)] = -1;
    CursorNext(_cursor);
  }
  void CursorNext(std::int32_t _cursor) override {
    const auto c = static_cast<std::size_t>(_cursor);
    const bool skipDeleted = CursorState(_cursor).curSkipDeleted;
    current[c] = nullptr;
    while (++position[c] < kStored) {
      TGIS_Shape* shape = GetEditedShape(records[static_cast<std::size_t>(position[c])].get());
      if (skipDeleted && shape->IsDeleted()) continue;
      if (CursorMatches(shape, _cursor)) {
        current[c] = shape;
        return;
      }
    }
    while (!CursorEofInMemory(_cursor)) {
      TGIS_Shape* shape = CursorShapeInMemory(_cursor);
      CursorNextInMemory(_cursor);
      if (skipDeleted && shape->IsDeleted()) continue;
      if (CursorMatches(shape, _cursor)) {
        current[c] = shape;
        return;
      }
    }
  }
  bool CursorEof(std::int32_t _cursor) override {
    return current[static_cast<std::size_t>(_cursor)] == nullptr;
  }
  TGIS_Shape* CursorShape(std::int32_t _cursor) override {
    return current[static_cast<std::size_t>(_cursor)];
  }

  std::vector<std::unique_ptr<TGIS_Shape>> records;
  std::vector<int> position;
  std::vector<TGIS_Shape*> current;
};

std::vector<int> Found(TGIS_LayerVector& _layer, const TGIS_Extent& _extent) {
  std::vector<int> uids;
  for (TGIS_Shape* s = _layer.FindFirst(_extent); s; s = _layer.FindNext()) uids.push_back(s->Uid());
  return uids;
}

std::vector<int> ItemUids(const TGIS_LayerVector& _layer) {
  std::vector<int> uids;
  for (const auto& item : _layer.Items()) uids.push_back(item->Uid());
  return uids;
}

TEST(ReaderProtocol, EditsReplaceRecordsAndNewShapesFollowThem) {
  RecordReader reader;

  EXPECT_EQ(AddPoint(reader, 40, 0)->Uid(), 4);
  EXPECT_EQ(Found(reader, GisMakeMaxExtent()), (std::vector<int>{1, 2, 3, 4}));

  // Move record 2 away: its edited copy is an item under uid 2, in uid order.
  TGIS_Shape* edited = reader.MakeEditable(reader.GetShape(2));
  ASSERT_NE(edited, reader.records[1].get());
  EXPECT_EQ(ItemUids(reader), (std::vector<int>{2, 4}));
  EXPECT_EQ(reader.MakeEditable(reader.GetShape(2)), edited);  // one copy only
  edited->Reset();
  edited->Lock(gisLockProjection);
  edited->AddPart();
  edited->AddPoint({20, 50});
  edited->Unlock();
  EXPECT_EQ(Found(reader, GisMakeExtent(15, -5, 25, 5)), std::vector<int>{});
  EXPECT_EQ(Found(reader, GisMakeExtent(15, 45, 25, 55)), std::vector<int>{2});

  // Deleting a record marks an edited copy; the record itself stays untouched.
  reader.Delete(3);
  EXPECT_EQ(ItemUids(reader), (std::vector<int>{2, 3, 4}));
  EXPECT_FALSE(reader.records[2]->IsDeleted());
  EXPECT_EQ(Found(reader, GisMakeMaxExtent()), (std::vector<int>{1, 2, 4}));

  // Reverting drops the edit: the stored version answers again.
  reader.Revert(2);
  EXPECT_EQ(reader.GetShape(2), reader.records[1].get());
  EXPECT_EQ(Found(reader, GisMakeExtent(15, -5, 25, 5)), std::vector<int>{2});
  EXPECT_EQ(AddPoint(reader, 50, 0)->Uid(), 5);
}

TEST(ReaderProtocol, ShapeMakeEditableHandsOutTheItemAndKeepsCursorsInPlace) {
  RecordReader reader;
  reader.UseIndexInMemory();
  AddPoint(reader, 40, 0);  // item 0, uid 4

  // A second cursor stands on the item of uid 4.
  const std::int32_t walker = reader.CursorOpen();
  reader.CursorFirstInMemory(walker, false, GisMakeMaxExtent(), "", nullptr, "", true);
  ASSERT_EQ(reader.CursorShapeInMemory(walker)->Uid(), 4);

  // Cursor 0 delivered record 2; its editable instance goes in before uid 4.
  TGIS_Shape* record = reader.GetShape(2);
  ASSERT_FALSE(record->IsEditable());
  TGIS_Shape* edited = record->MakeEditable();
  ASSERT_NE(edited, record);
  EXPECT_EQ(ItemUids(reader), (std::vector<int>{2, 4}));
  EXPECT_TRUE(edited->IsEditable());
  EXPECT_FALSE(edited->IsNewShape());
  // The stored record's index entry now belongs to the copy.
  EXPECT_TRUE(edited->ManageRTree());

  EXPECT_EQ(reader.CursorShapeInMemory(0), edited);
  EXPECT_EQ(reader.CursorState(walker).curPos, 1);
  EXPECT_EQ(reader.CursorShapeInMemory(walker)->Uid(), 4);
  reader.CursorNextInMemory(walker);
  EXPECT_TRUE(reader.CursorEofInMemory(walker));  // uid 4 is not met twice

  // Asked again, through the record or the copy, the same instance answers.
  EXPECT_EQ(record->MakeEditable(), edited);
  EXPECT_EQ(edited->MakeEditable(), edited);
  EXPECT_EQ(ItemUids(reader), (std::vector<int>{2, 4}));
}

}  // namespace
