/*
 * Builds the fallback extra-sensor header columns once, on the first call, and hands out the same
 * string from then on. Their order gives each column its meaning: 32 channel names, 8 WN35, 9
 * lightning and WH45, 16 soil, 4 leak, 4 Pm2.5 and 8 WN34 make 81.
 */
#include <string>

#include "merge/merge_pass.h"

namespace tornquil {
namespace {

std::string BuildTail() {
  // The literal is split because C is a hex digit and would be read as part of the \xF8 escape.
  const std::string degree_celsius =
      "(\xF8"
      "C)";  // code page 437/850 degree sign
  std::string tail;
  auto name = [&tail](const std::string& text) {
    // The comma comes first so that the tail can follow the main header directly.
    tail += ',';
    tail += text;
  };
  for (int n = 1; n <= 8; ++n) {
    std::string channel = "CH" + std::to_string(n);
    name(channel + " Temperature" + degree_celsius);
    name(channel + " Taupunkt" + degree_celsius);
    name(channel + " W\xE4rmeindex" + degree_celsius);  // E4: code page 1252 a umlaut
    name(channel + " Luftfeuchtigkeit(%)");
  }
  for (int n = 1; n <= 8; ++n) name("WN35CH" + std::to_string(n) + "hum(%)");
  name("Blitzanzahl");
  name("Blitzentfernung");
  name("WH45 Temperatur" + degree_celsius);
  name("WH45 Luftfeuchtigkeit(%)");
  name("WH45 CO2(ppm)");
  name("WH45 Pm2.5(ug/m3)");
  name("WH45 Pm10(ug/m3)");
  name("WH45 Pm1(ug/m3)");
  name("WH45 Pm4(ug/m3)");
  for (int n = 1; n <= 16; ++n) name("BodenfeuchteKA" + std::to_string(n) + "(%)");
  for (int n = 1; n <= 4; ++n) name("Leckage KA" + std::to_string(n));
  for (int n = 1; n <= 4; ++n) name("Pm2.5KA" + std::to_string(n) + "(ug/m3)");
  for (int n = 1; n <= 8; ++n) name("WN34KA" + std::to_string(n) + degree_celsius);
  return tail;
}

}  // namespace

const std::string& BuiltinHeaderTail() {
  static const std::string tail = BuildTail();
  return tail;
}

}  // namespace tornquil
