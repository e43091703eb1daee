// The XML reader on arbitrary bytes: it must end every parse with events or a parse error.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/xml_reader.h"

namespace {

// Touches everything a reader of symbols would read.
class TouchingHandler : public T_SaxHandler {
 public:
  void StartElement(const std::string& uri, const std::string& local, const std::string& qname,
                    const platform::SaxAttributes& atts) override {
    FSize += uri.size() + local.size() + qname.size();
    for (int32_t i = 0; i < atts.Length(); ++i)
      FSize +=
          atts.QName(i).size() + atts.Value(i).size() + atts.ValueFromQName(atts.QName(i)).size();
  }
  void Characters(const std::string& text) override { FSize += RemoveWhitesFast(text).size(); }
  void SkippedEntity(const std::string& name) override { FSize += name.size(); }

 private:
  size_t FSize = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TGIS_XML xml(std::make_shared<TouchingHandler>());
  try {
    xml.SAX().Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const platform::SaxParseError&) {
  }
  return 0;
}
