#define PCRE2_CODE_UNIT_WIDTH 8
#include "vector/field_value_regex.h"

#include <pcre2.h>

namespace vector {

namespace {

// Enough for any sensible field pattern, and small enough that a runaway backtracking pattern
// gives up within milliseconds.
constexpr uint32_t kMatchLimit = 200000;
constexpr uint32_t kDepthLimit = 2000;
constexpr PCRE2_SIZE kHeapLimitKiB = 4096;

}  // namespace

struct FieldValueRegex::Code {
  pcre2_code* code = nullptr;
  ~Code() { pcre2_code_free(code); }
};

struct FieldValueRegex::Context {
  pcre2_match_context* match = nullptr;
  ~Context() { pcre2_match_context_free(match); }
};

FieldValueRegex::FieldValueRegex(const std::string& _pattern) {
  const std::string anchored = "^" + _pattern + "$";
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(anchored.data()), anchored.size(),
                                   PCRE2_UTF, &error, &offset, nullptr);
  if (!code) return;
  FCode = std::make_unique<Code>();
  FCode->code = code;
  FContext = std::make_unique<Context>();
  FContext->match = pcre2_match_context_create(nullptr);
  if (!FContext->match) {
    FCode.reset();
    return;
  }
  pcre2_set_match_limit(FContext->match, kMatchLimit);
  pcre2_set_depth_limit(FContext->match, kDepthLimit);
  pcre2_set_heap_limit(FContext->match, kHeapLimitKiB);
}

FieldValueRegex::~FieldValueRegex() = default;

bool FieldValueRegex::Matches(const std::string& _text) const {
  if (!FCode) return false;
  pcre2_match_data* data = pcre2_match_data_create_from_pattern(FCode->code, nullptr);
  if (!data) return false;
  // A negative result is no match, a limit reached or invalid UTF-8 alike: the value fails.
  const int result = pcre2_match(FCode->code, reinterpret_cast<PCRE2_SPTR>(_text.data()),
                                 _text.size(), 0, PCRE2_NOTEMPTY, data, FContext->match);
  pcre2_match_data_free(data);
  return result > 0;
}

}  // namespace vector
