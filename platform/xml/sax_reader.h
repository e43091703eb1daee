#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// An event-driven (SAX) XML reader over expat. Documents are outside input: a document type
// declaration is accepted, but no external entity or external DTD is ever loaded (a reference to
// an external entity produces no content), expat's guard against entity expansion stays on, and
// the nesting of elements is limited.
namespace platform {

// Where the parser is in the document, for handlers that report positions.
class SaxLocator {
 public:
  virtual ~SaxLocator() = default;
  virtual int32_t LineNumber() const = 0;
  virtual int32_t ColumnNumber() const = 0;
};

// The attributes of one start tag, in document order. Namespace declarations are not among them.
class SaxAttributes {
 public:
  struct Attribute {
    std::string Uri;
    std::string LocalName;
    std::string QName;
    std::string Value;
  };

  int32_t Length() const { return static_cast<int32_t>(FItems.size()); }
  // Empty texts for an index out of range.
  const std::string& Uri(int32_t _index) const { return item(_index).Uri; }
  const std::string& LocalName(int32_t _index) const { return item(_index).LocalName; }
  const std::string& QName(int32_t _index) const { return item(_index).QName; }
  const std::string& Value(int32_t _index) const { return item(_index).Value; }
  // The value of the attribute with that qualified name; empty when there is none.
  const std::string& ValueFromQName(std::string_view _qname) const;

  void Add(Attribute _attribute) { FItems.push_back(std::move(_attribute)); }

 private:
  const Attribute& item(int32_t _index) const;
  std::vector<Attribute> FItems;
};

// Receives the content of a document. Every callback does nothing unless overridden. Texts are
// UTF-8. An exception raised by a callback ends the parse, which then fails.
class SaxContentHandler {
 public:
  virtual ~SaxContentHandler() = default;
  virtual void SetDocumentLocator(const SaxLocator& /*_locator*/) {}
  virtual void StartDocument() {}
  virtual void EndDocument() {}
  virtual void StartPrefixMapping(const std::string& /*_prefix*/, const std::string& /*_uri*/) {}
  virtual void EndPrefixMapping(const std::string& /*_prefix*/) {}
  virtual void StartElement(const std::string& /*_namespaceUri*/, const std::string& /*_localName*/,
                            const std::string& /*_qName*/, const SaxAttributes& /*_attributes*/) {}
  virtual void EndElement(const std::string& /*_namespaceUri*/, const std::string& /*_localName*/,
                          const std::string& /*_qName*/) {}
  virtual void Characters(const std::string& /*_text*/) {}
  virtual void IgnorableWhitespace(const std::string& /*_text*/) {}
  virtual void ProcessingInstruction(const std::string& /*_target*/, const std::string& /*_data*/) {
  }
  virtual void SkippedEntity(const std::string& /*_name*/) {}
};

// Told about errors in the document before the parse fails.
class SaxErrorHandler {
 public:
  virtual ~SaxErrorHandler() = default;
  virtual void Error(const SaxLocator& /*_locator*/, const std::string& /*_message*/,
                     int32_t /*_code*/) {}
  virtual void FatalError(const SaxLocator& /*_locator*/, const std::string& /*_message*/,
                          int32_t /*_code*/) {}
  virtual void IgnorableWarning(const SaxLocator& /*_locator*/, const std::string& /*_message*/,
                                int32_t /*_code*/) {}
};

// The failure of a parse: a document that is not well-formed, a file that cannot be read, or a
// handler that raised.
class SaxParseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The characters of a single-byte encoding that expat does not know itself: for an encoding
// name, fills the code point of every byte and answers true, or answers false for an encoding it
// does not know either.
using SaxSingleByteEncoding =
    std::function<bool(const std::string& _name, std::array<int32_t, 256>& _codePoints)>;

class SaxReader {
 public:
  // Elements may nest this deep.
  static constexpr int32_t kMaxDepth = 1024;

  // Documents in UTF-8, UTF-16, ISO-8859-1 and US-ASCII are read without it.
  void SetSingleByteEncoding(SaxSingleByteEncoding _encoding) { FEncoding = std::move(_encoding); }

  // Handlers are used, not owned; either may be null.
  void SetContentHandler(SaxContentHandler* _handler) { FContent = _handler; }
  SaxContentHandler* ContentHandler() const { return FContent; }
  void SetErrorHandler(SaxErrorHandler* _handler) { FErrors = _handler; }
  SaxErrorHandler* ErrorHandler() const { return FErrors; }

  // Parses a whole document held in memory. Raises SaxParseError on failure.
  void Parse(std::string_view _document);
  // Parses the file at a local path (web addresses are refused). Raises SaxParseError.
  void ParseFile(const std::string& _path);

 private:
  SaxContentHandler* FContent = nullptr;
  SaxErrorHandler* FErrors = nullptr;
  SaxSingleByteEncoding FEncoding;
};

// Parses a whole document held in memory into the handler: false when the parse fails (see
// SaxParseError), for readers of small documents that answer nothing then.
bool SaxParsed(std::string_view _document, SaxContentHandler& _handler);

}  // namespace platform
