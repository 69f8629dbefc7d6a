// File-name wildcard matching as directory searches do it: '?' is one
// character, '*' any run of characters, ASCII letters match in either case.
// A two-byte character of the code page (see path_text.h) is one character,
// and its second byte is never a letter.
#pragma once

#include <string_view>

#include "platform/path_text.h"

namespace tornquil {

bool MatchesWildcard(std::string_view name, std::string_view pattern, const LeadBytes& lead);

}  // namespace tornquil
