#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/object.h"
#include "foundation/sax_handler.h"
#include "foundation/xml_document_writer.h"
#include "platform/xml/sax_reader.h"

// Records the errors the parser reports as the process's last XML error: the message without a
// trailing LF and CR, and its line.
class T_SaxErrorHandler : public platform::SaxErrorHandler {
 public:
  void Error(const platform::SaxLocator& _locator, const std::string& _message,
             int32_t _code) override;
  void FatalError(const platform::SaxLocator& _locator, const std::string& _message,
                  int32_t _code) override;
};

// One XML parse: the SAX reader with the caller's content handler and an error handler that
// records errors, plus a document writer for the engine's XML exporters. The caller starts the
// parse through SAX() (Parse with the document's bytes, or ParseFile with a local path), which
// raises platform::SaxParseError on failure; ErrorMessage and ErrorLine then tell what went wrong.
class TGIS_XML : public TGIS_ObjectDisposable {
 public:
  // The handler is shared: the reader keeps it alive while it is installed. It may be null.
  explicit TGIS_XML(std::shared_ptr<platform::SaxContentHandler> _handler);
  ~TGIS_XML() override;
  TGIS_XML(const TGIS_XML&) = delete;
  TGIS_XML& operator=(const TGIS_XML&) = delete;

  platform::SaxReader& SAX() { return FSax; }
  T_SAXContentWriter& Writer() { return *FContentWriter; }

  // The last error any parser of the process reported (never cleared), and its line.
  static std::string ErrorMessage();
  static int32_t ErrorLine();

 private:
  platform::SaxReader FSax;
  std::shared_ptr<platform::SaxContentHandler> FHandler;
  T_SaxErrorHandler FErrorHandler;
  std::unique_ptr<T_SAXDocumentWriter> FDocWriter;
  std::unique_ptr<T_SAXContentWriter> FContentWriter;
};
