/*
 * Takes an address apart at its first "?", splits the query into name=value lines and looks
 * parameters up by name. Percent-decoding comes last and on a single value, so an encoded "&"
 * cannot be mistaken for a separator. The typed readers work on such a list as given, without
 * decoding it, and fall back to their default when the trimmed value is empty. A bounds-checked
 * byte copy stands apart from the rest.
 */
#include "foundation/url_params.h"

#include <cstring>
#include <stdexcept>

#include "foundation/exception.h"
#include "foundation/name_value_lines.h"
#include "foundation/number_text.h"
#include "foundation/resource_text.h"
#include "foundation/text_utils.h"
#include "foundation/tokenizer.h"
#include "foundation/utf8.h"

namespace {

constexpr size_t kMaxQueryLength = 16384;

int HexValue(char _c) {
  if (_c >= '0' && _c <= '9') return _c - '0';
  if (_c >= 'a' && _c <= 'f') return _c - 'a' + 10;
  if (_c >= 'A' && _c <= 'F') return _c - 'A' + 10;
  // Digits give 0 to 15, so callers test for a negative result to detect any other character.
  return -1;
}

std::string TrimmedValue(const std::vector<std::string>& _list, std::string_view _name) {
  return std::string(foundation::TrimBlanks(foundation::ValueOfName(_list, _name)));
}

[[noreturn]] void RaiseBadParam(std::string_view _name, const std::string& _value) {
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_BADPARAM), std::string(_name) + "=" + _value, 0);
}

bool InRange(size_t _size, int32_t _index, int32_t _count) {
  // The sum is formed in 64 bits so that two large values cannot overflow. The sign tests are
  // needed as well: index -1 with count 1 would wrap to 0 and pass. An index equal to the size is
  // accepted with count 0.
  return _index >= 0 && _count >= 0 &&
         static_cast<uint64_t>(_index) + static_cast<uint64_t>(_count) <= _size;
}

}  // namespace

std::string GisUrlBase(std::string_view _url) {
  const size_t q = _url.find('?');
  return std::string(q == std::string_view::npos ? _url : _url.substr(0, q + 1));
}

std::string GisUrlQuery(std::string_view _url) {
  const size_t q = _url.find('?');
  if (q == std::string_view::npos) return {};
  // The limit counts characters; a multi-byte character is never cut.
  std::string query;
  size_t characters = 0;
  foundation::ForEachCodePoint(_url.substr(q + 1), [&](char32_t cp) {
    // Past the limit the walk goes on but appends nothing. Malformed bytes reach the query as
    // U+FFFD.
    if (characters++ < kMaxQueryLength) foundation::AppendUtf8(query, cp);
  });
  return query;
}

std::vector<std::string> GisUrlParams(std::string_view _url) {
  TGIS_Tokenizer tokenizer;
  // Empty parts are dropped, so "a=1&&b=2" gives two lines. Double quotes do not protect an "&" in
  // this form of Execute.
  tokenizer.Execute(GisUrlQuery(_url), "&");
  return tokenizer.Result();
}

std::string GisUrlRemoveParam(std::string_view _url, std::string_view _name) {
  std::vector<std::string> params = GisUrlParams(_url);
  const int index = foundation::IndexOfName(params, _name);
  if (index >= 0) params.erase(params.begin() + index);
  // The base keeps its "?", so removing the only parameter of "x?a=1" leaves "x?".
  std::string result = GisUrlBase(_url);
  for (size_t i = 0; i < params.size(); ++i) result += (i ? "&" : "") + params[i];
  return result;
}

std::string GisUrlDecode(std::string_view _text) {
  std::string result;
  result.reserve(_text.size());
  for (size_t i = 0; i < _text.size(); ++i) {
    const char c = _text[i];
    if (c == '+') {
      result += ' ';
    } else if (c == '%' && i + 2 < _text.size() && HexValue(_text[i + 1]) >= 0 &&
               HexValue(_text[i + 2]) >= 0) {
      // "%41" gives 4 * 16 + 1 = 65, the letter "A". A multi-byte character is rebuilt one byte at
      // a time, and output is not decoded again: "%2541" becomes "%41".
      result += static_cast<char>(HexValue(_text[i + 1]) * 16 + HexValue(_text[i + 2]));
      i += 2;
    } else {
      result += c;
    }
  }
  return result;
}

std::string GisUrlParam(std::string_view _url, std::string_view _name) {
  return GisUrlDecode(foundation::ValueOfName(GisUrlParams(_url), _name));
}

std::string GisParamString(const std::vector<std::string>& _list, std::string_view _name,
                           const std::string& _default) {
  const std::string value = TrimmedValue(_list, _name);
  return value.empty() ? _default : value;
}

int32_t GisParamInteger(const std::vector<std::string>& _list, std::string_view _name,
                        int32_t _default) {
  const std::string value = TrimmedValue(_list, _name);
  if (value.empty()) return _default;
  const std::optional<int64_t> v = foundation::TryTextToInt64(value);
  // Parsing in 64 bits lets 2147483648 be read as a number and then refused here instead of
  // wrapping to a negative one.
  if (!v || *v < INT32_MIN || *v > INT32_MAX) RaiseBadParam(_name, value);
  return static_cast<int32_t>(*v);
}

double GisParamFloat(const std::vector<std::string>& _list, std::string_view _name,
                     double _default) {
  const std::string value = TrimmedValue(_list, _name);
  if (value.empty()) return _default;
  try {
    return GisStrToFloatTolerant(value);
  } catch (const std::exception&) {
    // Turns a conversion failure into the bad-parameter error. RaiseBadParam does not return, so
    // no value is needed after it.
    RaiseBadParam(_name, value);
  }
}

void GisCopyBytes(std::vector<uint8_t>& _destination, int32_t _destinationIndex,
                  const std::vector<uint8_t>& _source, int32_t _sourceIndex, int32_t _count) {
  // Both ranges are checked before a byte moves, so a refused copy leaves the destination
  // unchanged.
  if (!InRange(_destination.size(), _destinationIndex, _count) ||
      !InRange(_source.size(), _sourceIndex, _count))
    throw std::out_of_range("GisCopyBytes: range outside the array");
  // An empty vector may have a null data pointer, which memmove must not be given even for zero
  // bytes. memmove also allows both arguments to be the same vector with overlapping ranges.
  if (_count > 0)
    std::memmove(_destination.data() + _destinationIndex, _source.data() + _sourceIndex,
                 static_cast<size_t>(_count));
}
