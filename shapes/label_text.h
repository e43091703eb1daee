#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "foundation/variant.h"

namespace shapes {

// Reads a field of the labelled shape: `field` with a Null value read as its type's empty value,
// `fieldEx` as stored.
struct LabelFields {
  std::function<TGIS_Variant(const std::string&)> field;
  std::function<TGIS_Variant(const std::string&)> fieldEx;
};

// The label text from a style's template: `_value` when set, else `_field`. A template starting
// with ":" is mark-up with <name:format> references and backslash escapes ("\n" is a line
// break, "<BR>"); any other `_value` is a brace template with {name} and {name:format}; any
// other `_field` names the field whose value is the label.
std::string LabelText(const std::string& _field, const std::string& _value,
                      const LabelFields& _fields);

// One mark-up reference's value by a printf-like format: optional flags, a width and a precision
// (both bounded) and one conversion letter that must suit the value's kind (d u x X for integers,
// e E f g G n m for numbers, s for texts); dates take the format as their pattern and Booleans
// ignore it. An empty format gives the value's text; anything else gives an empty text. The
// format is parsed here and never handed to a formatting routine as it stands.
std::string FormatLabelValue(const TGIS_Variant& _value, std::string_view _format);

// The label text without its mark-up tags, each tag becoming one blank. Unless `_allLines`, the
// text ends at the first "<BR>", "<HR>" or "<P>". Text whose brackets do not pair up comes back
// unchanged.
std::string StripLabelMarkup(const std::string& _text, bool _allLines);

}  // namespace shapes
