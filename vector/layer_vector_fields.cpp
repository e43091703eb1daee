/*
 * Manages the attribute fields of a vector layer: finding them by name, changing the structure,
 * choosing names for export and reading values for a query. A field carries a stored name, a
 * current name and an export name, and two lazily built dictionaries map the first two to
 * positions in FFields. Structure changes edit that list and have to keep the dictionaries in step
 * with it. For queries, BindField turns a name into a number, and the range of that number tells
 * GetBoundField whether to look at the shape, the layer or the row of a joined table, which is
 * cached per cursor.
 */
#include <cstdio>

#include "crs/coordinate_system.h"
#include "foundation/code_page.h"
#include "foundation/exception.h"
#include "foundation/file_replace.h"
#include "foundation/ini_file.h"
#include "foundation/paths.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "foundation/text_case.h"
#include "foundation/text_utils.h"
#include "shapes/shape.h"
#include "vector/field_rule.h"
#include "vector/field_rules_file.h"
#include "vector/layer_vector.h"

namespace {

// The section of the field-name file.
constexpr const char* kFieldNamesSection = "Halvorix Fields";

// Bind indexes of the fields of a joined table start here; the pseudo fields at kPseudoBase.
constexpr std::int32_t kJoinBase = 10000;
// Lies above kJoinBase, so a pseudo field index also satisfies a plain "at least kJoinBase" test;
// code that tells the ranges apart has to test for pseudo fields first.
constexpr std::int32_t kPseudoBase = 100000;
// The position in this list is the offset added to kPseudoBase, and the switch in GetBoundField
// relies on the same order. A new name needs a matching case there and a higher kPseudoCount.
constexpr const char* kPseudoNames[] = {"GIS_UID",    "GIS_SELECTED", "GIS_HIDDEN", "GIS_AREA",
                                        "GIS_LENGTH", "GIS_COORD_Z",  "GIS_COORD_M"};
constexpr std::int32_t kPseudoCount = 7;

// Being noreturn, it lets callers use a field pointer straight after a null check that ends in
// this call.
[[noreturn]] void RaiseField(TGIS_ResourceString _message, const std::string& _name) {
  throw EGIS_Exception(GisResourceText(_message), _name, 0);
}

// SameName and both field dictionaries use this form, which makes field lookup independent of
// case. A key put into a dictionary without folding would not be found.
std::string Folded(const std::string& _name) { return foundation::UnicodeUpperCase(_name); }

bool SameName(const std::string& _a, const std::string& _b) { return Folded(_a) == Folded(_b); }

bool IsAsciiLetter(unsigned char _c) { return (_c >= 'A' && _c <= 'Z') || (_c >= 'a' && _c <= 'z'); }
bool IsAsciiDigit(unsigned char _c) { return _c >= '0' && _c <= '9'; }

// Strips spaces only; tabs and other white space stay. A text made up of spaces gives an empty
// string.
std::string Trimmed(const std::string& _text) {
  const auto first = _text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return _text.substr(first, _text.find_last_not_of(' ') - first + 1);
}

// The first _count characters (code points) of a UTF-8 text.
std::string FirstCharacters(const std::string& _text, std::size_t _count) {
  std::size_t pos = 0;
  for (std::size_t n = 0; n < _count && pos < _text.size(); ++n) {
    // Steps over the lead byte, then over continuation bytes (binary 10xxxxxx), so a cut never
    // falls inside a multi-byte character.
    ++pos;
    while (pos < _text.size() && (static_cast<unsigned char>(_text[pos]) & 0xC0) == 0x80) ++pos;
  }
  return _text.substr(0, pos);
}

// Counts the bytes that are not UTF-8 continuation bytes, so a two-byte letter such as "é" counts
// once.
std::size_t CharacterCount(const std::string& _text) {
  std::size_t count = 0;
  for (unsigned char c : _text)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

// Letters, digits and "_" stay; every other character (a whole multi-byte one) becomes "_", or
// "F" in first place where a digit is not allowed either.
std::string ExportSafe(const std::string& _text) {
  std::string result;
  for (std::size_t pos = 0; pos < _text.size();) {
    const unsigned char c = static_cast<unsigned char>(_text[pos]);
    std::size_t length = 1;
    while (pos + length < _text.size() &&
           (static_cast<unsigned char>(_text[pos + length]) & 0xC0) == 0x80)
      ++length;
    const bool first = result.empty();
    const bool allowed =
        length == 1 && (IsAsciiLetter(c) || c == '_' || (!first && IsAsciiDigit(c)));
    if (allowed)
      result += static_cast<char>(c);
    else
      result += first ? 'F' : '_';
    pos += length;
  }
  return result;
}

// Appends the counter as lower-case hexadecimal, padded with zeros to at least _digits: counter 10
// with two digits gives "0a".
std::string WithCounter(const std::string& _base, std::size_t _keep, int _counter, int _digits) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "%.*x", _digits, static_cast<unsigned>(_counter));
  return FirstCharacters(_base, _keep) + suffix;
}

}  // namespace

// ---- Lookup ------------------------------------------------------------------------------------

void TGIS_LayerVector::ClearFieldDictionaries() const {
  helperFindField.clear();
  helperFindFieldInternal.clear();
}

// An empty dictionary means "not built", and a filled one is taken as complete, so code that
// changes names must either clear it or add the entry. Since emplace does not overwrite, the first
// of several fields with equal folded names wins.
void TGIS_LayerVector::RebuildFieldDictionaries() const {
  if (helperFindField.empty())
    for (std::size_t i = 0; i < FFields.size(); ++i)
      helperFindField.emplace(Folded(FFields[i]->NewName()), static_cast<std::int32_t>(i));
  if (helperFindFieldInternal.empty())
    for (std::size_t i = 0; i < FFields.size(); ++i)
      helperFindFieldInternal.emplace(Folded(FFields[i]->Name()), static_cast<std::int32_t>(i));
}

int TGIS_LayerVector::FindField(const std::string& _name) const {
  // With no fields left, old entries are dropped; otherwise they would pass for a complete
  // dictionary once fields are added again.
  if (FFields.empty()) {
    ClearFieldDictionaries();
    return -1;
  }
  RebuildFieldDictionaries();
  const auto found = helperFindField.find(Folded(_name));
  return found == helperFindField.end() ? -1 : found->second;
}

// Searches the stored names, while FindField searches the current ones. The two differ after a
// rename.
std::int32_t TGIS_LayerVector::FindFieldInternal(const std::string& _name) const {
  if (FFields.empty()) {
    ClearFieldDictionaries();
    return -1;
  }
  RebuildFieldDictionaries();
  const auto found = helperFindFieldInternal.find(Folded(_name));
  return found == helperFindFieldInternal.end() ? -1 : found->second;
}

// Returns null for an index out of range, including the -1 of a failed FindField, so the two calls
// can be nested. The field stays owned by FFields.
TGIS_FieldInfo* TGIS_LayerVector::FieldInfo(int _id) const {
  if (_id < 0 || _id >= static_cast<int>(FFields.size())) return nullptr;
  return FFields[static_cast<std::size_t>(_id)].get();
}

std::string TGIS_LayerVector::GetUniqueFieldName(const std::string& _name) const {
  std::string candidate = _name;
  // The suffix is put on the original name each time, not on the last candidate. If "NAME" is
  // taken, the tries run "NAME_A" to "NAME_X" (n = 0 to 23) and then "NAME_24", "NAME_25" and so
  // on.
  for (int n = 0; FindField(candidate) >= 0; ++n) {
    candidate = n < 24 ? _name + "_" + static_cast<char>('A' + n) : _name + "_" + std::to_string(n);
  }
  return candidate;
}

// ---- Structure changes -------------------------------------------------------------------------

void TGIS_LayerVector::AddFieldInternal(const std::string& _name, TGIS_FieldType _type,
                                        std::int32_t _width, std::int32_t _decimal, bool _saved,
                                        std::int32_t _binary) {
  if (FindField(_name) >= 0) RaiseField(GIS_RS_ERR_FIELDEXIST, _name);
  auto field = std::make_unique<TGIS_FieldInfo>();
  field->SetFieldType(_type);
  field->SetName(_name);
  field->SetNewName(_name);
  field->SetWidth(_width);
  field->SetNewWidth(_width);
  field->SetDecimal(_decimal);
  field->SetNewDecimal(_decimal);
  field->SetBinary(_binary);
  field->SetDeleted(false);
  field->SetSaved(_saved);
  const auto number = static_cast<std::int32_t>(FFields.size());
  FFields.push_back(std::move(field));
  // A complete dictionary takes the new name; an empty one is rebuilt at its next lookup. A
  // stored name already taken keeps its first field.
  if (!helperFindField.empty()) helperFindField.emplace(Folded(_name), number);
  if (!helperFindFieldInternal.empty()) helperFindFieldInternal.emplace(Folded(_name), number);
}

// Adds the field as not yet saved, which makes PrepareExportFieldNames work out an export name for
// it instead of keeping the name as it is.
void TGIS_LayerVector::AddField(const std::string& _name, TGIS_FieldType _type,
                                std::int32_t _width, std::int32_t _decimal) {
  AddFieldInternal(_name, _type, _width, _decimal, false, 0);
  SetIsModified(true);
}

void TGIS_LayerVector::RenameField(const std::string& _name, const std::string& _newname,
                                   std::int32_t _width, std::int32_t _decimal) {
  TGIS_FieldInfo* field = FieldInfo(FindField(_name));
  if (!field) RaiseField(GIS_RS_ERR_FIELDNOEXIST, _name);
  if (field->ReadOnly() || field->FileFormat()) RaiseField(GIS_RS_ERR_FIELDREADONLY, _name);
  // Comparing folded names lets a caller pass the present name again to change only the width or
  // decimals, without the field clashing with itself.
  const bool renamed = !SameName(_name, _newname);
  if (renamed && FindField(_newname) >= 0) RaiseField(GIS_RS_ERR_FIELDEXIST, _newname);
  if (renamed) {
    field->SetNewName(_newname);
    SetIsModified(true);
  }
  if (_width != field->NewWidth()) {
    field->SetNewWidth(_width);
    SetIsModified(true);
  }
  if (_decimal != field->NewDecimal()) {
    field->SetNewDecimal(_decimal);
    SetIsModified(true);
  }
  // Only the dictionary of current names is dropped, since the stored names have not changed. The
  // next lookup rebuilds it.
  helperFindField.clear();
}

void TGIS_LayerVector::DeleteField(const std::string& _name) {
  TGIS_FieldInfo* field = FieldInfo(FindField(_name));
  if (!field) RaiseField(GIS_RS_ERR_FIELDNOEXIST, _name);
  if (field->ReadOnly() || field->FileFormat()) RaiseField(GIS_RS_ERR_FIELDREADONLY, _name);
  // The field is only marked and keeps its slot in FFields, so the positions of the other fields,
  // and the dictionaries holding them, stay valid. FindField still returns it.
  field->SetDeleted(true);
  SetIsModified(true);
}

void TGIS_LayerVector::ImportStructure(TGIS_LayerVector* _layer) {
  if (!_layer || _layer == this) return;
  for (const auto& field : _layer->Fields()) {
    // Fields tied to the file format are not carried over, except the UID field, which arrives
    // below as an ordinary field named ORIG_ID.
    if ((field->FileFormat() && !field->IsUID()) || field->Temporary()) continue;
    if (field->Deleted()) {
      if (TGIS_FieldInfo* own = FieldInfo(FindField(field->NewName()))) own->SetDeleted(true);
      continue;
    }
    const std::string name = field->IsUID() ? std::string("ORIG_ID") : field->NewName();
    // A field this layer already has keeps its own definition; without this test AddField would
    // raise an error for the duplicate.
    if (FindField(name) >= 0) continue;
    AddField(name, field->FieldType(), field->NewWidth(), field->NewDecimal());
    // AddField appends, so the last entry is the field just created.
    FFields.back()->SetIsUID(field->IsUID());
  }
}

// ---- Export names and the field-name file ------------------------------------------------------

void TGIS_LayerVector::PrepareExportFieldNames(std::int32_t _maxwidth, bool _forced,
                                               bool _useUpperCase) {
  for (auto& fieldPtr : FFields) {
    TGIS_FieldInfo& field = *fieldPtr;
    std::string candidate;
    // A saved field whose stored and current names are identical, case included, keeps that name
    // unless _forced is set.
    if (!_forced && field.Saved() && field.Name() == field.NewName()) {
      candidate = field.NewName();
    } else {
      // The limit is the smaller of the name length plus two and _maxwidth, which counts as at
      // least 4. The extra two let a counter follow a short name instead of cutting it: "AB" has
      // limit 4 and becomes "AB01" on a clash, while "POPULATION" with _maxwidth 10 has limit 10
      // and becomes "POPULATI01".
      const std::size_t limit = std::min<std::size_t>(CharacterCount(field.NewName()) + 2,
                                                      static_cast<std::size_t>(
                                                          std::max<std::int32_t>(_maxwidth, 4)));
      const std::string source =
          _useUpperCase ? foundation::UnicodeUpperCase(field.NewName()) : field.NewName();
      // Trimming comes after the cut because the cut can leave a space at the end: "AREA KM" cut
      // to 5 characters is "AREA ", which would otherwise turn into "AREA_".
      candidate = Trimmed(FirstCharacters(source, limit));
      if (candidate.empty()) candidate = "FIELD";
      candidate = ExportSafe(candidate);
      const std::string base = candidate;
      // Compares with the export names of all other fields, including those later in the list that
      // still hold the name from an earlier run.
      const auto taken = [&](const std::string& _name) {
        for (const auto& other : FFields)
          if (other.get() != &field && SameName(other->ExportName(), _name)) return true;
        return false;
      };
      for (int k = 1; taken(candidate); ++k) {
        // Each try starts again from base, so counters do not pile up. Up to 254 the counter takes
        // two digits; from 255 it takes three and one more character of the base gives way, as in
        // "POPULAT0ff".
        candidate = k <= 254 ? WithCounter(base, limit >= 2 ? limit - 2 : 0, k, 2)
                             : WithCounter(base, limit >= 3 ? limit - 3 : 0, k, 3);
        if (k > 0xFFF) break;  // three hex digits are spent; keep the last candidate
      }
    }
    if (field.ExportName() != candidate) {
      field.SetExportName(candidate);
      SetIsModified(true);
    }
  }
}

// Works from the export names set by PrepareExportFieldNames, so that has to run first. The file
// maps each export name to the current name, and only for fields where the two differ.
void TGIS_LayerVector::ExportStructureToFLD() {
  const std::string path = PathFLD();
  if (GisIsSqlConnection(path)) return;
  bool needed = false;
  for (const auto& field : FFields)
    if (field->ExportName() != field->NewName()) needed = true;
  if (!needed) return;

  // What an interrupted save left under the plain temporary name is cleared away.
  GisDeleteFile(GisTempFileName(path));
  // Built afresh: the keys of the present file must not survive into the new one.
  TGIS_IniFile ini{std::string()};
  for (const auto& field : FFields)
    if (field->ExportName() != field->NewName())
      ini.WriteString(kFieldNamesSection, field->ExportName(), field->NewName());
  foundation::ReplaceFileContents(path, ini.SavedText());
}

void TGIS_LayerVector::ImportStructureFromFLD() {
  const std::string path = PathFLD();
  if (path.empty() || !GisFileExistsNoRaise(path)) return;
  TGIS_IniFile ini(path);
  for (auto& field : FFields) {
    // The export name used as key on writing is looked up here as the stored name. The current
    // name serves as the default, so a field without an entry compares equal below and is left
    // alone.
    const std::string name = ini.ReadString(kFieldNamesSection, field->Name(), field->NewName());
    if (name == field->NewName()) continue;
    field->SetNewName(name);
    // The dictionary may already hold the old current name; clearing it makes the next FindField
    // see the new one.
    helperFindField.clear();
  }
}

void TGIS_LayerVector::ReadFieldRules() {
  // A layer without a path has no side files.
  if (Path().empty()) return;
  const std::string path = PathFLDX();
  if (!GisFileExistsNoRaise(path)) return;
  loadFieldRulesXml(path, *this);
}

// ---- Binding -----------------------------------------------------------------------------------

std::int32_t TGIS_LayerVector::BindFieldInternal(const std::string& _name, std::int32_t) {
  return FindFieldInternal(_name);
}

std::int32_t TGIS_LayerVector::BindField(const std::string& _name, std::int32_t _cursor) {
  // A negative bindOffset means it has not been worked out yet. It is the bind index of the first
  // field, and GetBoundField subtracts it to get from a bind index to a position among the shape's
  // changed values.
  if (bindOffset < 0) {
    bindOffset = FFields.empty() ? 0 : std::max(0, BindFieldInternal(FFields[0]->Name(), _cursor));
  }
  // Pseudo names are tested first, so they take precedence over a real field or joined column of
  // the same name.
  for (std::int32_t i = 0; i < kPseudoCount; ++i)
    if (SameName(_name, kPseudoNames[i])) return kPseudoBase + i;

  std::int32_t result = BindFieldInternal(_name, _cursor);
  // A renamed field is still found by its stored name above; this second lookup accepts the
  // current name as well.
  if (result < 0) result = FindField(_name);
  if (result >= 0) return result;

  const std::string joined = GisStripDbPrefix(_name);
  vector::JoinTable* table = FJoinDB ? FJoinDB : FJoinADO;
  if (!table) return -1;
  for (std::int32_t n = 0; n < table->FieldCount(); ++n) {
    if (!SameName(table->FieldName(n), joined)) continue;
    // Grows the list only as far as needed and fills gaps with -1. Binding column 3 on an empty
    // list gives -1, -1, -1, 3 and returns 10003.
    std::vector<std::int32_t>& bound = FJoinDB ? rJoin.FieldsDB : rJoin.FieldsADO;
    if (bound.size() < static_cast<std::size_t>(n) + 1) bound.resize(static_cast<std::size_t>(n) + 1, -1);
    bound[static_cast<std::size_t>(n)] = n;
    return kJoinBase + n;
  }
  // A dataset reports a name it does not know; a recordset just does not bind it.
  if (FJoinDB) RaiseField(GIS_RS_ERR_FIELDNOEXIST, _name);
  return -1;
}

// Gives the value to look up in the joined table, taken from a pseudo field or a field of this
// layer. For any other name it is empty, and LocateJoinRecord then skips the search.
TGIS_Variant TGIS_LayerVector::JoinPrimaryKey(TGIS_Shape* _shape, std::int32_t _cursor) {
  for (std::int32_t i = 0; i < kPseudoCount; ++i)
    if (SameName(FJoinPrimary, kPseudoNames[i])) return GetBoundField(_shape, kPseudoBase + i, _cursor);
  if (FindField(FJoinPrimary) < 0) return {};
  return _shape->GetField(FJoinPrimary);
}

const std::vector<TGIS_Variant>* TGIS_LayerVector::LocateJoinRecord(const TGIS_Shape* _shape,
                                                                  std::int32_t _cursor) {
  vector::JoinTable* table = FJoinDB ? FJoinDB : FJoinADO;
  if (!table || !rJoin.Active) return nullptr;
  // One row is remembered per cursor, so reading several joined columns of the same shape searches
  // the table once, and cursors do not disturb each other's row.
  JoinPosition& position = rJoin.Positions[_cursor];
  if (!position.Stale && position.Uid == _shape->Uid())
    return position.Record();
  // The position is tied to the shape before the search, so a search that finds nothing is
  // remembered too and not repeated for the same shape.
  position.Uid = _shape->Uid();
  position.Stale = false;
  position.Values.clear();
  try {
    std::int32_t foreign = -1;
    for (std::int32_t n = 0; n < table->FieldCount(); ++n)
      if (SameName(table->FieldName(n), GisStripDbPrefix(FJoinForeign))) foreign = n;
    // A table without its key field (a data set closed meanwhile) has failed: the join stays
    // off until a setter turns it on again.
    if (foreign < 0) RaiseField(GIS_RS_ERR_FIELDNOEXIST, FJoinForeign);
    // The cast is needed because JoinPrimaryKey passes the shape on to GetBoundField, which takes
    // a non-const pointer.
    const TGIS_Variant key = JoinPrimaryKey(const_cast<TGIS_Shape*>(_shape), _cursor);
    if (!key.IsEmpty() && table->Locate(foreign, key, FJoinCodePage, OutCodePage()))
      for (std::int32_t n = 0; n < table->FieldCount(); ++n)
        position.Values.push_back(table->JoinedValue(n, FJoinCodePage, OutCodePage()));
  } catch (const std::exception&) {
    // Switching the join off stops later shapes from repeating the failing access; the test at the
    // top then returns null for them.
    rJoin.Active = false;
    position = {};
  }
  return position.Record();
}

// Looks up the column by name on each call, unlike GetBoundField, which uses a bound number.
// Values in the record stand in column order, so the column number is also the index into it.
TGIS_Variant TGIS_LayerVector::GetJoinedField(const TGIS_Shape& _shape, const std::string& _name,
                                              int _cursor) {
  vector::JoinTable* table = FJoinDB ? FJoinDB : FJoinADO;
  if (!table || _name.empty()) return {};
  try {
    const std::vector<TGIS_Variant>* record = LocateJoinRecord(&_shape, _cursor);
    if (!record) return {};
    const std::string column = GisStripDbPrefix(_name);
    for (std::int32_t n = 0; n < table->FieldCount(); ++n)
      if (SameName(table->FieldName(n), column) && static_cast<std::size_t>(n) < record->size())
        return (*record)[static_cast<std::size_t>(n)];
  } catch (const std::exception&) {
    // A column that cannot be read reads as no value.
  }
  return {};
}

TGIS_Variant TGIS_LayerVector::GetBoundField(TGIS_Shape* _shape, std::int32_t _index,
                                             std::int32_t _cursor) {
  if (_index < 0 || !_shape) return {};
  // Handled before everything else: these values are computed from the shape itself, and their
  // indexes would otherwise fall into the join range below.
  if (_index >= kPseudoBase && _index < kPseudoBase + kPseudoCount) {
    switch (_index - kPseudoBase) {
      case 0: return static_cast<std::int32_t>(_shape->Uid());
      case 1: return _shape->IsSelected();
      case 2: return _shape->IsHidden();
      case 3: return _shape->AreaField();
      case 4: return _shape->LengthField();
      case 5:
        // An empty shape has no first point to read, so the coordinate is reported as 0.
        return _shape->IsEmpty() ? TGIS_Variant(std::int32_t{0})
                                 : TGIS_Variant(_shape->GetPoint3D(0, 0).Z);
      default:
        return _shape->IsEmpty() ? TGIS_Variant(std::int32_t{0})
                                 : TGIS_Variant(_shape->GetPoint3D(0, 0).M);
    }
  }
  // A value changed in the shape goes ahead of the stored one, so a query sees edits that have not
  // been written yet.
  const TGIS_Variant changed = _shape->ChangedField(_index - bindOffset);
  if (!changed.IsEmpty()) return changed;
  if (_index >= kJoinBase) {
    const std::vector<TGIS_Variant>* record = LocateJoinRecord(_shape, _cursor);
    const auto column = static_cast<std::size_t>(_index - kJoinBase);
    // A missing row, or one shorter than the bound column number, gives an empty value instead of
    // an access past the end.
    return record && column < record->size() ? (*record)[column] : TGIS_Variant();
  }
  try {
    return GetBoundFieldInternal(_shape, _index, _cursor);
  } catch (const std::exception&) {
    // A value the reader cannot give counts as missing for the query.
    return {};
  }
}

TGIS_Variant TGIS_LayerVector::GetBoundFieldInternal(TGIS_Shape* _shape, std::int32_t _index,
                                                     std::int32_t) {
  // The base layer stores no values of its own: a field's value is the shape's changed value,
  // which GetBoundField has taken already.
  (void)_shape;
  (void)_index;
  return TGIS_VarNull{};
}

TGIS_Variant TGIS_LayerVector::GetFieldInternal(int, const std::string&, int) {
  return TGIS_VarNull{};
}

// Without a rule the stored value passes through unchanged.
TGIS_Variant TGIS_LayerVector::ResolveRuleGet(const TGIS_FieldInfo& _field,
                                              const TGIS_Variant& _value) const {
  const TGIS_FieldRule* rule = _field.Rules();
  return rule ? rule->ResolveGet(_value, &_field) : _value;
}

// The return value tells whether the value is accepted. Without a rule any value is accepted and
// copied to _result, and _message is left untouched.
bool TGIS_LayerVector::ResolveRuleSet(const TGIS_FieldInfo& _field, const TGIS_Variant& _value,
                                      TGIS_Variant& _result, std::string& _message) const {
  const TGIS_FieldRule* rule = _field.Rules();
  if (rule) return rule->ResolveSet(_value, _result, _message);
  _result = _value;
  return true;
}

// Gives an empty value when the field has no rule, so callers need not check for one first.
TGIS_Variant TGIS_LayerVector::RuleDefaultValue(const TGIS_FieldInfo& _field) const {
  const TGIS_FieldRule* rule = _field.Rules();
  return rule ? rule->Values().DefaultValue() : TGIS_Variant();
}
