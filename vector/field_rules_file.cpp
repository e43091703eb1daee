/*
 * Turns the field rules of a vector layer into an XML document and back. On reading, the SAX
 * parser drives TreeBuilder until the whole document stands as an Element tree; the Read functions
 * then walk that tree, so a document that fails to parse leaves the layer untouched. On writing,
 * WriteRule sends each rule straight through a DocumentBuilder into a memory stream. The two
 * directions share the element names, the mode names and the base64 marking, so a change to one
 * needs its counterpart in the other.
 */
#include "vector/field_rules_file.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "foundation/base64.h"
#include "foundation/exception.h"
#include "foundation/file_replace.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "foundation/stream.h"
#include "foundation/text_file_reader.h"
#include "foundation/utf8.h"
#include "foundation/variant_convert.h"
#include "foundation/xml_document_writer.h"
#include "foundation/xml_reader.h"
#include "vector/field_rule.h"
#include "vector/layer_vector.h"

namespace {

constexpr const char* kRoot = "Halvorix";
// The message of a mode or formula the reader does not know, and of an unknown field.
constexpr const char* kBadEntry = "xyz";
constexpr const char* kUnknownField = "???";
// The attribute that marks an element's text as base64 of its bytes: a text XML 1.0 cannot
// hold (control characters, bytes that are no UTF-8) travels so and comes back as it was.
constexpr const char* kEncoding = "Encoding";
constexpr const char* kBase64 = "base64";

// Whether XML 1.0 holds the text as it is: well-formed UTF-8 of the characters it allows.
bool IsXmlText(std::string_view _text) {
  // Checked first, so the walk below decodes only well-formed sequences.
  if (!foundation::IsValidUtf8(_text)) return false;
  bool fits = true;
  foundation::ForEachCodePoint(_text, [&](char32_t _c) {
    // Below 0x20 only tab, line feed and carriage return pass; from there on only 0xFFFE and
    // 0xFFFF fail. A vertical tab (0x0B) therefore sends the whole text down the base64 path.
    if (_c < 0x20 ? _c != 0x9 && _c != 0xA && _c != 0xD : _c == 0xFFFE || _c == 0xFFFF) fits = false;
  });
  return fits;
}

// Element text as written: the markup characters escaped, and carriage returns as character
// references, which a reader hands back as they are (a plain one would come back as a line feed).
std::string XmlElementText(std::string_view _text) {
  std::string escaped;
  // Escaping comes before the carriage returns are replaced: the other way round the ampersand of
  // the reference would be escaped itself. The text "a&" followed by a carriage return becomes
  // "a&amp;&#13;".
  for (char c : T_SaxHandler::EscapeText(_text)) {
    if (c == '\r') escaped += "&#13;";
    else escaped += c;
  }
  return escaped;
}

// An element with its own text (the character data directly inside it) and its children.
struct Element {
  std::string Name;
  // Kept untrimmed, so in an element with children the white space between them collects here too.
  std::string Text;
  // Set from the start tag and acted on at the end tag, when the text is complete.
  bool Base64 = false;
  // Held by pointer so that an element keeps its address while its siblings are added; TreeBuilder
  // keeps raw pointers to the open ones.
  std::vector<std::unique_ptr<Element>> Children;

  // The first child of that name in document order wins; null when there is none.
  const Element* Child(const std::string& _name) const {
    for (const auto& child : Children)
      if (child->Name == _name) return child.get();
    return nullptr;
  }
  // A missing child and an empty one give the same empty text; a caller that must tell them apart
  // uses Child.
  std::string ChildText(const std::string& _name) const {
    const Element* child = Child(_name);
    return child ? child->Text : std::string();
  }
};

// Builds the element tree of a document. The file is outside input: nesting, the number of
// elements and the amount of text (which entities can multiply) are bounded.
class TreeBuilder : public platform::SaxContentHandler {
 public:
  void StartElement(const std::string&, const std::string&, const std::string& _qName,
                    const platform::SaxAttributes& _attributes) override {
    // Tested before the push: with a limit of 16, the sixteenth level still opens and the
    // seventeenth raises.
    if (static_cast<int>(FOpen.size()) >= kMaxFieldRulesDepth)
      throw std::runtime_error("elements nested too deeply");
    // Counts over the whole document, not per parent, and elements the readers later skip count
    // too.
    if (++FElements > kMaxElements) throw std::runtime_error("too many elements");
    auto element = std::make_unique<Element>();
    element->Name = _qName;
    element->Base64 = _attributes.ValueFromQName(kEncoding) == kBase64;
    // Taken before the move below empties the unique_ptr.
    Element* raw = element.get();
    if (FOpen.empty()) {
      // Nothing is open but a root exists, so this element follows the closed root.
      if (Root) throw std::runtime_error("a second root element");
      Root = std::move(element);
    } else {
      FOpen.back()->Children.push_back(std::move(element));
    }
    FOpen.push_back(raw);
  }
  void EndElement(const std::string&, const std::string&, const std::string&) override {
    if (FOpen.empty()) return;
    Element& element = *FOpen.back();
    // A parser may deliver text in several pieces and split a group of base64 digits between them,
    // so decoding waits until the element closes.
    if (element.Base64) {
      std::optional<std::string> bytes = GisBase64Decode(element.Text);
      if (!bytes) throw std::runtime_error("an element's base64 text is broken");
      element.Text = std::move(*bytes);
    }
    FOpen.pop_back();
  }
  void Characters(const std::string& _text) override {
    // Added up before the append, so the piece that crosses the limit is not stored. Base64 text
    // counts in its encoded length.
    FText += _text.size();
    if (FText > kMaxFieldRulesFileBytes) throw std::runtime_error("too much text");
    if (!FOpen.empty()) FOpen.back()->Text += _text;
  }

  // Null until the first start tag; owns the whole tree.
  std::unique_ptr<Element> Root;

 private:
  static constexpr std::size_t kMaxElements = 100000;
  // The path from the root to the element being read, innermost last. The tree owns the elements.
  std::vector<Element*> FOpen;
  std::size_t FElements = 0;
  std::size_t FText = 0;
};

// Being noreturn, it can end a function that has to return a value.
[[noreturn]] void RaiseBadEntry() { throw EGIS_Exception(kBadEntry, "", 0); }

// An absent element means OnEdit, but a present one must match a name exactly: "both" or an empty
// text raises.
TGIS_FieldValueCheckMode CheckModeOf(const Element* _mode) {
  if (!_mode) return gisFieldValueCheckMode_OnEdit;
  if (_mode->Text == "AfterEdit") return gisFieldValueCheckMode_AfterEdit;
  if (_mode->Text == "OnEdit") return gisFieldValueCheckMode_OnEdit;
  if (_mode->Text == "Both") return gisFieldValueCheckMode_Both;
  RaiseBadEntry();
}

const char* CheckModeName(TGIS_FieldValueCheckMode _mode) {
  switch (_mode) {
    case gisFieldValueCheckMode_AfterEdit: return "AfterEdit";
    case gisFieldValueCheckMode_Both: return "Both";
    // OnEdit, and any value outside the enumerators, leaves the switch and is written as "OnEdit".
    case gisFieldValueCheckMode_OnEdit: break;
  }
  return "OnEdit";
}

// As with the check mode, only an absent element gets the default; an empty Mode element raises.
TGIS_FieldValuesMode ValuesModeOf(const Element* _mode) {
  if (!_mode) return gisFieldValuesMode_Edit;
  if (_mode->Text == "SelectList") return gisFieldValuesMode_SelectList;
  if (_mode->Text == "MultiLine") return gisFieldValuesMode_MultiLine;
  if (_mode->Text == "Hidden") return gisFieldValuesMode_Hidden;
  if (_mode->Text == "Edit") return gisFieldValuesMode_Edit;
  RaiseBadEntry();
}

// Nothing for Edit, the mode a file without a Mode element means.
const char* ValuesModeName(TGIS_FieldValuesMode _mode) {
  switch (_mode) {
    case gisFieldValuesMode_SelectList: return "SelectList";
    case gisFieldValuesMode_MultiLine: return "MultiLine";
    case gisFieldValuesMode_Hidden: return "Hidden";
    case gisFieldValuesMode_Edit: break;
  }
  return "";
}

// Checks are appended in document order, so a second ValueChecks element in the same Field adds to
// the first.
void ReadChecks(const Element& _checks, TGIS_FieldRule& _rule) {
  for (const auto& check : _checks.Children) {
    if (check->Name != "ValueCheck") continue;
    const TGIS_FieldValueCheckMode mode = CheckModeOf(check->Child("Mode"));
    const Element* formulaElement = check->Child("Formula");
    TGIS_FieldValueCheckFormula formula{};
    // Unlike the mode, the formula has no default: a missing element raises just as an unknown
    // name does.
    if (!formulaElement || !GisFieldValueCheckFormulaFromName(formulaElement->Text, formula))
      RaiseBadEntry();
    _rule.ValueChecks().Checks().push_back(std::make_unique<TGIS_FieldValueCheck>(
        mode, formula, check->ChildText("Content"), check->ChildText("Message")));
  }
}

// A ValueAlias lacking its Alias or Value child is still added, with an empty text in that place.
void ReadAliases(const Element& _aliases, TGIS_FieldRule& _rule) {
  for (const auto& alias : _aliases.Children) {
    if (alias->Name != "ValueAlias") continue;
    _rule.ValueAliases().Aliases().push_back(
        std::make_unique<TGIS_FieldValueAlias>(alias->ChildText("Alias"), alias->ChildText("Value")));
  }
}

void ReadValues(const Element& _values, TGIS_FieldRule& _rule) {
  // The mode is looked up by name, so it may stand anywhere among the children.
  _rule.Values().SetMode(ValuesModeOf(_values.Child("Mode")));
  for (const auto& child : _values.Children) {
    if (child->Name == "Items") {
      for (const auto& item : child->Children)
        if (item->Name == "Item") _rule.Values().Items().push_back(item->Text);
    } else if (child->Name == "DefaultValue") {
      // An empty element gives a default-constructed variant instead of an empty text. When the
      // element is repeated, the last one wins.
      _rule.Values().SetDefaultValue(child->Text.empty() ? TGIS_Variant() : TGIS_Variant(child->Text));
    }
  }
}

// Fills a rule of its own and attaches it at the very end, so a bad entry anywhere in the element
// leaves the field's earlier rule in place.
void ReadField(const Element& _field, TGIS_LayerVector& _layer) {
  auto rule = std::make_unique<TGIS_FieldRule>();
  std::string name;
  // Tells an empty Caption element, which is kept as empty, from an absent one, which falls back
  // to the name.
  bool hasCaption = false;
  for (const auto& child : _field.Children) {
    if (child->Name == "Name") {
      name = child->Text;
    } else if (child->Name == "Caption") {
      rule->SetCaption(child->Text);
      hasCaption = true;
    } else if (child->Name == "LongName") {
      rule->SetLongName(child->Text);
    } else if (child->Name == "ValueChecks") {
      ReadChecks(*child, *rule);
    } else if (child->Name == "ValueAliases") {
      ReadAliases(*child, *rule);
    } else if (child->Name == "Values") {
      ReadValues(*child, *rule);
    }
  }
  // Waits until all children are read, because Caption and Name may come in either order.
  if (!hasCaption) rule->SetCaption(name);
  // Looked up last, so a bad mode or formula is reported ahead of an unknown field.
  TGIS_FieldInfo* field = _layer.FieldInfo(_layer.FindField(name));
  if (!field) throw EGIS_Exception(kUnknownField, "", 0);
  field->SetRules(std::move(rule));
}

// ---- Writing -----------------------------------------------------------------------------------

class DocumentBuilder {
 public:
  // The stream is borrowed and must outlive the builder. Stream and encoding are set before the
  // document is started.
  explicit DocumentBuilder(TGIS_BaseStream& _stream) {
    FWriter.SetStream(&_stream);
    FWriter.SetEncoding("UTF-8");
    FWriter.StartDocument();
  }
  // Each Open needs a Close with the same name from the caller, innermost first.
  void Open(const std::string& _name) { FWriter.StartElement("", _name, _name, FNoAttributes); }
  void Close(const std::string& _name) { FWriter.EndElement("", _name, _name); }
  // Writes the element even for an empty text, then with no character data.
  void Leaf(const std::string& _name, const std::string& _text) {
    if (IsXmlText(_text)) {
      Open(_name);
      if (!_text.empty()) FWriter.Characters(XmlElementText(_text));
    } else {
      // A text holding the single byte 0x01 is written as "AQ==" with the marking attribute. The
      // base64 alphabet has no markup characters, so nothing is escaped here.
      platform::SaxAttributes attributes;
      attributes.Add({"", kEncoding, kEncoding, kBase64});
      FWriter.StartElement("", _name, _name, attributes);
      FWriter.Characters(GisBase64Encode(_text));
    }
    Close(_name);
  }
  // For children whose absence the reader takes as an empty text or as the default.
  void LeafUnlessEmpty(const std::string& _name, const std::string& _text) {
    if (!_text.empty()) Leaf(_name, _text);
  }
  void Finish() { FWriter.EndDocument(); }

 private:
  T_SAXDocumentWriter FWriter;
  platform::SaxAttributes FNoAttributes;
};

void WriteRule(DocumentBuilder& _doc, const TGIS_FieldInfo& _field, const TGIS_FieldRule& _rule) {
  _doc.Open("Field");
  // The reader looks the field up by this name, so the current name is written, not the stored
  // one.
  _doc.LeafUnlessEmpty("Name", _field.NewName());
  _doc.LeafUnlessEmpty("LongName", _rule.LongName());
  _doc.LeafUnlessEmpty("Caption", _rule.Caption());
  _doc.Open("ValueAliases");
  for (const auto& alias : _rule.ValueAliases().Aliases()) {
    _doc.Open("ValueAlias");
    // Written even when empty, so that both halves of the pair stand in the document.
    _doc.Leaf("Alias", alias->Alias());
    _doc.Leaf("Value", alias->Value());
    _doc.Close("ValueAlias");
  }
  _doc.Close("ValueAliases");
  _doc.Open("ValueChecks");
  for (const auto& check : _rule.ValueChecks().Checks()) {
    _doc.Open("ValueCheck");
    _doc.Leaf("Formula", GisFieldValueCheckFormulaName(check->Formula()));
    _doc.LeafUnlessEmpty("Content", check->Content());
    _doc.LeafUnlessEmpty("Message", check->Message());
    // Without its mode a check would come back as OnEdit.
    _doc.Leaf("Mode", CheckModeName(check->Mode()));
    _doc.Close("ValueCheck");
  }
  _doc.Close("ValueChecks");
  const TGIS_FieldValues& values = _rule.Values();
  _doc.Open("Values");
  // For Edit the name is empty and the element is left out.
  _doc.LeafUnlessEmpty("Mode", ValuesModeName(values.Mode()));
  if (!values.Items().empty()) {
    _doc.Open("Items");
    for (const std::string& item : values.Items()) _doc.Leaf("Item", item);
    _doc.Close("Items");
  }
  // The type of the default is not written: whatever it was, the reader gives back a text.
  const std::string defaultText =
      values.DefaultValue().IsMissing() ? std::string() : GisVarToStrOrEmpty(values.DefaultValue());
  _doc.LeafUnlessEmpty("DefaultValue", defaultText);
  _doc.Close("Values");
  _doc.Close("Field");
}

}  // namespace

void loadFieldRulesXmlText(std::string_view _document, const std::string& _source,
                           TGIS_LayerVector& _layer) {
  auto builder = std::make_shared<TreeBuilder>();
  {
    // The block ends the parser's life before the tree is walked; the builder, held here as well,
    // keeps the tree.
    TGIS_XML xml(builder);
    try {
      // Only the parser's own error type is turned into the bad-format message; anything else
      // passes on as it is.
      xml.SAX().Parse(_document);
    } catch (const platform::SaxParseError&) {
      throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEBADFORMAT), _source, 0);
    }
  }
  const Element* root = builder->Root.get();
  // A well-formed document with another root is not an error: the layer just stays as it was.
  if (!root || root->Name != kRoot) return;
  for (const auto& fields : root->Children) {
    // Each Field takes effect as soon as it is read, so when two name the same field the later
    // rule replaces the earlier.
    if (fields->Name != "Fields") continue;
    for (const auto& field : fields->Children)
      if (field->Name == "Field") ReadField(*field, _layer);
  }
}

void loadFieldRulesXml(const std::string& _path, TGIS_LayerVector& _layer) {
  loadFieldRulesXmlText(foundation::ReadFileBytes(_path, kMaxFieldRulesFileBytes), _path, _layer);
}

std::string FieldRulesXmlText(const TGIS_LayerVector& _layer) {
  bool any = false;
  // Decided before anything is written, so that the empty string can stand for "no rules" instead
  // of a document with no Field in it.
  for (const auto& field : _layer.Fields())
    if (field->Rules()) any = true;
  if (!any) return {};
  TGIS_MemoryStream stream;
  {
    // The block destroys the builder and its writer before the bytes are copied out.
    DocumentBuilder doc(stream);
    doc.Open(kRoot);
    doc.Open("Fields");
    for (const auto& field : _layer.Fields()) {
      if (const TGIS_FieldRule* rule = field->Rules()) WriteRule(doc, *field, *rule);
    }
    doc.Close("Fields");
    doc.Close(kRoot);
    doc.Finish();
  }
  const std::vector<uint8_t>& bytes = stream.Bytes();
  return std::string(bytes.begin(), bytes.end());
}

void saveFieldRulesXml(const std::string& _path, const TGIS_LayerVector& _layer) {
  // The document is complete in memory before the file is touched, so a failure while building it
  // leaves the file alone.
  const std::string document = FieldRulesXmlText(_layer);
  if (document.empty()) return;
  foundation::ReplaceFileContents(_path, document);
}
