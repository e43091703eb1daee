#include "formats/vector/dgn/dgn_group_framing.h"

#include <algorithm>

namespace dgn {

namespace {

constexpr int kCellHeader = 2;
// The words of members are counted from element byte 38: the header's own words after its
// word 18 count among them.
constexpr std::int64_t kSpanStart = 38;
constexpr std::size_t kSpanWordsAt = 32;
constexpr std::size_t kMembersAt = 34;

bool isGroupHeader(int _type) { return _type == kCellHeader || _type == 12 || _type == 14; }

// The elements that cells and complex elements hold. Others (design headers, whose first byte
// carries the same bit in a 3D design, tables, application data, and the headers of text nodes,
// B-splines, surfaces and library cells, whose members are not framed here) stand apart.
bool isGraphic(int _type) {
  switch (_type) {
    case 2: case 3: case 4: case 6: case 11: case 12: case 14: case 15: case 16: case 17:
    case 21: return true;
    default: return false;
  }
}

// The elements that hold members this framing does not follow: library cells, text nodes,
// surface and solid headers, B-spline surface and curve headers, shared cells.
bool holdsUnframedMembers(int _type) {
  switch (_type) {
    case 1: case 7: case 18: case 19: case 24: case 27: case 34: case 35: return true;
    default: return false;
  }
}

std::int32_t bodyWord(const ElementV7& _element, std::size_t _at) {
  const std::vector<std::uint8_t>& bytes = _element.Body.Bytes();
  return _at + 1 < bytes.size() ? bytes[_at] | bytes[_at + 1] << 8 : 0;
}

}  // namespace

void GroupFraming::Element(std::int64_t _pos, const ElementV7& _element,
                           std::vector<FramingFault>& _faults) {
  closeBefore(_pos, _faults);
  const bool header = isGroupHeader(_element.Type);
  const bool orphan = isGraphic(_element.Type) && _element.Complex && !header && open.empty() &&
                      !otherKind;
  if (!orphan) endOrphans(_faults);
  if (_element.Complex) {
    if (!open.empty())
      sayDeletionApart(open.back().Head, _pos, _element, _faults);
    else if (otherKind)
      sayDeletionApart(*otherKind, _pos, _element, _faults);
  }
  if (!isGraphic(_element.Type)) {
    if (open.empty() && holdsUnframedMembers(_element.Type))
      otherKind = Holder{_pos, _element.Deleted};
    return;
  }
  if (!_element.Complex) otherKind.reset();
  if (!open.empty()) {
    if (_element.Complex) {
      Group& group = open.back();
      ++group.Members;
      // Writers differ in what a cell's length word counts (OGR's leave 16 words short): a
      // member that runs on past it still belongs to the cell, and nothing of it is lost.
      if (group.Type == kCellHeader)
        group.End = std::max<std::int64_t>(group.End, _pos + 4 + _element.Body.Size());
    } else {
      const Group& group = open.back();
      _faults.push_back({group.Head.Pos, group.Type,
                         "declares members up to byte " + std::to_string(group.End) +
                             ", but the element at byte " + std::to_string(_pos) +
                             " is not one of them"});
      open.clear();
    }
  } else if (orphan) {
    if (orphans.Count == 0) {
      _faults.push_back({_pos, _element.Type,
                         "is marked as a member of a cell or complex element, but none holds it"});
      orphans.Pos = _pos;
      orphans.Type = _element.Type;
    }
    ++orphans.Count;
  }
  if (!header) return;

  const std::int64_t own = _pos + 4 + _element.Body.Size();
  const std::int64_t end = _pos + kSpanStart + 2 * std::int64_t{bodyWord(_element, kSpanWordsAt)};
  if (end < own) {
    _faults.push_back({_pos, _element.Type,
                       "declares members up to byte " + std::to_string(end) +
                           ", inside the header itself"});
    return;
  }
  if (!open.empty() && end > open.back().End)
    _faults.push_back({_pos, _element.Type,
                       "declares members up to byte " + std::to_string(end) +
                           ", past the end of the element holding it at byte " +
                           std::to_string(open.back().End)});
  const std::int32_t declared =
      _element.Type == kCellHeader ? -1 : bodyWord(_element, kMembersAt);
  open.push_back({{_pos, _element.Deleted}, _element.Type, end, declared, 0});
}

void GroupFraming::sayDeletionApart(Holder& _holder, std::int64_t _pos, const ElementV7& _element,
                                    std::vector<FramingFault>& _faults) {
  if (_element.Deleted == _holder.Deleted || _holder.DeletionSaid) return;
  _holder.DeletionSaid = true;
  _faults.push_back({_pos, _element.Type,
                     _holder.Deleted
                         ? "is a member of the deleted element at byte " +
                               std::to_string(_holder.Pos) +
                               " but not deleted itself: it is read as an element of its own"
                         : "is deleted, but the element holding it at byte " +
                               std::to_string(_holder.Pos) + " is not: the member is left out"});
}

void GroupFraming::End(std::int64_t _pos, std::vector<FramingFault>& _faults) {
  endOrphans(_faults);
  closeBefore(_pos, _faults);
  for (const Group& group : open)
    _faults.push_back({group.Head.Pos, group.Type,
                       "declares members up to byte " + std::to_string(group.End) +
                           ", past the end of the design at byte " + std::to_string(_pos)});
  open.clear();
  otherKind.reset();
}

void GroupFraming::closeBefore(std::int64_t _pos, std::vector<FramingFault>& _faults) {
  while (!open.empty() && _pos >= open.back().End) {
    const Group group = open.back();
    open.pop_back();
    if (_pos > group.End)
      _faults.push_back({group.Head.Pos, group.Type,
                         "declares members up to byte " + std::to_string(group.End) +
                             ", but its members run on to byte " + std::to_string(_pos)});
    close(group, _faults);
  }
}

void GroupFraming::endOrphans(std::vector<FramingFault>& _faults) {
  if (orphans.Count > 1)
    _faults.push_back({orphans.Pos, orphans.Type,
                       "is followed by " + std::to_string(orphans.Count - 1) +
                           " more elements marked as members of a cell or complex element that "
                           "none holds: each is read as an element of its own"});
  orphans = {};
}

void GroupFraming::close(const Group& _group, std::vector<FramingFault>& _faults) const {
  if (_group.DeclaredMembers >= 0 && _group.Members != _group.DeclaredMembers)
    _faults.push_back({_group.Head.Pos, _group.Type,
                       "declares " + std::to_string(_group.DeclaredMembers) +
                           " members but holds " + std::to_string(_group.Members)});
}

}  // namespace dgn
