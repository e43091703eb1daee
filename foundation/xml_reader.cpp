/*
 * Wires a SAX reader to the caller's content handler and keeps the last parse error for the whole
 * process. Both error callbacks go through Record, which stores message and line in one shared
 * record. The static getters read that record under the same mutex, so they need no TGIS_XML
 * instance.
 */
#include "foundation/xml_reader.h"

#include <mutex>

#include "foundation/xml_encodings.h"

namespace {

struct LastXmlError {
  std::mutex Lock;
  std::string Message;
  int32_t Line = 0;
};

// A function-local static is built on first use, and C++ makes that initialization thread-safe.
LastXmlError& LastError() {
  static LastXmlError error;
  return error;
}

void Record(const platform::SaxLocator& _locator, std::string _message) {
  // LF goes before CR, so "bad\r\n" becomes "bad"; at most one of each is removed.
  if (!_message.empty() && _message.back() == '\n') _message.pop_back();
  if (!_message.empty() && _message.back() == '\r') _message.pop_back();
  LastXmlError& last = LastError();
  const std::lock_guard<std::mutex> lock(last.Lock);
  last.Message = std::move(_message);
  last.Line = _locator.LineNumber();
}

}  // namespace

void T_SaxErrorHandler::Error(const platform::SaxLocator& _locator, const std::string& _message,
                              int32_t /*_code*/) {
  Record(_locator, _message);
}

void T_SaxErrorHandler::FatalError(const platform::SaxLocator& _locator,
                                   const std::string& _message, int32_t /*_code*/) {
  Record(_locator, _message);
}

TGIS_XML::TGIS_XML(std::shared_ptr<platform::SaxContentHandler> _handler)
    : FHandler(std::move(_handler)),
      FDocWriter(std::make_unique<T_SAXDocumentWriter>()),
      FContentWriter(std::make_unique<T_SAXContentWriter>()) {
  // The reader gets a raw pointer here, while FHandler holds the shared ownership behind it.
  FSax.SetContentHandler(FHandler.get());
  FSax.SetErrorHandler(&FErrorHandler);
  FSax.SetSingleByteEncoding(&foundation::XmlSingleByteCodePoints);
  FDocWriter->SetEncoding("UTF-8");
  FContentWriter->SetDocumentWriter(FDocWriter.get());
}

TGIS_XML::~TGIS_XML() {
  // Members are destroyed in reverse order, so the handlers go before FSax; detaching them first
  // leaves the reader no dangling pointers.
  FSax.SetContentHandler(nullptr);
  FSax.SetErrorHandler(nullptr);
}

std::string TGIS_XML::ErrorMessage() {
  LastXmlError& last = LastError();
  const std::lock_guard<std::mutex> lock(last.Lock);
  // The returned copy is made before the lock is released.
  return last.Message;
}

int32_t TGIS_XML::ErrorLine() {
  LastXmlError& last = LastError();
  const std::lock_guard<std::mutex> lock(last.Lock);
  return last.Line;
}
