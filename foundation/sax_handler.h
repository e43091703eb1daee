#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/xml/sax_reader.h"

// Content handlers of the engine's XML reader. Readers of XML formats derive from T_SaxHandler
// and override the callbacks they need.
class T_SaxHandler : public platform::SaxContentHandler {
 public:
  // The text without characters below 32, except that TAB and LF become a blank (so CR LF
  // becomes one blank).
  static std::string RemoveWhitesFast(std::string_view _str);
  // The text with &, <, >, the apostrophe and the double quote written as entity references.
  static std::string EscapeText(std::string_view _value);
};

using T_CharactersEvent = std::function<void(void* _sender, const std::string& _pch)>;
using T_DocumentLocatorEvent =
    std::function<void(void* _sender, const platform::SaxLocator& _locator)>;
using T_EndElementEvent =
    std::function<void(void* _sender, const std::string& _namespaceiri,
                       const std::string& _localname, const std::string& _qname)>;
using T_EndPrefixMappingEvent = std::function<void(void* _sender, const std::string& _prefix)>;
using T_NotifyEvent = std::function<void(void* _sender)>;
using T_ProcessInstrEvent =
    std::function<void(void* _sender, const std::string& _target, const std::string& _data)>;
using T_SkippedEntityEvent = std::function<void(void* _sender, const std::string& _name)>;
using T_StartElementEvent = std::function<void(
    void* _sender, const std::string& _namespaceiri, const std::string& _localname,
    const std::string& _qname, const platform::SaxAttributes& _atts)>;
using T_StartPrefixMappingEvent =
    std::function<void(void* _sender, const std::string& _prefix, const std::string& _uri)>;

// A content handler that passes each callback to an event when one is set, with itself as the
// sender.
class T_SAXCustomContentHandler : public platform::SaxContentHandler {
 public:
  void SetDocumentLocator(const platform::SaxLocator& _locator) override;
  void StartDocument() override;
  void EndDocument() override;
  void StartPrefixMapping(const std::string& _prefix, const std::string& _uri) override;
  void EndPrefixMapping(const std::string& _prefix) override;
  void StartElement(const std::string& _namespaceUri, const std::string& _localName,
                    const std::string& _qName, const platform::SaxAttributes& _attributes) override;
  void EndElement(const std::string& _namespaceUri, const std::string& _localName,
                  const std::string& _qName) override;
  void Characters(const std::string& _text) override;
  void IgnorableWhitespace(const std::string& _text) override;
  void ProcessingInstruction(const std::string& _target, const std::string& _data) override;
  void SkippedEntity(const std::string& _name) override;

  T_CharactersEvent OnCharacters;
  T_CharactersEvent OnIgnorableWhitespace;
  T_DocumentLocatorEvent OnSetDocumentLocator;
  T_EndElementEvent OnEndElement;
  T_EndPrefixMappingEvent OnEndPrefixMapping;
  T_NotifyEvent OnStartDocument;
  T_NotifyEvent OnEndDocument;
  T_ProcessInstrEvent OnProcessingInstr;
  T_SkippedEntityEvent OnSkippedEntity;
  T_StartElementEvent OnStartElement;
  T_StartPrefixMappingEvent OnStartPrefixMapping;
};
