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

// The first and last code of each part, in part order: a code is looked for in the part whose
// range holds it, without reading the rows of the others (40 reads spread over the table's
// 800 KiB cost a process looking up a single code a dozen page faults).
inline constexpr EpsgCodeRange kEpsgProjectedPartCodes[40] = {
    {2000, 2099}, {2100, 2206}, {2207, 2307}, {2308, 2407},
    {2408, 2507}, {2508, 2607}, {2608, 2707}, {2708, 2807},
    {2808, 2907}, {2908, 3008}, {3009, 3108}, {3109, 3209},
    {3210, 3310}, {3311, 3411}, {3412, 3511}, {3512, 3611},
    {3612, 3711}, {3712, 3832}, {3833, 4399}, {4400, 4540},
    {4541, 4872}, {4873, 5300}, {5301, 5589}, {5596, 6065},
    {6066, 20071}, {20072, 21475}, {21476, 23836}, {23837, 25393},
    {25394, 26779}, {26780, 26920}, {26921, 27226}, {27227, 28475},
    {28476, 30492}, {30493, 31996}, {31997, 32126}, {32127, 32245},
    {32246, 32425}, {32426, 32605}, {32606, 32739}, {32740, 32766},
};

}  // namespace registry
