/*
 * Turns a sequence of SAX events into XML text on a file, a caller's stream or a memory stream.
 * StartDocument picks the target and resets the state, the events write their pieces through
 * WriteText, and EndDocument lets go of a stream the writer made itself. A start tag stays without
 * its closing bracket until a later event shows whether the element is empty; lstElements records
 * this for the open elements. Between events, inDTD marks an open document type declaration and
 * inEntity marks entity content that is muted. T_SAXContentWriter hands its events on to a
 * document writer when it has one.
 */
#include "foundation/xml_document_writer.h"


#include <climits>

#include "foundation/exception.h"
#include "foundation/file_stream.h"
#include "foundation/resource_text.h"

namespace {

// With a public id the system id may be left out, a form XML allows for notations.
std::string ExternalId(const std::string& _publicId, const std::string& _systemId) {
  if (_publicId.empty()) return "SYSTEM \"" + _systemId + "\"";
  std::string id = "PUBLIC \"" + _publicId + "\"";
  if (!_systemId.empty()) id += " \"" + _systemId + "\"";
  return id;
}

// Empties a stream and puts it at its start: no tail of an older document may follow the new
// one.
void Truncate(TGIS_BaseStream& _stream) {
  _stream.Seek(0, TGIS_SeekOrigin::Beginning);
  _stream.Truncate();
}

}  // namespace

// A caller's stream is dropped at once, but a stream the writer owns stays in use until its
// document ends. The new name takes effect at the next StartDocument.
void T_SAXCustomDocumentWriter::SetFilename(const std::string& _value) {
  if (_value == FFilename) return;
  FFilename = _value;
  if (!ownStream) FStream = nullptr;
}

// Clears the file name because StartDocument would prefer it to the stream. The stream stays the
// caller's and must outlive its use here.
void T_SAXCustomDocumentWriter::SetStream(TGIS_BaseStream* _value) {
  if (_value == FStream) return;
  releaseOwnStream();
  FStream = _value;
  FFilename.clear();
}

// Gives an empty string at every level, and WriteText skips empty text, so calls that reach this
// body add no indentation.
std::string T_SAXCustomDocumentWriter::IndentText(int32_t /*_level*/) { return {}; }

void T_SAXCustomDocumentWriter::WriteText(const std::string& _text) {
  // Without a stream the text is dropped silently, as happens after EndDocument has released the
  // writer's own stream.
  if (_text.empty() || !FStream) return;
  // Documents are written piece by piece; no single piece comes near 2 GiB, but a larger one
  // would be written in parts rather than cut.
  size_t offset = 0;
  while (offset < _text.size()) {
    const auto count = static_cast<int32_t>(std::min<size_t>(_text.size() - offset, INT32_MAX));
    FStream->WriteBuffer(_text.data() + offset, count);
    offset += static_cast<size_t>(count);
  }
}

// FStream may point at the owned stream, so it is cleared before that stream is destroyed. A
// caller's stream is left in place.
void T_SAXCustomDocumentWriter::releaseOwnStream() {
  if (!ownStream) return;
  if (FStream == ownStream.get()) FStream = nullptr;
  ownStream.reset();
}

// A file name wins over a stream, and with neither a memory stream takes the output. Releasing
// comes first to let go of a file that a document without EndDocument left open, before the same
// name may be opened again.
void T_SAXCustomDocumentWriter::StartDocument() {
  releaseOwnStream();
  if (!FFilename.empty()) {
    ownStream = std::make_unique<TGIS_FileStream>(FFilename, GisStreamModeWord(gisStreamCreate));
    FStream = ownStream.get();
  } else if (!FStream) {
    ownStream = std::make_unique<TGIS_MemoryStream>();
    FStream = ownStream.get();
  }
  Truncate(*FStream);
  // Left over from an unfinished document, an open element or DTD flag would put a stray ">" or
  // "]>" into the new one.
  currIndent = 0;
  hasSubElements = false;
  inDTD = false;
  inEntity = false;
  xmlNs.clear();
  lstElements.clear();
  if (FIncludeProlog)
    WriteText("<?xml version=\"" + FVersion + "\" encoding=\"" + FEncoding + "\" standalone=\"" +
              (FStandAlone ? "yes" : "no") + "\"?>");
}

// The content of a memory stream is gone after this call. A caller's stream stays set, so another
// StartDocument would empty and reuse it.
void T_SAXCustomDocumentWriter::EndDocument() { releaseOwnStream(); }

// The declarations gather in xmlNs until the next StartElement writes them into its tag and clears
// them, so a mapping must arrive before its element.
void T_SAXCustomDocumentWriter::StartPrefixMapping(const std::string& _prefix,
                                                   const std::string& _uri) {
  xmlNs += " xmlns:" + _prefix + "=\"" + _uri + "\"";
}

void T_SAXCustomDocumentWriter::EndPrefixMapping(const std::string& /*_prefix*/) {}

// Does nothing when the innermost tag is closed already, so events can call it without checking.
void T_SAXCustomDocumentWriter::closeStartTag() {
  if (!lstElements.empty() && lstElements.back().second == StartTagOpen) {
    WriteText(">");
    lstElements.back().second = StartTagClosed;
  }
}

void T_SAXCustomDocumentWriter::openDTD() {
  WriteText("<!DOCTYPE [");
  inDTD = true;
  ++currIndent;
}

// Lets StartElement end a DTD that declarations opened without StartDTD. After EndDTD the flag is
// off and nothing is written.
void T_SAXCustomDocumentWriter::closeDTD() {
  if (!inDTD) return;
  WriteText("]>");
  inDTD = false;
  --currIndent;
}

// Notes that the current entity produced something and ends a pending start tag. An open DTD stays
// open, so comments and processing instructions between declarations remain inside it.
void T_SAXCustomDocumentWriter::beginContent() {
  hasEntityContent = true;
  closeStartTag();
}

void T_SAXCustomDocumentWriter::StartElement(const std::string& /*_namespaceUri*/,
                                             const std::string& /*_localName*/,
                                             const std::string& _qName,
                                             const platform::SaxAttributes& _attributes) {
  // EndElement returns under the same flag, which keeps lstElements and currIndent balanced across
  // muted content.
  if (inEntity) return;
  hasEntityContent = true;
  closeDTD();
  closeStartTag();
  if (FIndent) WriteText(IndentText(currIndent));
  std::string tag = "<" + _qName + xmlNs;
  for (int32_t i = 0; i < _attributes.Length(); ++i)
    tag += " " + _attributes.QName(i) + "=\"" + _attributes.Value(i) + "\"";
  WriteText(tag);
  ++currIndent;
  // The new element has no children yet; the end of a child sets the flag again for its parent.
  hasSubElements = false;
  xmlNs.clear();
  lstElements.emplace_back(_qName, StartTagOpen);
}

// A start tag still open means an empty element, ended by "/>" or by a full end tag as
// FEmptyShortForm says. If a holds an empty b, the start of b has closed the tag of a, so a gets a
// full end tag. The name comes from the call and not from lstElements, so starts and ends must
// pair up.
void T_SAXCustomDocumentWriter::EndElement(const std::string& /*_namespaceUri*/,
                                           const std::string& /*_localName*/,
                                           const std::string& _qName) {
  if (inEntity) return;
  hasEntityContent = true;
  --currIndent;
  if (!lstElements.empty() && lstElements.back().second == StartTagOpen) {
    WriteText(FEmptyShortForm ? "/>" : "></" + _qName + ">");
  } else {
    if (FIndent && hasSubElements) WriteText(IndentText(currIndent));
    WriteText("</" + _qName + ">");
  }
  hasSubElements = true;
  if (!lstElements.empty()) lstElements.pop_back();
}

// Even an empty text closes the start tag, so the element then gets a full end tag instead of the
// short form.
void T_SAXCustomDocumentWriter::Characters(const std::string& _text) {
  if (inEntity) return;
  beginContent();
  WriteText(_text);
}

void T_SAXCustomDocumentWriter::IgnorableWhitespace(const std::string& _text) {
  if (inEntity) return;
  beginContent();
  // With FIndent on, the incoming whitespace is dropped, but the start tag has been closed either
  // way.
  if (!FIndent) WriteText(_text);
}

void T_SAXCustomDocumentWriter::ProcessingInstruction(const std::string& _target,
                                                      const std::string& _data) {
  if (inEntity) return;
  beginContent();
  WriteText("<?" + _target + " " + _data + "?>");
}

void T_SAXCustomDocumentWriter::Comment(const std::string& _text) {
  if (inEntity) return;
  beginContent();
  WriteText("<!--" + _text + "-->");
}

void T_SAXCustomDocumentWriter::StartCData() {
  if (inEntity) return;
  beginContent();
  WriteText("<![CDATA[");
}

void T_SAXCustomDocumentWriter::EndCData() {
  if (inEntity) return;
  // StartCData has already closed the start tag, so only the entity flag needs setting.
  hasEntityContent = true;
  WriteText("]]>");
}

// Entity references close an open start tag first: written inside it they would break the tag.
void T_SAXCustomDocumentWriter::SkippedEntity(const std::string& _name) {
  beginContent();
  WriteText("&" + _name + ";");
}

// With FExpandEntities off, the reference is written and inEntity mutes the content events that
// follow, so the replacement text does not appear as well. With it on, the content passes through,
// and hasEntityContent, reset here, records whether there was some.
void T_SAXCustomDocumentWriter::StartEntity(const std::string& _name) {
  if (!FExpandEntities) {
    closeStartTag();
    WriteText("&" + _name + ";");
    inEntity = true;
  } else {
    inEntity = false;
  }
  hasEntityContent = false;
}

void T_SAXCustomDocumentWriter::EndEntity(const std::string& _name) {
  inEntity = false;
  // An expanded entity that produced no content is written as its reference; otherwise no trace of
  // it would remain in the output.
  if (FExpandEntities && !hasEntityContent) {
    closeStartTag();
    WriteText("&" + _name + ";");
  }
}

void T_SAXCustomDocumentWriter::StartDTD(const std::string& _name, const std::string& _publicId,
                                         const std::string& _systemId) {
  inDTD = true;
  WriteText("<!DOCTYPE " + _name + " " + ExternalId(_publicId, _systemId) + "[");
  ++currIndent;
}

void T_SAXCustomDocumentWriter::EndDTD() {
  WriteText("]>");
  inDTD = false;
}

// Common entry of the declaration methods: false means that an entity mutes them. A declaration
// outside a DTD opens one first, which closeDTD ends at the next element.
bool T_SAXCustomDocumentWriter::beginDeclaration() {
  if (inEntity) return false;
  hasEntityContent = true;
  if (!inDTD) openDTD();
  return true;
}

void T_SAXCustomDocumentWriter::ElementDecl(const std::string& _name, const std::string& _model) {
  if (beginDeclaration()) WriteText("<!ELEMENT " + _name + " " + _model + ">");
}

void T_SAXCustomDocumentWriter::AttributeDecl(const std::string& _elementName,
                                              const std::string& _attributeName,
                                              const std::string& _type, const std::string& _mode,
                                              const std::string& _value) {
  if (beginDeclaration())
    WriteText("<!ATTLIST " + _elementName + " " + _attributeName + " (" + _type + ") " + _mode +
              " " + _value + ">");
}

void T_SAXCustomDocumentWriter::InternalEntityDecl(const std::string& _name,
                                                   const std::string& _value) {
  if (beginDeclaration()) WriteText("<!ENTITY " + _name + " " + _value + ">");
}

void T_SAXCustomDocumentWriter::ExternalEntityDecl(const std::string& _name,
                                                   const std::string& _publicId,
                                                   const std::string& _systemId) {
  if (beginDeclaration())
    WriteText("<!ENTITY " + _name + " " + ExternalId(_publicId, _systemId) + ">");
}

void T_SAXCustomDocumentWriter::NotationDecl(const std::string& _name, const std::string& _publicId,
                                             const std::string& _systemId) {
  if (beginDeclaration())
    WriteText("<!NOTATION " + _name + " " + ExternalId(_publicId, _systemId) + ">");
}

// NDATA names the notation of an entity that is not XML text; the notation itself is declared
// through NotationDecl.
void T_SAXCustomDocumentWriter::UnparsedEntityDecl(const std::string& _name,
                                                   const std::string& _publicId,
                                                   const std::string& _systemId,
                                                   const std::string& _notationName) {
  if (beginDeclaration())
    WriteText("<!ENTITY " + _name + " " + ExternalId(_publicId, _systemId) + " NDATA " +
              _notationName + ">");
}

// This method and those below forward one event each. While FDocumentWriter is unset, events are
// dropped without an error.
void T_SAXContentWriter::SetDocumentLocator(const platform::SaxLocator& _locator) {
  if (FDocumentWriter) FDocumentWriter->SetDocumentLocator(_locator);
}

void T_SAXContentWriter::StartDocument() {
  if (FDocumentWriter) FDocumentWriter->StartDocument();
}

void T_SAXContentWriter::EndDocument() {
  if (FDocumentWriter) FDocumentWriter->EndDocument();
}

void T_SAXContentWriter::StartPrefixMapping(const std::string& _prefix, const std::string& _uri) {
  if (FDocumentWriter) FDocumentWriter->StartPrefixMapping(_prefix, _uri);
}

void T_SAXContentWriter::EndPrefixMapping(const std::string& _prefix) {
  if (FDocumentWriter) FDocumentWriter->EndPrefixMapping(_prefix);
}

void T_SAXContentWriter::StartElement(const std::string& _namespaceUri,
                                      const std::string& _localName, const std::string& _qName,
                                      const platform::SaxAttributes& _attributes) {
  // The namespace and local name are passed on too, although T_SAXCustomDocumentWriter writes just
  // the qualified name and the attributes.
  if (FDocumentWriter)
    FDocumentWriter->StartElement(_namespaceUri, _localName, _qName, _attributes);
}

void T_SAXContentWriter::EndElement(const std::string& _namespaceUri, const std::string& _localName,
                                    const std::string& _qName) {
  if (FDocumentWriter) FDocumentWriter->EndElement(_namespaceUri, _localName, _qName);
}

void T_SAXContentWriter::Characters(const std::string& _text) {
  if (FDocumentWriter) FDocumentWriter->Characters(_text);
}

void T_SAXContentWriter::IgnorableWhitespace(const std::string& _text) {
  if (FDocumentWriter) FDocumentWriter->IgnorableWhitespace(_text);
}

void T_SAXContentWriter::ProcessingInstruction(const std::string& _target,
                                               const std::string& _data) {
  if (FDocumentWriter) FDocumentWriter->ProcessingInstruction(_target, _data);
}

void T_SAXContentWriter::SkippedEntity(const std::string& _name) {
  if (FDocumentWriter) FDocumentWriter->SkippedEntity(_name);
}
