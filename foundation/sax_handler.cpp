/*
 * Provides two stateless text helpers for XML and a handler that turns virtual parser callbacks
 * into calls of optional std::function events. Each callback tests its own event and, when it is
 * set, calls it synchronously with the handler as sender and the arguments unchanged. The handler
 * keeps no parsing state, so events arrive in the order in which the callbacks are made.
 */
#include "foundation/sax_handler.h"

std::string T_SaxHandler::RemoveWhitesFast(std::string_view _str) {
  std::string result;
  result.reserve(_str.size());
  // Runs of blanks are not collapsed: CR LF TAB gives two blanks. The unsigned cast keeps UTF-8
  // bytes above 127, which would be negative, and so dropped, where char is signed.
  for (char c : _str) {
    if (c == '\t' || c == '\n')
      result += ' ';
    else if (static_cast<unsigned char>(c) >= 32)
      result += c;
  }
  return result;
}

std::string T_SaxHandler::EscapeText(std::string_view _value) {
  std::string result;
  result.reserve(_value.size());
  // One pass over the input never revisits an inserted "&", but text that is already escaped is
  // escaped again: "&lt;" becomes "&amp;lt;".
  for (char c : _value) {
    switch (c) {
      case '&':
        result += "&amp;";
        break;
      case '<':
        result += "&lt;";
        break;
      case '>':
        result += "&gt;";
        break;
      case '\'':
        result += "&apos;";
        break;
      case '"':
        result += "&quot;";
        break;
      default:
        result += c;
        break;
    }
  }
  return result;
}

void T_SAXCustomContentHandler::SetDocumentLocator(const platform::SaxLocator& _locator) {
  // Calling an empty std::function throws std::bad_function_call, hence the test here and in the
  // callbacks below.
  if (OnSetDocumentLocator) OnSetDocumentLocator(this, _locator);
}

void T_SAXCustomContentHandler::StartDocument() {
  if (OnStartDocument) OnStartDocument(this);
}

void T_SAXCustomContentHandler::EndDocument() {
  if (OnEndDocument) OnEndDocument(this);
}

void T_SAXCustomContentHandler::StartPrefixMapping(const std::string& _prefix,
                                                   const std::string& _uri) {
  if (OnStartPrefixMapping) OnStartPrefixMapping(this, _prefix, _uri);
}

void T_SAXCustomContentHandler::EndPrefixMapping(const std::string& _prefix) {
  if (OnEndPrefixMapping) OnEndPrefixMapping(this, _prefix);
}

void T_SAXCustomContentHandler::StartElement(const std::string& _namespaceUri,
                                             const std::string& _localName,
                                             const std::string& _qName,
                                             const platform::SaxAttributes& _attributes) {
  // The sender travels as void*, so a receiver must cast it back to T_SAXCustomContentHandler*,
  // not directly to a base class.
  if (OnStartElement) OnStartElement(this, _namespaceUri, _localName, _qName, _attributes);
}

void T_SAXCustomContentHandler::EndElement(const std::string& _namespaceUri,
                                           const std::string& _localName,
                                           const std::string& _qName) {
  if (OnEndElement) OnEndElement(this, _namespaceUri, _localName, _qName);
}

void T_SAXCustomContentHandler::Characters(const std::string& _text) {
  if (OnCharacters) OnCharacters(this, _text);
}

void T_SAXCustomContentHandler::IgnorableWhitespace(const std::string& _text) {
  if (OnIgnorableWhitespace) OnIgnorableWhitespace(this, _text);
}

void T_SAXCustomContentHandler::ProcessingInstruction(const std::string& _target,
                                                      const std::string& _data) {
  if (OnProcessingInstr) OnProcessingInstr(this, _target, _data);
}

void T_SAXCustomContentHandler::SkippedEntity(const std::string& _name) {
  if (OnSkippedEntity) OnSkippedEntity(this, _name);
}
