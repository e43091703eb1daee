#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/sax_handler.h"
#include "foundation/stream.h"

// Writes an XML document from SAX-style events, each turned into text at once and written as
// UTF-8 to a stream (the caller's, or a file the writer creates for `Filename`). The writer does
// not escape text or attribute values (callers use T_SaxHandler::EscapeText) nor check that the
// events form a well-formed document. Every write is checked: a stream that takes fewer bytes
// raises EGIS_Exception with GIS_RS_ERR_FILEWRITE. The whole document is one line.
class T_SAXCustomDocumentWriter : public platform::SaxContentHandler {
 public:
  T_SAXCustomDocumentWriter() = default;
  ~T_SAXCustomDocumentWriter() override = default;
  T_SAXCustomDocumentWriter(const T_SAXCustomDocumentWriter&) = delete;
  T_SAXCustomDocumentWriter& operator=(const T_SAXCustomDocumentWriter&) = delete;

  // An element without content is closed as "/>" (default), else with an end tag.
  bool EmptyShortForm() const { return FEmptyShortForm; }
  void SetEmptyShortForm(bool _value) { FEmptyShortForm = _value; }
  bool ExpandEntities() const { return FExpandEntities; }
  void SetExpandEntities(bool _value) { FExpandEntities = _value; }
  // When not empty, StartDocument creates (or truncates) this file and writes to it.
  const std::string& Filename() const { return FFilename; }
  void SetFilename(const std::string& _value);
  bool IncludeProlog() const { return FIncludeProlog; }
  void SetIncludeProlog(bool _value) { FIncludeProlog = _value; }
  // Drops ignorable whitespace; the layout stays one line.
  bool Indent() const { return FIndent; }
  void SetIndent(bool _value) { FIndent = _value; }
  bool Standalone() const { return FStandAlone; }
  void SetStandalone(bool _value) { FStandAlone = _value; }
  const std::string& Version() const { return FVersion; }
  void SetVersion(const std::string& _value) { FVersion = _value; }
  // Written into the prolog only; the text is UTF-8 whatever it says.
  const std::string& Encoding() const { return FEncoding; }
  void SetEncoding(const std::string& _value) { FEncoding = _value; }
  // The caller's stream (used, not owned); null lets the writer make its own at StartDocument.
  TGIS_BaseStream* Stream() const { return FStream; }
  void SetStream(TGIS_BaseStream* _value);

  virtual std::string IndentText(int32_t _level);
  virtual void WriteText(const std::string& _text);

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

  // Declarations, comments, CDATA sections and entities.
  virtual void AttributeDecl(const std::string& _elementName, const std::string& _attributeName,
                             const std::string& _type, const std::string& _mode,
                             const std::string& _value);
  virtual void ElementDecl(const std::string& _name, const std::string& _model);
  virtual void ExternalEntityDecl(const std::string& _name, const std::string& _publicId,
                                  const std::string& _systemId);
  virtual void InternalEntityDecl(const std::string& _name, const std::string& _value);
  virtual void NotationDecl(const std::string& _name, const std::string& _publicId,
                            const std::string& _systemId);
  virtual void UnparsedEntityDecl(const std::string& _name, const std::string& _publicId,
                                  const std::string& _systemId, const std::string& _notationName);
  virtual void Comment(const std::string& _text);
  virtual void EndCData();
  virtual void EndDTD();
  virtual void EndEntity(const std::string& _name);
  virtual void StartCData();
  virtual void StartEntity(const std::string& _name);
  void StartDTD(const std::string& _name, const std::string& _publicId,
                const std::string& _systemId);

 private:
  enum ElementState { StartTagOpen = 1, StartTagClosed = 2 };

  void closeStartTag();
  void openDTD();
  void closeDTD();
  // Notes content and closes an open start tag before text-like output.
  void beginContent();
  // Frees a stream the writer made itself.
  void releaseOwnStream();
  // Declarations open a nameless document type declaration when none is open.
  bool beginDeclaration();

  bool FEmptyShortForm = true;
  bool FExpandEntities = false;
  std::string FFilename;
  bool FIncludeProlog = true;
  bool FIndent = false;
  bool FStandAlone = false;
  std::string FVersion = "1.0";
  std::string FEncoding = "UTF-8";
  TGIS_BaseStream* FStream = nullptr;
  std::unique_ptr<TGIS_BaseStream> ownStream;
  int32_t currIndent = 0;
  std::vector<std::pair<std::string, ElementState>> lstElements;
  bool hasEntityContent = false;
  bool hasSubElements = false;
  bool inDTD = false;
  bool inEntity = false;
  std::string xmlNs;
};

class T_SAXDocumentWriter : public T_SAXCustomDocumentWriter {};

// Forwards content events to a document writer (used, not owned).
class T_SAXContentWriter : public T_SAXCustomContentHandler {
 public:
  T_SAXCustomDocumentWriter* DocumentWriter() const { return FDocumentWriter; }
  void SetDocumentWriter(T_SAXCustomDocumentWriter* _value) { FDocumentWriter = _value; }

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

 private:
  T_SAXCustomDocumentWriter* FDocumentWriter = nullptr;
};
