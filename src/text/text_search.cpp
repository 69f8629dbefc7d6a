#include "text/text_search.h"

#include <algorithm>

namespace tornquil {

std::string_view TextBefore(std::string_view text, char c) {
  std::size_t at = text.find(c);
  return at == std::string_view::npos ? std::string_view() : text.substr(0, at);
}

std::string_view TextAfter(std::string_view text, char c) {
  std::size_t at = text.find(c);
  return at == std::string_view::npos ? text : text.substr(at + 1);
}

std::size_t CountChar(std::string_view text, char c) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
}

bool IsPrintableLine(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    unsigned char byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte <= 0x7E;
  });
}

}  // namespace tornquil
