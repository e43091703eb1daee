/*
 * Expands the tokens in one pass, with a state machine that copies plain characters to the result
 * and gathers a name in the buffer until "#>" closes it. Replacement then supplies the text, which
 * is appended without being scanned again, so a token inside a value stays as written.
 */
#include "foundation/template_expander.h"

#include "foundation/name_value_lines.h"

namespace {

enum class State { Text, AfterLt, InName, AfterHash };

std::string Replacement(const std::string& name, const std::vector<std::string>* values,
                        const std::function<std::string(const std::string&)>& producer,
                        bool keepUnknown) {
  // A given list takes precedence: the producer is not asked even for names the list lacks.
  if (values) {
    if (foundation::IndexOfName(*values, name) >= 0) return foundation::ValueOfName(*values, name);
    return keepUnknown ? "<#" + name + "#>" : name;
  }
  return producer ? producer(name) : std::string();
}

}  // namespace

std::string GisExpandTemplate(std::string_view text, const std::vector<std::string>* values,
                              const std::function<std::string(const std::string&)>& producer,
                              bool keepUnknown) {
  std::string result;
  std::string buffer;
  State state = State::Text;
  for (char c : text) {
    switch (state) {
      case State::Text:
        if (c == '<') {
          buffer.assign(1, '<');
          state = State::AfterLt;
        } else {
          result += c;
        }
        break;
      case State::AfterLt:
        if (c == '#') {
          buffer.clear();
          state = State::InName;
        } else {
          result += buffer;
          result += c;
          state = State::Text;
        }
        break;
      case State::InName:
        buffer += c;
        if (c == '#') state = State::AfterHash;
        break;
      case State::AfterHash:
        if (c == '#') {
          buffer += c;
        } else if (c == '>') {
          // The "#" before ">" was buffered in case it belonged to the name, so it comes off here:
          // "<#A##>" buffers "A##" and looks up "A#".
          buffer.pop_back();
          result += Replacement(buffer, values, producer, keepUnknown);
          state = State::Text;
        } else {
          buffer += c;
          state = State::InName;
        }
        break;
    }
  }
  return result;
}
