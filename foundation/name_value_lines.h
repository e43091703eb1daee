#pragma once

#include <string>
#include <string_view>
#include <vector>

// A name=value text list is a list of lines "name=value"; the name is the text before the first
// "=", and lines without "=" have no name. Names are compared without regard to case.
namespace foundation {

// Index of the first line whose name equals `name`, or -1.
int IndexOfName(const std::vector<std::string>& lines, std::string_view name);
// The value of the first line named `name`; empty when there is none.
std::string ValueOfName(const std::vector<std::string>& lines, std::string_view name);
// Replaces the value of the first line named `name`, or appends "name=value"; an empty value
// removes that line instead.
void SetValueOfName(std::vector<std::string>& lines, std::string_view name, std::string_view value);

}  // namespace foundation
