#pragma once

// The built-in EPSG projected table in its 40 parts, each in ascending code order: parts 1 to 39
// hold 100 rows each, part 40 holds 23. AddEpsgPart01 .. AddEpsgPart40 each walk one of them.

#include <span>

#include "registry/projected/epsg_projected_row.h"

namespace registry {

extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart01;
extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart02;
extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart03;
extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart04;
extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart05;
extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart06;
extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart07;
extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart08;
extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart09;
extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart10;
extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart11;
extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart12;
extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart13;
extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart14;
extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart15;
extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart16;
extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart17;
extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart18;
extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart19;
extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart20;
extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart21;
extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart22;
extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart23;
extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart24;
extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart25;
extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart26;
extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart27;
extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart28;
extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart29;
extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart30;
extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart31;
extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart32;
extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart33;
extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart34;
extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart35;
extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart36;
extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart37;
extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart38;
extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart39;
extern const std::span<const EpsgProjectedRow> kEpsgProjectedPart40;

}  // namespace registry
