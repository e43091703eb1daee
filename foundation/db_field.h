#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/variant.h"
#include "platform/dataset/data_set.h"

// Values and kinds of the fields of a data set (a table joined to a layer, a layer's property
// dialogs).

// The value of the field on the current record: Null for Null; a decimal as a Double when it has
// a scale, else as a 64-bit integer (a Double when it does not fit); an 8-bit text as
// GisDbTextToVariant gives it; a decoded text and every other value unchanged. Raises what the
// data set raises for the field.
TGIS_Variant GisDbFieldToVariant(const platform::DataField& field, int sourceCodePage,
                                 int targetCodePage);

// An 8-bit text of a data set as text, trailing blanks removed: decoded from sourceCodePage, or
// from the process's code page when the two code pages are equal (no recoding asked for).
TGIS_Variant GisDbTextToVariant(std::string_view bytes, int sourceCodePage, int targetCodePage);

// The kind of attribute field a data set field maps to, with its width: 1 text (the field's
// size; 50 for a field of any type), 3 integer, 4 word, 5 Boolean, 6 floating point, 11 date;
// 0 and 0 for a type a layer cannot hold.
void GisDbFieldKind(const platform::DataField& field, std::int32_t& kind, std::int32_t& size);
bool GisDbFieldIsKnown(const platform::DataField& field);
