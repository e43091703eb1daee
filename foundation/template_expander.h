#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Replaces every "<#NAME#>" token of the text. With `values` (a name=value list) a token takes the
// value of the first line of that name (compared without regard to case); an absent name gives the
// token as written when `keepUnknown`, else the bare name. Without `values` the producer supplies
// the text of each name (nothing without a producer). A "#" inside a name belongs to it unless ">"
// follows; a token still open at the end of the text is dropped with its opening characters.
std::string GisExpandTemplate(std::string_view text, const std::vector<std::string>* values,
                              const std::function<std::string(const std::string&)>& producer,
                              bool keepUnknown);
