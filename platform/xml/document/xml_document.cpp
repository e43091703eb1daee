/*
 * Wraps a pugixml tree so that users of the header need no pugixml. XmlDocument owns the tree; an
 * XmlNode is only pugixml's internal node pointer, turned back into a pugi node for each query.
 * LoadFromXML fills the tree, DocumentElement gives the way in, and the child methods walk down
 * from there.
 */
#include "platform/xml/document/xml_document.h"

#include <pugixml.hpp>

#include <stdexcept>

namespace platform {

namespace {

// A null handle gives an empty pugi node, which answers with empty names and no children, so the
// methods below need no null check.
pugi::xml_node Node(void* _handle) {
  return pugi::xml_node(static_cast<pugi::xml_node_struct*>(_handle));
}

}  // namespace

bool XmlNode::IsElement() const { return Node(FHandle).type() == pugi::node_element; }

std::string_view XmlNode::QualifiedName() const { return Node(FHandle).name(); }

std::string_view XmlNode::LocalName() const {
  const std::string_view name = QualifiedName();
  // For "gml:Point" the colon is at 3 and the name from 4 on is "Point".
  const std::size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string XmlNode::Text() const {
  std::string text;
  // Text inside child elements is left out. The default parse options also drop text that is only
  // white space, so an element holding just blanks gives an empty string.
  for (const pugi::xml_node child : Node(FHandle).children())
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
  return text;
}

// Compares the name as written, prefix included, unlike IsNamed. An attribute with an empty value
// gives an empty string, not nullopt.
std::optional<std::string> XmlNode::Attribute(std::string_view _name) const {
  for (const pugi::xml_attribute attribute : Node(FHandle).attributes())
    if (_name == attribute.name()) return std::string(attribute.value());
  return std::nullopt;
}

XmlNode XmlNode::FirstChild() const {
  return XmlNode(Node(FHandle).first_child().internal_object());
}

std::vector<XmlNode> XmlNode::ChildElements() const {
  std::vector<XmlNode> elements;
  for (const pugi::xml_node child : Node(FHandle).children())
    if (child.type() == pugi::node_element) elements.push_back(XmlNode(child.internal_object()));
  return elements;
}

// Prefixes are compared as text and not resolved to namespaces: "gml:Point" answers to "gml:Point"
// and "Point", but not to "x:Point".
bool XmlNode::IsNamed(std::string_view _name) const {
  return IsElement() && (QualifiedName() == _name || LocalName() == _name);
}

XmlNode XmlNode::FindChild(std::string_view _name) const {
  for (const XmlNode& child : ChildElements())
    if (child.IsNamed(_name)) return child;
  return {};
}

std::vector<XmlNode> XmlNode::ChildrenNamed(std::string_view _name) const {
  std::vector<XmlNode> named;
  for (const XmlNode& child : ChildElements())
    if (child.IsNamed(_name)) named.push_back(child);
  return named;
}

struct XmlDocument::Impl {
  pugi::xml_document document;
};

XmlDocument::XmlDocument() : FImpl(std::make_unique<Impl>()) {}
// Defined here because unique_ptr can delete Impl only where the type is complete.
XmlDocument::~XmlDocument() = default;

void XmlDocument::LoadFromXML(std::string_view _text) {
  // The default options skip the document type declaration and expand no entity of the
  // document's own.
  const pugi::xml_parse_result result =
      FImpl->document.load_buffer(_text.data(), _text.size(), pugi::parse_default,
                                  pugi::encoding_utf8);
  if (!result) {
    // A failed parse can leave part of a tree; after the reset DocumentElement is null. The
    // previous document is gone too, so nodes taken from it must not be used after any load.
    FImpl->document.reset();
    throw std::runtime_error(std::string(result.description()) + " at offset " +
                             std::to_string(result.offset));
  }
}

XmlNode XmlDocument::DocumentElement() const {
  return XmlNode(FImpl->document.document_element().internal_object());
}

}  // namespace platform
