/*
 * Turns expat's C callbacks into calls on a content handler, for a document in memory or a local
 * file. Each parse makes one Session, which starts the document in its constructor, takes the
 * bytes piece by piece through Feed and ends the document after the final piece. The content
 * handler's exceptions do not cross expat: the first failure is stored, the parser is stopped, and
 * Feed throws the message as SaxParseError. Text is held back and joined until another event
 * flushes it.
 */
#include "platform/xml/sax_reader.h"

#include <expat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "platform/files/regular_file.h"

namespace platform {

namespace {

// XML 1.0 forbids U+0001 even as a character reference, so the separator cannot occur inside a
// name or a namespace URI.
constexpr char kNamespaceSeparator = '\x01';
// Documents in memory are fed to expat in pieces of this size (its length argument is an int).
constexpr size_t kFeedSize = 1 << 20;

struct ParserDeleter {
  void operator()(XML_ParserStruct* _parser) const { XML_ParserFree(_parser); }
};

struct FileCloser {
  void operator()(std::FILE* _file) const { std::fclose(_file); }
};

// Expat reports names as "uri SEP local SEP prefix" (parts missing when absent).
struct SplitName {
  std::string Uri;
  std::string LocalName;
  std::string QName;
};

// Writing | for the separator, u|Point|gml gives Uri u and QName gml:Point, while u|Point gives
// QName Point. A name in no namespace has no separator and leaves Uri empty.
SplitName Split(const XML_Char* _name) {
  const std::string_view name(_name);
  SplitName result;
  const size_t first = name.find(kNamespaceSeparator);
  if (first == std::string_view::npos) {
    result.LocalName = std::string(name);
    result.QName = result.LocalName;
    return result;
  }
  result.Uri = std::string(name.substr(0, first));
  const size_t second = name.find(kNamespaceSeparator, first + 1);
  // Without a second separator, second is npos and the count is far too large; substr cuts it at
  // the end of the name.
  result.LocalName = std::string(name.substr(first + 1, second - first - 1));
  result.QName = second == std::string_view::npos
                     ? result.LocalName
                     : std::string(name.substr(second + 1)) + ":" + result.LocalName;
  return result;
}

// One parse: expat's parser, the handlers, and the text that waits to be reported as one piece.
class Session : public SaxLocator {
 public:
  Session(SaxContentHandler* _content, SaxErrorHandler* _errors,
          const SaxSingleByteEncoding& _encoding)
      : FParser(XML_ParserCreateNS(nullptr, kNamespaceSeparator)),
        FContent(_content),
        FErrors(_errors),
        FEncoding(_encoding) {
    if (!FParser) throw SaxParseError("Out of memory");
    XML_Parser p = FParser.get();
    XML_SetUserData(p, this);
    // Adds the prefix as the third part of a name; without it Split could not build the QName.
    XML_SetReturnNSTriplet(p, XML_TRUE);
    // Never read external DTD subsets or parameter entities.
    XML_SetParamEntityParsing(p, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetElementHandler(p, &Session::OnStart, &Session::OnEnd);
    XML_SetCharacterDataHandler(p, &Session::OnText);
    XML_SetProcessingInstructionHandler(p, &Session::OnInstruction);
    XML_SetNamespaceDeclHandler(p, &Session::OnStartNamespace, &Session::OnEndNamespace);
    XML_SetSkippedEntityHandler(p, &Session::OnSkippedEntity);
    if (FEncoding) XML_SetUnknownEncodingHandler(p, &Session::OnUnknownEncoding, this);
    // guard stores a failure of StartDocument instead of throwing it, so the constructor still
    // succeeds and the first Feed reports the failure.
    if (FContent)
      guard([&] {
        FContent->SetDocumentLocator(*this);
        FContent->StartDocument();
      });
  }

  int32_t LineNumber() const override {
    return static_cast<int32_t>(XML_GetCurrentLineNumber(FParser.get()));
  }
  int32_t ColumnNumber() const override {
    // Expat counts columns from 0 but lines from 1; the added 1 makes both start at 1.
    return static_cast<int32_t>(XML_GetCurrentColumnNumber(FParser.get())) + 1;
  }

  // The size must fit in an int; the callers pass at most 1 MiB. Once a parse has failed, a
  // further call throws the same message again.
  void Feed(const char* _data, size_t _size, bool _final) {
    if (!FFailure.empty()) throw SaxParseError(FFailure);
    if (XML_Parse(FParser.get(), _data, static_cast<int>(_size), _final ? XML_TRUE : XML_FALSE) !=
        XML_STATUS_OK) {
      // A message already stored means a callback stopped the parse: it is kept in place of
      // expat's general "aborted" error, and the error handler is not called here.
      if (FFailure.empty()) {
        const XML_Error code = XML_GetErrorCode(FParser.get());
        FFailure = XML_ErrorString(code);
        if (FErrors) FErrors->FatalError(*this, FFailure, static_cast<int32_t>(code));
      }
      throw SaxParseError(FFailure);
    }
    if (_final) {
      // This runs after XML_Parse has returned, so a failure of EndDocument shows only in
      // FFailure, which is why it is checked once more below.
      guard([&] {
        flushText();
        if (FContent) FContent->EndDocument();
      });
      if (!FFailure.empty()) throw SaxParseError(FFailure);
    }
  }

 private:
  static Session& Of(void* _data) { return *static_cast<Session*>(_data); }

  // Runs a callback of the content handler; an exception stops the parse instead of crossing
  // expat's C frames.
  template <typename Fn>
  void guard(Fn&& _fn) {
    // Expat may still deliver some callbacks after XML_StopParser; they must not reach the
    // handler.
    if (!FFailure.empty()) return;
    try {
      _fn();
    } catch (const std::exception& e) {
      stop(std::string("Content handler failed: ") + e.what(), false);
    } catch (...) {
      stop("Content handler failed", false);
    }
  }

  void stop(std::string _message, bool _documentError) {
    if (!FFailure.empty()) return;
    FFailure = std::move(_message);
    if (_documentError && FErrors) FErrors->FatalError(*this, FFailure, 0);
    // XML_FALSE makes the stop final: XML_Parse returns an error, which Feed turns into the
    // exception.
    XML_StopParser(FParser.get(), XML_FALSE);
  }

  // Reports the text gathered since the last other event as one piece.
  void flushText() {
    if (FText.empty()) return;
    std::string text;
    text.swap(FText);
    // The locator now stands at the event that caused the flush, not where the text began.
    if (FContent) FContent->Characters(text);
  }

  // Every callback runs its whole work under guard: nothing may throw through expat.
  static void OnStart(void* _data, const XML_Char* _name, const XML_Char** _atts) {
    Session& s = Of(_data);
    s.guard([&] {
      s.flushText();
      // The root has depth 1, so an element at kMaxDepth still passes and one below it stops the
      // parse. The depth is counted even without a content handler.
      if (++s.FDepth > SaxReader::kMaxDepth) {
        s.stop("Elements nested too deeply", true);
        return;
      }
      if (!s.FContent) return;
      SaxAttributes attributes;
      // Names and values alternate and a null pointer ends the array, so i stands on a name at
      // each step.
      for (size_t i = 0; _atts[i]; i += 2) {
        SplitName name = Split(_atts[i]);
        attributes.Add(
            {std::move(name.Uri), std::move(name.LocalName), std::move(name.QName), _atts[i + 1]});
      }
      const SplitName name = Split(_name);
      s.FContent->StartElement(name.Uri, name.LocalName, name.QName, attributes);
    });
  }

  static void OnEnd(void* _data, const XML_Char* _name) {
    Session& s = Of(_data);
    s.guard([&] {
      s.flushText();
      --s.FDepth;
      if (!s.FContent) return;
      const SplitName name = Split(_name);
      s.FContent->EndElement(name.Uri, name.LocalName, name.QName);
    });
  }

  static void OnText(void* _data, const XML_Char* _text, int _length) {
    Session& s = Of(_data);
    // Expat may report one run of text in several pieces, for example at line ends. No comment
    // handler is set, so "a", a comment and "b" are reported as "ab".
    s.guard([&] { s.FText.append(_text, static_cast<size_t>(_length)); });
  }

  static void OnInstruction(void* _data, const XML_Char* _target, const XML_Char* _text) {
    Session& s = Of(_data);
    s.guard([&] {
      s.flushText();
      if (s.FContent) s.FContent->ProcessingInstruction(_target, _text);
    });
  }

  static void OnStartNamespace(void* _data, const XML_Char* _prefix, const XML_Char* _uri) {
    Session& s = Of(_data);
    s.guard([&] {
      // Expat announces an element's prefixes before its start, so the text that precedes the
      // element has to go out here.
      s.flushText();
      if (s.FContent) s.FContent->StartPrefixMapping(_prefix ? _prefix : "", _uri ? _uri : "");
    });
  }

  static void OnEndNamespace(void* _data, const XML_Char* _prefix) {
    Session& s = Of(_data);
    s.guard([&] {
      // Needs no flush: expat ends the mappings after the element's end, where OnEnd has already
      // flushed.
      if (s.FContent) s.FContent->EndPrefixMapping(_prefix ? _prefix : "");
    });
  }

  static void OnSkippedEntity(void* _data, const XML_Char* _name, int _isParameterEntity) {
    Session& s = Of(_data);
    s.guard([&] {
      s.flushText();
      if (s.FContent)
        s.FContent->SkippedEntity((_isParameterEntity ? "%" : "") + std::string(_name));
    });
  }

  // Single-byte encodings only: every byte must stand for one character, and the ASCII range for
  // itself, as expat requires of the encodings it is handed.
  static int OnUnknownEncoding(void* _data, const XML_Char* _name, XML_Encoding* _info) {
    Session& s = Of(_data);
    // Starts as zeros, so a byte from 0x80 up that the callback leaves unset fails the check
    // below.
    std::array<int32_t, 256> codePoints{};
    try {
      if (!s.FEncoding(_name, codePoints)) return XML_STATUS_ERROR;
    } catch (...) {
      // guard cannot be used, as expat needs a status back. FFailure stays empty, so Feed reports
      // expat's own encoding error.
      return XML_STATUS_ERROR;
    }
    for (int32_t b = 0; b < 256; ++b) {
      const int32_t cp = codePoints[static_cast<size_t>(b)];
      // Byte 0xE4 mapped to 0xE4 passes, mapped to 0x41 it fails. Negative values are refused as
      // well: in expat's map they mark invalid bytes or multi-byte sequences, and the latter need
      // the convert function that is left null below.
      if (b < 0x80 ? cp != b : (cp < 0x80 || cp > 0x10FFFF)) return XML_STATUS_ERROR;
      _info->map[b] = cp;
    }
    _info->data = nullptr;
    _info->convert = nullptr;
    _info->release = nullptr;
    return XML_STATUS_OK;
  }

  std::unique_ptr<XML_ParserStruct, ParserDeleter> FParser;
  SaxContentHandler* FContent;
  SaxErrorHandler* FErrors;
  // Held by reference, so it must outlive the session.
  const SaxSingleByteEncoding& FEncoding;
  std::string FText;
  // Empty while nothing has failed; the first failure sets it and later ones do not replace it.
  std::string FFailure;
  int32_t FDepth = 0;
};

}  // namespace

const SaxAttributes::Attribute& SaxAttributes::item(int32_t _index) const {
  // Static, so that the returned reference stays valid after the call.
  static const Attribute kNone;
  if (_index < 0 || _index >= Length()) return kNone;
  return FItems[static_cast<size_t>(_index)];
}

const std::string& SaxAttributes::ValueFromQName(std::string_view _qname) const {
  for (const Attribute& a : FItems)
    if (a.QName == _qname) return a.Value;
  // A missing attribute and one with an empty value look alike to the caller.
  return item(-1).Value;
}

void SaxReader::Parse(std::string_view _document) {
  Session session(FContent, FErrors, FEncoding);
  // The body runs at least once, so an empty document still gets its final Feed and expat can
  // reject it. A document of 2.5 MiB goes in as 1, 1 and 0.5 MiB, with only the last piece final.
  do {
    const size_t size = std::min(_document.size(), kFeedSize);
    session.Feed(_document.data(), size, size == _document.size());
    _document.remove_prefix(size);
  } while (!_document.empty());
}

void SaxReader::ParseFile(const std::string& _path) {
  if (_path.find("://") != std::string::npos)
    throw SaxParseError("Only local files are read: " + _path);
  const int fd = platform::OpenRegularFileForReading(_path);
  std::unique_ptr<std::FILE, FileCloser> file(fd < 0 ? nullptr : ::fdopen(fd, "rb"));
  // A stream made by fdopen closes the descriptor itself; when fdopen fails, the descriptor is
  // still ours to close.
  if (fd >= 0 && !file) ::close(fd);
  if (!file) throw SaxParseError("Cannot open " + _path);
  Session session(FContent, FErrors, FEncoding);
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    const size_t got = std::fread(buffer.data(), 1, buffer.size(), file.get());
    if (std::ferror(file.get())) throw SaxParseError("Cannot read " + _path);
    // A file of exactly 64 KiB fills the buffer on the first read, which is not the last; the
    // second read returns 0 bytes at the end of the file and makes an empty final Feed.
    const bool last = got < buffer.size() && std::feof(file.get());
    session.Feed(buffer.data(), got, last);
    if (last) break;
  }
}

// The handler may have received events before false is returned, so its results count only on
// true. An exception from the handler also gives false, since it arrives as SaxParseError.
bool SaxParsed(std::string_view _document, SaxContentHandler& _handler) {
  SaxReader reader;
  reader.SetContentHandler(&_handler);
  try {
    reader.Parse(_document);
  } catch (const SaxParseError&) {
    return false;
  }
  return true;
}

}  // namespace platform
