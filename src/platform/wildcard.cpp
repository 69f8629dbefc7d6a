#include "platform/wildcard.h"

#include "base/ascii.h"

namespace tornquil {
namespace {

// Whether the pattern character `wanted` takes the name character `found`.
bool Matches(std::string_view found, std::string_view wanted) {
  if (found.size() == 1 && wanted.size() == 1) {
    return wanted[0] == '?' || ToLowerAscii(wanted[0]) == ToLowerAscii(found[0]);
  }
  return wanted == "?" || wanted == found;
}

}  // namespace

bool MatchesWildcard(std::string_view name, std::string_view pattern, const LeadBytes& lead) {
  // Greedy matching with one backtrack point: the position after the last '*'
  // and the name position it is currently allowed to swallow up to. Both
  // texts are walked a whole character at a time.
  std::size_t n = 0, p = 0;
  std::size_t star = std::string_view::npos, star_n = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = ++p;
      star_n = n;
      continue;
    }
    const std::size_t n_next = NextCharacter(name, n, lead);
    if (p < pattern.size()) {
      const std::size_t p_next = NextCharacter(pattern, p, lead);
      if (Matches(name.substr(n, n_next - n), pattern.substr(p, p_next - p))) {
        p = p_next;
        n = n_next;
        continue;
      }
    }
    if (star == std::string_view::npos) return false;
    p = star;
    n = star_n = NextCharacter(name, star_n, lead);
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace tornquil
