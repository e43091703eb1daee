#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/vector/dgn/dgn_element_v7.h"

namespace dgn {

// A fault in how the cells and complex elements of a version 7 design hold their members: the
// element it shows at and what is wrong.
struct FramingFault {
  std::int64_t Pos = 0;
  int Type = 0;
  std::string Text;
};

// Follows the cells (type 2) and complex chains and shapes (12, 14) of a pass read from the
// design's start. Each header says how many words its members take after its own word 18, and a
// complex header how many members it has; every member carries the complex bit. The elements are
// read one by one whatever their headers say, so a header that lies loses nothing by itself, but
// it shows that the design was changed or cut: a span past the cell holding it or past the end of
// the design, members that a span does not reach, elements inside a span that are no members, a
// member count the members do not meet. Only graphic elements take part. Members outside any
// group are read as elements of their own (as the interchange peers read them) and said: the
// first of a run by itself, the rest of the run in one sentence when the run ends. An element
// and its members are deleted together: a member deleted apart from its holder (a cell, a
// complex element, a text node) is lost from it, and one left behind by a deleted holder stands
// alone; the first such member of each holder is said.
class GroupFraming {
 public:
  // The element at `_pos`.
  void Element(std::int64_t _pos, const ElementV7& _element, std::vector<FramingFault>& _faults);
  // The end of the design at `_pos`: the groups still open run past it.
  void End(std::int64_t _pos, std::vector<FramingFault>& _faults);

 private:
  // An element holding members, as far as their deletion goes.
  struct Holder {
    std::int64_t Pos = 0;
    bool Deleted = false;
    // Whether a member whose deletion differs from the holder's was said.
    bool DeletionSaid = false;
  };
  struct Group {
    Holder Head;
    int Type = 0;
    std::int64_t End = 0;
    std::int32_t DeclaredMembers = 0;
    std::int32_t Members = 0;
  };

  // Closes the groups that end at or before `_pos`.
  void closeBefore(std::int64_t _pos, std::vector<FramingFault>& _faults);
  void close(const Group& _group, std::vector<FramingFault>& _faults) const;
  // Says a member whose deletion differs from its holder's, the first of the holder's.
  static void sayDeletionApart(Holder& _holder, std::int64_t _pos, const ElementV7& _element,
                               std::vector<FramingFault>& _faults);
  // Says how many members outside any group followed the first of their run.
  void endOrphans(std::vector<FramingFault>& _faults);

  std::vector<Group> open;
  // Members that follow an element holding members of its own outside any group (a text node,
  // a B-spline header, a library cell) may be its own: they are taken as such until the next
  // graphic element without the complex bit. The design header and the tables hold none.
  std::optional<Holder> otherKind;
  // The run of members outside any group being read: its first element and its length.
  struct OrphanRun {
    std::int64_t Pos = 0;
    int Type = 0;
    std::int64_t Count = 0;
  } orphans;
};

}  // namespace dgn
