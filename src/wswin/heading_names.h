// The column headings that stand for each of the 35 WSWin values, in the
// spellings and languages station exports and Tornquil's own rebuilt and
// built-in headers use, and how a heading is matched against them.
#pragma once

#include <string_view>

namespace tornquil {

// WSWin value positions (1-based, in the order of the WSWin code line) that
// the choice of columns needs by name.
inline constexpr int kOutdoorTemperaturePosition = 4;
inline constexpr int kFirstLeafWetnessPosition = 28;
inline constexpr int kLastLeafWetnessPosition = 31;

// The WSWin value position (1 to 35) that `heading` is a known name of, or
// 0. A heading is a name when the two, the heading without its last
// parenthesised unit, agree in their ASCII letters and digits: letter case is
// ignored, blanks and ASCII punctuation are dropped, and every other byte must
// be the same. So "Rel. Luftdruck(hpa)" names the relative pressure, while
// "Wind Direction(deg)" names the wind direction and not the wind.
int WswinPositionNamedBy(std::string_view heading);

}  // namespace tornquil
