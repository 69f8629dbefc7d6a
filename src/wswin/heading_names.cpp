#include "wswin/heading_names.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "base/ascii.h"
#include "text/field_split.h"

namespace tornquil {
namespace {

// One spelling of a name. For a family of channels the channel number (one
// digit) stands between the two parts: "CH" 3 " Temperature"; a single value
// has only the first part.
struct Spelling {
  std::string_view before_channel;
  std::string_view after_channel;
};

struct KnownNames {
  int position;  // 1-based; for a channel family that of channel 1
  int channels;  // 0 for a single value, else channels 1 to `channels`...
  int step;      // ...`step` positions apart
  std::array<Spelling, 4> spellings;
};

// Spellings seen in real headers or in Tornquil's own, and for a channel
// family the English spellings that follow the pattern of the channels beside
// it in the same header (a name that never matches costs nothing; a missing
// one drops its values from WSWin):
// - main headers of English consoles ("Indoor Temperature(℃)", ... "Solar
//   Rad.(w/m2)", "UVI"), German consoles ("Temperatur Innen(℃)", ... "Böe(m/s)",
//   "Sonneneinstrahlung(w/m2)") and gateways ("Solar Rad(W/m2)", "UV-Index");
// - all-sensors headers of German consoles, and the built-in names:
//   "CH1 Temperature(℃)", "CH1 Luftfeuchtigkeit(%)", "WN35CH1hum(%)",
//   "BodenfeuchteKA1(%)", "WN34KA1(℃)"; of gateways: "CH1 Temperature(°C)";
// - Sensor files of older exports: "SoilMoistureCH1(%)", "WH34CH1(℃)"
//   (English), "BodenfeuchteKA1(%)", "WH34KA1(℃)" (German);
// - the rebuilt all-sensors header: "CH1 temperature" and "CH1 Humidity" for a
//   missing channel file, "CH1 WN35 (%)", and "WN34CH1(?)" when the Sensor
//   file is built from the soil channels;
// - leaf wetness in English all-sensors headers, not yet seen in a real one:
//   "WN35 CH1" (beside "CH1 Temperature" and "SoilMoisture CH1") and "Leaf
//   Wetness CH1".
// Channels 7 and 8, and soil, leaf wetness and WN34 channels above 4, feed no
// WSWin value.
constexpr KnownNames kKnownNames[] = {
    {1, 0, 0, {{{"Indoor Temperature", ""}, {"Temperatur Innen", ""}}}},
    {2, 0, 0, {{{"Indoor Humidity", ""}, {"Luftfeuchtigkeit Innen", ""}}}},
    {3, 0, 0, {{{"REL Pressure", ""}, {"Rel. Luftdruck", ""}}}},
    {4, 0, 0, {{{"Outdoor Temperature", ""}, {"Temperatur Aussen", ""}}}},
    {5, 0, 0, {{{"Outdoor Humidity", ""}, {"Luftfeuchtigkeit Aussen", ""}}}},
    {6, 0, 0, {{{"Wind", ""}}}},
    {7, 0, 0, {{{"Wind Direction", ""}, {"Windrichtung", ""}}}},
    {8, 0, 0, {{{"Gust", ""}, {"B\303\266e", ""}}}},  // "Böe" in UTF-8
    {9, 0, 0, {{{"Daily Rain", ""}, {"Regen/Tag", ""}}}},
    {10, 0, 0, {{{"Solar Rad.", ""}, {"Sonneneinstrahlung", ""}}}},  // "Solar Rad" matches too
    {11, 0, 0, {{{"UVI", ""}, {"UV-Index", ""}}}},
    {12, 6, 2, {{{"CH", " Temperature"}}}},
    {13, 6, 2, {{{"CH", " Humidity"}, {"CH", " Luftfeuchtigkeit"}}}},
    {24, 4, 1, {{{"SoilMoistureCH", ""}, {"BodenfeuchteKA", ""}}}},
    {28, 4, 1, {{{"WN35CH", "hum"}, {"CH", " WN35"}, {"WN35 CH", ""}, {"Leaf Wetness CH", ""}}}},
    {32, 4, 1, {{{"WN34KA", ""}, {"WN34CH", ""}, {"WH34CH", ""}, {"WH34KA", ""}}}},
};

// A name folded for comparison: what of a text takes part in one, ASCII
// letters in lower case, digits and every byte outside ASCII; blanks and
// ASCII punctuation do not. A header field holds at most kMaxFieldLength
// bytes; a longer text is cut there, which no known name is near to.
class FoldedName {
 public:
  explicit FoldedName(std::string_view text) { Append(text); }
  // The folded form of `heading` without the parenthesised unit that comes last
  // in it.
  static FoldedName OfHeading(std::string_view heading) {
    FoldedName folded;
    const std::size_t open = heading.rfind('(');
    const std::size_t close = open == std::string_view::npos ? open : heading.find(')', open);
    if (close == std::string_view::npos) {
      folded.Append(heading);
    } else {
      folded.Append(heading.substr(0, open));
      folded.Append(heading.substr(close + 1));
    }
    return folded;
  }

  std::string_view view() const { return std::string_view(bytes_.data(), size_); }

 private:
  FoldedName() = default;

  void Append(std::string_view text) {
    for (char c : text) {
      if (size_ == bytes_.size()) break;
      const unsigned char byte = static_cast<unsigned char>(c);
      if (IsAsciiUpper(c)) {
        bytes_[size_++] = ToLowerAscii(c);
      } else if (IsAsciiLower(c) || IsAsciiDigit(c) || byte >= 0x80 || byte < 0x20 ||
                 byte == 0x7F) {
        bytes_[size_++] = c;
      }
    }
  }

  std::array<char, kMaxFieldLength> bytes_;
  std::size_t size_ = 0;
};

// A known spelling in folded form, with the value positions it names.
struct KnownSpelling {
  int position;
  int channels;
  int step;
  std::string before_channel;  // Spelling::before_channel, folded
  std::string after_channel;   // Spelling::after_channel, folded
};

// Every spelling in kKnownNames, folded, in its order (the first one a
// heading spells decides), built once at first use rather than for every
// heading compared: a header has up to 299 headings.
const std::vector<KnownSpelling>& KnownSpellings() {
  static const std::vector<KnownSpelling> spellings = [] {
    std::vector<KnownSpelling> built;
    for (const KnownNames& names : kKnownNames) {
      for (const Spelling& spelling : names.spellings) {
        if (spelling.before_channel.empty()) break;
        built.push_back({names.position, names.channels, names.step,
                         std::string(FoldedName(spelling.before_channel).view()),
                         std::string(FoldedName(spelling.after_channel).view())});
      }
    }
    return built;
  }();
  return spellings;
}

// The channel number (1 to `known.channels`) for which `folded` spells
// `known`, or 0; for a single value (`channels` 0), 1 when it spells it.
int ChannelSpelled(std::string_view folded, const KnownSpelling& known) {
  if (known.channels == 0) return folded == known.before_channel ? 1 : 0;
  const std::size_t digit_at = known.before_channel.size();
  if (folded.size() != digit_at + 1 + known.after_channel.size()) return 0;
  if (!folded.starts_with(known.before_channel) || !folded.ends_with(known.after_channel)) return 0;
  const int channel = folded[digit_at] - '0';
  return channel >= 1 && channel <= known.channels ? channel : 0;
}

}  // namespace

int WswinPositionNamedBy(std::string_view heading) {
  const FoldedName folded = FoldedName::OfHeading(heading);
  // No known name is all blanks and punctuation. Most of a header's 299
  // slots are empty, and NamedPositionsOf asks for every one.
  if (folded.view().empty()) return 0;
  for (const KnownSpelling& known : KnownSpellings()) {
    if (int channel = ChannelSpelled(folded.view(), known)) {
      return known.position + (channel - 1) * known.step;
    }
  }
  return 0;
}

}  // namespace tornquil
