/*
 * Tests the XML writer and reader, first apart and then together. Writer tests send events to a
 * document writer over a memory, file or deliberately faulty stream and compare the exact text
 * produced. Reader tests parse text and compare the events that reach a recording handler, or
 * check that the input is refused. A writer needs its stream or file name first, then its options,
 * then StartDocument, the events and EndDocument. The last parse error is kept for the whole
 * process, not per reader, so it carries over from one reader to the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/buffered_file_stream.h"
#include "foundation/exception.h"
#include "foundation/file_stream.h"
#include "foundation/sax_handler.h"
#include "foundation/stream.h"
#include "foundation/xml_document_writer.h"
#include "foundation/xml_reader.h"
#include "scratch_folder.h"

namespace {

// What a writer with default options puts before the root element, with no line end after it. Rows
// that switch the prolog off or change standalone spell out their own text.
constexpr char kProlog[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>";

// Takes all bytes of the stream, so the current position does not matter.
std::string Text(const TGIS_MemoryStream& stream) {
  return std::string(stream.Bytes().begin(), stream.Bytes().end());
}

// Builds attributes without a namespace, so the same name serves as local and qualified name. The
// order of the pairs is kept and shows up in the written text.
platform::SaxAttributes Attributes(const std::vector<std::pair<std::string, std::string>>& pairs) {
  platform::SaxAttributes attributes;
  for (const auto& [name, value] : pairs) attributes.Add({"", name, name, value});
  return attributes;
}

// Records what the reader reports, one line per event.
class RecordingHandler : public T_SaxHandler {
 public:
  std::vector<std::string> Events;
  void StartPrefixMapping(const std::string& prefix, const std::string& uri) override {
    Events.push_back("ns " + prefix + "=" + uri);
  }
  void StartElement(const std::string& uri, const std::string& local, const std::string& qname,
                    const platform::SaxAttributes& atts) override {
    // The namespace stands in braces before the local name, so g:p in urn:g is recorded as "start
    // g:p {urn:g}p" and an element without one has empty braces.
    std::string event = "start " + qname + " {" + uri + "}" + local;
    for (int32_t i = 0; i < atts.Length(); ++i) event += " " + atts.QName(i) + "=" + atts.Value(i);
    Events.push_back(event);
  }
  void EndElement(const std::string&, const std::string&, const std::string& qname) override {
    Events.push_back("end " + qname);
  }
  // Each call makes its own entry, so the expected lists also require that neighbouring text, such
  // as text around an expanded entity, arrives in a single call.
  void Characters(const std::string& text) override { Events.push_back("text " + text); }
  void ProcessingInstruction(const std::string& target, const std::string& data) override {
    Events.push_back("pi " + target + " " + data);
  }
};

TEST(XmlWriter, WritesEventsAsOneLine) {
  // A row's setup sets options before the document starts, and its events run between
  // StartDocument and EndDocument. An empty setup means default options.
  struct Case {
    std::string name;
    std::function<void(T_SAXDocumentWriter&)> setup;
    std::function<void(T_SAXDocumentWriter&)> events;
    std::string expected;
  };
  const platform::SaxAttributes none;
  // Wraps whatever inner writes in a start and end tag, so nested calls in a row mirror the
  // nesting of the document.
  const auto element = [&](T_SAXDocumentWriter& w, const std::string& name,
                           const std::function<void()>& inner) {
    w.StartElement("", name, name, none);
    inner();
    w.EndElement("", name, name);
  };
  // The rows refer to the helper above by reference and so can run only within this test. The text
  // row shows that Characters writes its input as it stands: x<y comes out unescaped, which leaves
  // escaping to the caller.
  const std::vector<Case> cases = {
      {"empty element",
       {},
       [&](auto& w) { element(w, "a", [] {}); },
       std::string(kProlog) + "<a/>"},
      {"long form", [](auto& w) { w.SetEmptyShortForm(false); },
       [&](auto& w) { element(w, "a", [] {}); }, std::string(kProlog) + "<a></a>"},
      {"text",
       {},
       [&](auto& w) { element(w, "a", [&] { w.Characters("x<y"); }); },
       std::string(kProlog) + "<a>x<y</a>"},
      {"nested",
       {},
       [&](auto& w) { element(w, "a", [&] { element(w, "b", [] {}); }); },
       std::string(kProlog) + "<a><b/></a>"},
      {"attributes", [](auto& w) { w.SetIncludeProlog(false); },
       [&](auto& w) {
         // An element with attributes but no content still takes the short form.
         w.StartElement("", "a", "a", Attributes({{"id", "1"}, {"name", "n"}}));
         w.EndElement("", "a", "a");
       },
       "<a id=\"1\" name=\"n\"/>"},
      {"prefix mapping", [](auto& w) { w.SetIncludeProlog(false); },
       [&](auto& w) {
         // The mapping is announced before the element that carries it. The writer holds it until
         // the next start tag, writes it there as xmlns:gml, and does not repeat it on the inner
         // element.
         w.StartPrefixMapping("gml", "http://www.opengis.net/gml");
         element(w, "a", [&] { element(w, "gml:b", [] {}); });
       },
       "<a xmlns:gml=\"http://www.opengis.net/gml\"><gml:b/></a>"},
      {"standalone", [](auto& w) { w.SetStandalone(true); },
       [&](auto& w) { element(w, "a", [] {}); },
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><a/>"},
      {"indent drops ignorable whitespace", [](auto& w) { w.SetIndent(true); },
       [&](auto& w) {
         element(w, "a", [&] {
           // Dropped because indenting is on; the row without indent expects the same call to keep
           // its two spaces. Real text is written either way.
           w.IgnorableWhitespace("  ");
           w.Characters("\xC3\xA9");
         });
       },
       std::string(kProlog) + "<a>\xC3\xA9</a>"},
      {"whitespace kept without indent",
       {},
       [&](auto& w) { element(w, "a", [&] { w.IgnorableWhitespace("  "); }); },
       std::string(kProlog) + "<a>  </a>"},
      {"comment, instruction, CDATA", [](auto& w) { w.SetIncludeProlog(false); },
       [&](auto& w) {
         element(w, "a", [&] {
           w.Comment("c");
           w.ProcessingInstruction("t", "d");
           // Between StartCData and EndCData the text goes inside the section, where <x> needs no
           // escaping.
           w.StartCData();
           w.Characters("<x>");
           w.EndCData();
         });
       },
       "<a><!--c--><?t d?><![CDATA[<x>]]></a>"},
      {"entity content suppressed", [](auto& w) { w.SetIncludeProlog(false); },
       [&](auto& w) {
         element(w, "a", [&] {
           // The reference &e; stands for the content, so text sent before the matching EndEntity
           // is left out; otherwise it would appear twice to a reader.
           w.StartEntity("e");
           w.Characters("hidden");
           w.EndEntity("e");
         });
       },
       "<a>&e;</a>"},
      {"declarations", [](auto& w) { w.SetIncludeProlog(false); },
       [&](auto& w) {
         // With an empty public identifier the declaration uses SYSTEM. The bracket around the
         // inner declarations is opened and closed by the writer, and the entity value is passed
         // with its quotes already in place.
         w.StartDTD("a", "", "a.dtd");
         w.ElementDecl("a", "(#PCDATA)");
         w.InternalEntityDecl("e", "\"v\"");
         w.EndDTD();
         element(w, "a", [] {});
       },
       "<!DOCTYPE a SYSTEM \"a.dtd\"[<!ELEMENT a (#PCDATA)><!ENTITY e \"v\">]><a/>"},
  };
  for (const Case& c : cases) {
    TGIS_MemoryStream stream;
    T_SAXDocumentWriter writer;
    writer.SetStream(&stream);
    // Calling an empty std::function would throw, so rows without a setup are skipped here.
    if (c.setup) c.setup(writer);
    writer.StartDocument();
    c.events(writer);
    writer.EndDocument();
    EXPECT_EQ(Text(stream), c.expected) << c.name;
  }
}

// One writer produces two documents in turn on the same stream. The first, <first/>, is longer
// than <b/>, so any bytes left over from it would show in the comparison.
TEST(XmlWriter, StartDocumentEmptiesTheStreamAndFilenameWritesAFile) {
  TGIS_MemoryStream stream;
  T_SAXDocumentWriter writer;
  writer.SetStream(&stream);
  writer.SetIncludeProlog(false);
  for (const char* root : {"first", "b"}) {
    writer.StartDocument();
    writer.StartElement("", root, root, {});
    writer.EndElement("", root, root);
    writer.EndDocument();
  }
  EXPECT_EQ(Text(stream), "<b/>");

  ScratchFolder folder;
  // Choosing a file name makes the writer let go of the stream set earlier, as the null check
  // shows. The option to leave out the prolog stays in force.
  writer.SetFilename(folder.File("out.xml"));
  EXPECT_EQ(writer.Stream(), nullptr);
  writer.StartDocument();
  writer.StartElement("", "a", "a", {});
  writer.EndElement("", "a", "a");
  writer.EndDocument();
  // The writer still exists at this point, so EndDocument itself must have brought the whole
  // document to the file.
  EXPECT_EQ(ScratchFolder::Read(folder.File("out.xml")), "<a/>");
}

// Whatever stream the caller gives, the new document replaces all of the old one.
TEST(XmlWriter, StartDocumentCutsEveryKindOfCallersStream) {
  ScratchFolder folder;
  // The old content is 10011 bytes and the new document only 4, so a writer that overwrote without
  // cutting would leave most of the old text behind.
  const std::string old = "<old>" + std::string(10000, 'x') + "</old>";
  const std::string path = folder.File("doc.xml");
  // The writer lives only for this call while the stream belongs to the caller, who goes on using
  // it afterwards.
  auto writeShortDocument = [](TGIS_BaseStream& _stream) {
    T_SAXDocumentWriter writer;
    writer.SetStream(&_stream);
    writer.SetIncludeProlog(false);
    writer.StartDocument();
    writer.StartElement("", "b", "b", {});
    writer.EndElement("", "b", "b");
    writer.EndDocument();
  };
  // Each case fills a stream with the old content, writes the short document through it and
  // returns what the underlying memory or file then holds.
  const std::vector<std::function<std::string()>> cases = {
      [&] {
        TGIS_MemoryStream memory(std::vector<uint8_t>(old.begin(), old.end()));
        writeShortDocument(memory);
        return Text(memory);
      },
      [&] {
        folder.Write("doc.xml", old);
        // Opened for appending, where new text might be expected to land after the old. The file
        // is read back while this stream is still open, so nothing may wait for it to close.
        TGIS_FileStream file(path, GisStreamModeWord(gisStreamAppend));
        writeShortDocument(file);
        return ScratchFolder::Read(path);
      },
      [&] {
        folder.Write("doc.xml", old);
        {
          // The inner block ends the life of this stream before the file is read back. Its size is
          // checked inside, after the flush, and must be the 4 bytes of <b/>.
          TGIS_BufferedFileStream buffered(path, gisStreamAppend);
          buffered.Seek(20, TGIS_SeekOrigin::Beginning);  // a caller that read some of it
          writeShortDocument(buffered);
          buffered.Flush();
          EXPECT_EQ(buffered.Size(), 4);
        }
        return ScratchFolder::Read(path);
      },
      [&] {
        TGIS_MemoryStream memory(std::vector<uint8_t>(old.begin(), old.end()));
        TGIS_BufferedStream buffered(&memory);
        writeShortDocument(buffered);
        // The result is read from the memory stream underneath, so bytes still held in the buffer
        // have to be passed on first.
        buffered.Flush();
        return Text(memory);
      },
  };
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i](), "<b/>") << i;
}

// A stream of bytes that cannot be cut.
class UncutStream : public TGIS_BaseStream {
 public:
  int32_t Read(void*, int32_t) override { return 0; }
  // Claims that everything was written, so the refusal tested below cannot come from a short
  // write.
  int32_t Write(const void*, int32_t _count) override { return _count; }
  // A seek from the end behaves as if 100 bytes were present, so the stream seems to hold old
  // content. Any other origin is treated as the beginning.
  int64_t Seek(int64_t _offset, TGIS_SeekOrigin _origin) override {
    return _origin == TGIS_SeekOrigin::End ? 100 + _offset : _offset;
  }
};

TEST(XmlWriter, AStreamThatCannotBeCutIsRefused) {
  UncutStream stream;
  T_SAXDocumentWriter writer;
  writer.SetStream(&stream);
  // Carrying on would leave old bytes after the new document, so the start itself has to raise.
  EXPECT_THROW(writer.StartDocument(), EGIS_Exception);
}

// Accepts only the first few bytes written to it.
class ShortStream : public TGIS_MemoryStream {
 public:
  int32_t Write(const void* buffer, int32_t count) override {
    // Room shrinks as the stream fills and is held at zero once ten bytes are in, so a negative
    // count is never passed on. The count returned is then smaller than the one asked for, which
    // is how a stream reports a short write.
    const int32_t room = std::max<int32_t>(0, 10 - static_cast<int32_t>(Size()));
    return TGIS_MemoryStream::Write(buffer, std::min(count, room));
  }
};

TEST(XmlWriter, ShortWriteRaises) {
  ShortStream stream;
  T_SAXDocumentWriter writer;
  writer.SetStream(&stream);
  try {
    // The prolog is on by default and longer than ten bytes, so the very first output already
    // falls short.
    writer.StartDocument();
    FAIL() << "the short write went unnoticed";
  } catch (const EGIS_Exception& e) {
    // The message opens with its error number and a space, and only that part is compared, so the
    // rest of the wording may change.
    EXPECT_EQ(std::string(e.what()).substr(0, 5), "0032 ");
  }
}

// Sends one document through both halves: the writer's text is parsed again and must give the
// events that were written, with escaped characters back in plain form.
TEST(XmlReader, ReadsBackWhatTheWriterWrote) {
  TGIS_MemoryStream stream;
  auto recorder = std::make_shared<RecordingHandler>();
  TGIS_XML xml(recorder);
  T_SAXContentWriter& writer = xml.Writer();
  // The stream is set on the document writer behind the content writer, and this must happen
  // before StartDocument.
  writer.DocumentWriter()->SetStream(&stream);
  writer.StartDocument();
  writer.StartPrefixMapping("g", "urn:g");
  // Values are escaped by the caller, as the writer does not do it. The reader undoes it, so the
  // recorded event shows a"&b again.
  writer.StartElement("", "root", "root", Attributes({{"id", T_SaxHandler::EscapeText("a\"&b")}}));
  writer.StartElement("urn:g", "p", "g:p", {});
  writer.Characters(T_SaxHandler::EscapeText("1 < 2 \xE2\x82\xAC"));
  writer.EndElement("urn:g", "p", "g:p");
  writer.ProcessingInstruction("go", "now");
  writer.EndElement("", "root", "root");
  writer.EndDocument();

  xml.SAX().Parse(Text(stream));
  EXPECT_EQ(recorder->Events, (std::vector<std::string>{
                                  "ns g=urn:g",
                                  "start root {}root id=a\"&b",
                                  "start g:p {urn:g}p",
                                  "text 1 < 2 \xE2\x82\xAC",
                                  "end g:p",
                                  "pi go now",
                                  "end root",
                              }));
}

TEST(XmlReader, NeverLoadsExternalEntitiesOrDtds) {
  ScratchFolder folder;
  // A real, readable file, so if the outside entity were loaded its content would turn up in the
  // recorded text.
  const std::string secret = folder.Write("secret.txt", "SECRET");
  const std::string document =
      "<!DOCTYPE r SYSTEM \"http://127.0.0.1:9/r.dtd\" [\n"
      "<!ENTITY inside \"in\">\n"
      "<!ENTITY outside SYSTEM \"file://" +
      secret +
      "\">\n"
      "]>\n<r>a&inside;&outside;b</r>";
  const std::string path = folder.Write("doc.xml", document);
  // Text and file input are both tried, as a document read from disk could offer other ways to
  // resolve outside references.
  for (bool fromFile : {false, true}) {
    auto recorder = std::make_shared<RecordingHandler>();
    TGIS_XML xml(recorder);
    if (fromFile)
      xml.SAX().ParseFile(path);
    else
      xml.SAX().Parse(document);
    // The inner entity is expanded to "in" while the outside one adds nothing, so a, in and b join
    // to "ainb". The parse still succeeds: outside references are passed over without an error.
    EXPECT_EQ(recorder->Events, (std::vector<std::string>{"start r {}r", "text ainb", "end r"}));
  }
}

// Ten levels of ten references each: 10^10 characters if expanded.
std::string EntityBomb() {
  std::string document = "<!DOCTYPE b [<!ENTITY a0 \"xxxxxxxxxx\">";
  // Each level refers only to the one below it, so the document itself stays small and only its
  // expansion grows tenfold per level.
  for (int level = 1; level < 10; ++level) {
    std::string value;
    for (int k = 0; k < 10; ++k) value += "&a" + std::to_string(level - 1) + ";";
    document += "<!ENTITY a" + std::to_string(level) + " \"" + value + "\">";
  }
  return document + "]><b>&a9;</b>";
}

TEST(XmlReader, ReadsSingleByteCodePages) {
  struct Case {
    std::string encoding;
    std::string bytes;
    std::string text;
  };
  // Each row pairs bytes in the named code page with the UTF-8 text the handler must receive; byte
  // 80 in windows-1252, for example, is the euro sign. The names are written in mixed letter case
  // as well.
  const std::vector<Case> cases = {
      {"windows-1252", "\x80 \xE9", "\xE2\x82\xAC \xC3\xA9"},
      {"Windows-1250", "\x8A", "\xC5\xA0"},
      {"ISO-8859-2", "\xA3", "\xC5\x81"},
      {"koi8-r", "\xC1", "\xD0\xB0"},
  };
  for (const Case& c : cases) {
    auto recorder = std::make_shared<RecordingHandler>();
    TGIS_XML xml(recorder);
    xml.SAX().Parse("<?xml version=\"1.0\" encoding=\"" + c.encoding + "\"?><a>" + c.bytes +
                    "</a>");
    EXPECT_EQ(recorder->Events,
              (std::vector<std::string>{"start a {}a", "text " + c.text, "end a"}))
        << c.encoding;
  }
  // A multi-byte or unknown code page is refused, not misread.
  for (const char* encoding : {"shift_jis", "x-unknown"}) {
    // A reader can be made without a handler; this parse is expected to fail, so no events need
    // recording.
    TGIS_XML xml(nullptr);
    EXPECT_THROW(
        xml.SAX().Parse(std::string("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?><a/>"),
        platform::SaxParseError)
        << encoding;
  }
}

TEST(XmlReader, RefusesEntityExpansionBombsAndDeepNesting) {
  std::string nested;
  // The loop runs once more than kMaxDepth, which nests the elements one level beyond the limit.
  for (int i = 0; i <= platform::SaxReader::kMaxDepth; ++i) nested = "<e>" + nested + "</e>";
  for (const std::string& document : {EntityBomb(), nested}) {
    TGIS_XML xml(std::make_shared<T_SaxHandler>());
    EXPECT_THROW(xml.SAX().Parse(document), platform::SaxParseError);
    EXPECT_FALSE(TGIS_XML::ErrorMessage().empty());
  }
}

TEST(XmlReader, KeepsTheLastErrorForTheProcess) {
  {
    // The reader goes out of scope before the error is looked at, so message and line must outlive
    // it.
    TGIS_XML xml(nullptr);
    const std::string document = "<a>\n\n\n<b></a>";
    EXPECT_THROW(xml.SAX().Parse(document), platform::SaxParseError);
  }
  EXPECT_EQ(TGIS_XML::ErrorLine(), 4);
  const std::string message = TGIS_XML::ErrorMessage();
  EXPECT_FALSE(message.empty());
  // A new reader still reports the old error until a new one happens.
  TGIS_XML next(nullptr);
  // A parse that succeeds does not clear the stored message, so a message that is not empty says
  // nothing about the latest parse.
  next.SAX().Parse("<ok/>");
  EXPECT_EQ(TGIS_XML::ErrorMessage(), message);
}

TEST(XmlReader, ErrorHandlerDropsTheLineEndOfAMessage) {
  // A locator with a fixed position, so the handler can be called directly and the stored line
  // checked without parsing anything.
  class AtLine12 : public platform::SaxLocator {
   public:
    int32_t LineNumber() const override { return 12; }
    int32_t ColumnNumber() const override { return 1; }
  };
  T_SaxErrorHandler handler;
  handler.Error(AtLine12(), "unexpected end\r\n", 0);
  EXPECT_EQ(TGIS_XML::ErrorMessage(), "unexpected end");
  EXPECT_EQ(TGIS_XML::ErrorLine(), 12);
  // A message that is nothing but a line end becomes empty, and it still replaces the one stored
  // before.
  handler.FatalError(AtLine12(), "\r\n", 0);
  EXPECT_EQ(TGIS_XML::ErrorMessage(), "");
}

TEST(XmlReader, HandlerFailureEndsTheParse) {
  class Failing : public T_SaxHandler {
   public:
    int Elements = 0;
    void StartElement(const std::string&, const std::string&, const std::string&,
                      const platform::SaxAttributes&) override {
      // Lets the root pass and throws at the second element, b.
      if (++Elements == 2) throw std::runtime_error("bad symbol");
    }
  };
  auto handler = std::make_shared<Failing>();
  TGIS_XML xml(handler);
  try {
    xml.SAX().Parse("<a><b/><c/></a>");
    FAIL();
  } catch (const platform::SaxParseError& e) {
    // The handler's exception does not come out as it was thrown: the reader raises its own parse
    // error, which carries the original text.
    EXPECT_NE(std::string(e.what()).find("bad symbol"), std::string::npos);
  }
  // A count of 2 shows that c was not reported once the handler had failed.
  EXPECT_EQ(handler->Elements, 2);
}

TEST(XmlReader, TextHelpers) {
  // The carriage return vanishes while the line feed and the tab each become a space, which gives
  // two spaces between a and b. The next line shows other control characters being dropped too.
  EXPECT_EQ(T_SaxHandler::RemoveWhitesFast("a\r\n\tb"), "a  b");
  EXPECT_EQ(T_SaxHandler::RemoveWhitesFast("\r\x01\x1f"), "");
  // All five characters with a predefined XML entity are replaced, quotes included, so the result
  // fits both text and attribute values. UTF-8 bytes pass through unchanged.
  EXPECT_EQ(T_SaxHandler::EscapeText("a<b & 'c'"), "a&lt;b &amp; &apos;c&apos;");
  EXPECT_EQ(T_SaxHandler::EscapeText("x>\"y\""), "x&gt;&quot;y&quot;");
  EXPECT_EQ(T_SaxHandler::EscapeText("plain \xC3\xA9"), "plain \xC3\xA9");
}

}  // namespace
