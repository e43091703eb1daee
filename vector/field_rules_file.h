#pragma once

#include <string>
#include <string_view>

class TGIS_LayerVector;

// The field-rules file of a vector layer (its path with ".fldx" appended): an XML document with
// the root "Halvorix", one "Fields" element and a "Field" element per field that owns rules.

// Reads the file into the layer's fields' rules. Each "Field" names a field of the layer by its
// user name; its new rule replaces the field's old one. Raises EGIS_Exception "???" for a Field
// whose Name the layer lacks, "xyz" for an unknown check or values mode or an unknown or missing
// formula, and GIS_RS_ERR_FILEBADFORMAT for a document that is not well-formed, larger than
// kMaxFieldRulesFileBytes, nested deeper than kMaxFieldRulesDepth or holding more text than the
// file size allows; rules attached before a failure stay attached.
void loadFieldRulesXml(const std::string& _path, TGIS_LayerVector& _layer);
// The same from a document in memory; _source names it in messages.
void loadFieldRulesXmlText(std::string_view _document, const std::string& _source,
                           TGIS_LayerVector& _layer);

// Writes the rules of every field that owns one, in field order, replacing the file atomically.
// Each check keeps its Mode ("AfterEdit", "OnEdit" or "Both"). When no field owns rules nothing
// is written and an existing file is left as it is.
void saveFieldRulesXml(const std::string& _path, const TGIS_LayerVector& _layer);
// The document saveFieldRulesXml writes; empty when no field owns rules.
std::string FieldRulesXmlText(const TGIS_LayerVector& _layer);

inline constexpr std::size_t kMaxFieldRulesFileBytes = std::size_t{1} << 20;
inline constexpr int kMaxFieldRulesDepth = 16;
