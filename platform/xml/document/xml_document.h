#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// An XML document held in memory (over pugixml), read by walking its elements. Documents are
// outside input: a document type declaration is skipped whole, so no DTD and no external entity
// is ever loaded and no entity of the document's own is expanded (only the five predefined ones
// and character references are). Parsing does not recurse, so deep nesting cannot exhaust the
// stack; whoever walks the tree recursively limits the depth of the walk.
namespace platform {

class XmlDocument;

// A node of a document (an element, or the text, comment or other node that stands at its
// place); a null node stands for "none". Valid while its document lives.
class XmlNode {
 public:
  XmlNode() = default;

  bool IsNull() const { return !FHandle; }
  bool IsElement() const;
  // The name as written ("gml:Point"), and without its prefix ("Point").
  std::string_view QualifiedName() const;
  std::string_view LocalName() const;
  // The text and character data directly inside the element, in order.
  std::string Text() const;
  // The attribute's value; none when the element has no attribute of that name.
  std::optional<std::string> Attribute(std::string_view _name) const;
  // The first child node of any kind; null when none.
  XmlNode FirstChild() const;
  // The child elements, in order.
  std::vector<XmlNode> ChildElements() const;
  // Whether the name equals the qualified name or the local name.
  bool IsNamed(std::string_view _name) const;
  // The first child element whose qualified or local name is `_name`; null when none.
  XmlNode FindChild(std::string_view _name) const;
  // Every child element so named, in order.
  std::vector<XmlNode> ChildrenNamed(std::string_view _name) const;

 private:
  friend class XmlDocument;
  explicit XmlNode(void* _handle) : FHandle(_handle) {}
  void* FHandle = nullptr;
};

class XmlDocument {
 public:
  XmlDocument();
  ~XmlDocument();
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  // Replaces the document by the parsed text; raises std::runtime_error with the parser's
  // description and offset for malformed XML.
  void LoadFromXML(std::string_view _text);
  // The root element; null before a successful load.
  XmlNode DocumentElement() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;
};

}  // namespace platform
