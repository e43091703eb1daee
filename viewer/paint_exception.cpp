#include "viewer/paint_exception.h"

#include "foundation/resource_text.h"

namespace {

// The message with both texts in place. The texts come from elsewhere: their percent signs are
// doubled so that the exception's own formatting gives them back unchanged.
std::string PaintMessage(const std::string& _layer, const std::string& _message) {
  const auto escaped = [](const std::string& _text) {
    std::string out;
    for (char c : _text) {
      out += c;
      if (c == '%') out += '%';
    }
    return out;
  };
  const std::string texts[] = {escaped(_layer), escaped(_message)};
  const std::string format = GisResourceText(GIS_RS_ERR_PAINT_EXCEPTION);
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && next < 2) {
      out += texts[next++];
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

}  // namespace

EGIS_PaintException::EGIS_PaintException(const std::string& _layer, const std::exception& _error)
    : EGIS_Exception(PaintMessage(_layer, _error.what()), "", 0),
      FLayer(_layer),
      FExceptionMessage(_error.what()) {}
