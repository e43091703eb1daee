/*
 * Loads an SVG document into a parser object that later draws it. Load picks the file or the
 * stream and runs the XML reader over its bytes; the SAX events pass through a handler into a
 * temporary SvgDocument, which the parser then reads in one step. Standard exceptions on that path
 * become one exception type, worded by whether the XML reader reported an error.
 */
#include "styling/file_svg.h"

#include <cerrno>
#include <stdexcept>

#include "foundation/exception.h"
#include "foundation/paths.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "foundation/sax_handler.h"
#include "foundation/xml_reader.h"
#include "platform/files/regular_file.h"

namespace {

// Records the SAX events of one document for the SVG reader.
class T_SAXHandlerSVG : public T_SaxHandler {
 public:
  explicit T_SAXHandlerSVG(SvgDocument& _svg) : FSVG(_svg) {}

  void StartElement(const std::string& _namespaceUri, const std::string& _localName,
                    const std::string& _qName,
                    const platform::SaxAttributes& _attributes) override {
    // The base class handles each event first; the document then gets it by local name, without
    // the namespace.
    T_SaxHandler::StartElement(_namespaceUri, _localName, _qName, _attributes);
    FSVG.StartElement(_localName, _attributes);
  }
  void EndElement(const std::string& _namespaceUri, const std::string& _localName,
                  const std::string& _qName) override {
    T_SaxHandler::EndElement(_namespaceUri, _localName, _qName);
    FSVG.EndElement(_localName);
  }
  void Characters(const std::string& _text) override {
    T_SaxHandler::Characters(_text);
    FSVG.Characters(_text);
  }

 private:
  SvgDocument& FSVG;
};

// Records the process's last XML error as the engine's reader does, and remembers whether this
// document was the one that reported it (the process-wide record is never cleared).
class DocumentErrors : public T_SaxErrorHandler {
 public:
  void Error(const platform::SaxLocator& _locator, const std::string& _message,
             int32_t _code) override {
    T_SaxErrorHandler::Error(_locator, _message, _code);
    FReported = true;
  }
  void FatalError(const platform::SaxLocator& _locator, const std::string& _message,
                  int32_t _code) override {
    T_SaxErrorHandler::FatalError(_locator, _message, _code);
    FReported = true;
  }
  bool Reported() const { return FReported; }

 private:
  bool FReported = false;
};

// Outside text is appended to a message with placeholders: its percent signs stay text.
std::string Literal(const std::string& _text) {
  std::string out;
  for (const char c : _text) {
    out += c;
    // A percent sign is doubled, so "50%" becomes "50%%".
    if (c == '%') out += '%';
  }
  return out;
}

std::string ReadDocument(const std::string& _path) {
  std::optional<std::string> bytes =
      platform::ReadRegularFile(_path, static_cast<std::size_t>(TGIS_FileSVG::kMaxFileSize));
  if (bytes) return std::move(*bytes);
  // errno tells an oversized file from other read failures, so no call that may change it can come
  // between the read and this test.
  if (errno == EFBIG) throw std::length_error("File is larger than 16 MiB");
  throw std::runtime_error("Cannot read the file");
}

}  // namespace

TGIS_FileSVG::TGIS_FileSVG() : oSvg(std::make_unique<T_SVGParser>()) {}

void TGIS_FileSVG::Load(const std::string& _path,
                        std::optional<std::span<const std::uint8_t>> _stream) {
  const bool fromFile = !_path.empty() && GisFileExistsNoRaise(_path);
  if (!fromFile && !_stream) return;
  // Declared before the XML reader because the handler keeps a reference to it. The parser gets
  // the document only after parsing returns, so a parse that throws leaves the previous drawing as
  // it was.
  SvgDocument document;
  TGIS_XML xml(std::make_shared<T_SAXHandlerSVG>(document));
  DocumentErrors errors;
  xml.SAX().SetErrorHandler(&errors);
  try {
    if (fromFile) {
      xml.SAX().Parse(ReadDocument(_path));
    } else {
      // The file branch meets the same limit in ReadDocument; here exactly 16777216 bytes still
      // pass.
      if (_stream->size() > kMaxFileSize) throw std::length_error("Stream is larger than 16 MiB");
      xml.SAX().Parse(
          std::string_view(reinterpret_cast<const char*>(_stream->data()), _stream->size()));
    }
    oSvg->Read(document);
  } catch (const std::exception& e) {
    if (errors.Reported())
      throw EGIS_Exception(
          GisResourceText(GIS_RS_ERR_TXTFILESTRUCT) + "; " + Literal(TGIS_XML::ErrorMessage()),
          _path, TGIS_XML::ErrorLine());
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEBADFORMAT) + "; " + Literal(e.what()),
                         _path, 0);
  }
}

void TGIS_FileSVG::Draw(TGIS_GDI& _canvas, TPoint _origin, TPoint _offset, double _symSin,
                        double _symCos, double _symScale, TColor _symColor1, TColor _symColor2) {
  oSvg->Draw(_canvas, _origin, _offset, _symSin, _symCos, _symScale, _symColor1, _symColor2);
}
