#include "platform/path_text.h"

namespace tornquil {

std::size_t FindLastOf(std::string_view text, std::string_view bytes, const LeadBytes& lead) {
  if (lead.none()) return text.find_last_of(bytes);
  // A byte can only be told a second byte from the start of the text on.
  std::size_t found = std::string_view::npos;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t next = NextCharacter(text, at, lead);
    if (next == at + 1 && bytes.find(text[at]) != std::string_view::npos) found = at;
    at = next;
  }
  return found;
}

bool EndsInOneOf(std::string_view text, std::string_view bytes, const LeadBytes& lead) {
  return !text.empty() && FindLastOf(text, bytes, lead) == text.size() - 1;
}

}  // namespace tornquil
