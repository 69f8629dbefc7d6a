// File-name wildcard matching as directory searches do it: '?' is one
// character, '*' any run of characters, ASCII letters match in either case.
#pragma once

#include <string_view>

namespace tornquil {

bool MatchesWildcard(std::string_view name, std::string_view pattern);

}  // namespace tornquil
