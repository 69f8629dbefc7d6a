// Real-looking lines of a combined CSV (layout 123) for the micro-benchmarks:
// the combined header and one record, once with the station's metric units
// (values pass through unchanged) and once with imperial units (most values
// are converted). Taken from a run on the export generator's output.
#pragma once

#include <string_view>

namespace tornquil::bench {

// Two encodings meet in this line: the degree signs are UTF-8 (E2 84 83 for degrees Celsius, C2 B0
// for the bare degree), while the umlaut in "W\xE4rmeindex" is the single Latin-1 byte E4, so the
// line as a whole is not valid UTF-8 and must be kept byte for byte. A hex escape takes in every
// hex digit that follows it: E4 ends properly because "r" is none, but before a digit or a letter
// from a to f the literal would have to be split. The pieces join without a separator, even in the
// middle of a word.
inline constexpr std::string_view kMetricHeader =
    "Time,Indoor Temperature(\xE2\x84\x83),Indoor Humidity(%),Outdoor Temperature(\xE2\x84\x83)"
    ",Outdoor Humidity(%),Dew Point(\xE2\x84\x83),Feels Like(\xE2\x84\x83),VPD(kPa),W"
    "ind(km/h),Wind Direction(\xC2\xB0),Gust(km/h),ABS Pressure(hpa),REL Pressure(hpa"
    "),Solar Rad.(w/m2),UVI,Rain Rate(mm/hr),Event Rain(mm),Hourly Rain(mm),Daily Rai"
    "n(mm),Weekly Rain(mm),Monthly Rain(mm),Yearly Rain(mm),Pm2.5(ug/m3),Pm10(ug/m3),"
    "CO2(ppm),Indoor Dew Point(\xE2\x84\x83),Max Daily Gust(km/h),Wind Avg 10min(km/h"
    "),Wind Direction Avg 10min(\xC2\xB0),CH1 Temperature(\xE2\x84\x83),CH1 Taupunkt("
    "\xE2\x84\x83),CH1 W\xE4rmeindex(\xE2\x84\x83),CH1 Luftfeuchtigkeit(%),CH2 Temper"
    "ature(\xE2\x84\x83),CH2 Taupunkt(\xE2\x84\x83),CH2 W\xE4rmeindex(\xE2\x84\x83),C"
    "H2 Luftfeuchtigkeit(%),CH3 Temperature(\xE2\x84\x83),CH3 Taupunkt(\xE2\x84\x83),"
    "CH3 W\xE4rmeindex(\xE2\x84\x83),CH3 Luftfeuchtigkeit(%),CH4 Temperature(\xE2\x84\x83)"
    ",CH4 Taupunkt(\xE2\x84\x83),CH4 W\xE4rmeindex(\xE2\x84\x83),CH4 Luftfeuchtigkeit"
    "(%),CH5 Temperature(\xE2\x84\x83),CH5 Taupunkt(\xE2\x84\x83),CH5 W\xE4rmeindex(\xE2\x84\x83)"
    ",CH5 Luftfeuchtigkeit(%),CH6 Temperature(\xE2\x84\x83),CH6 Taupunkt(\xE2\x84\x83)"
    ",CH6 W\xE4rmeindex(\xE2\x84\x83),CH6 Luftfeuchtigkeit(%),CH7 Temperature(\xE2\x84\x83)"
    ",CH7 Taupunkt(\xE2\x84\x83),CH7 W\xE4rmeindex(\xE2\x84\x83),CH7 Luftfeuchtigkeit"
    "(%),CH8 Temperature(\xE2\x84\x83),CH8 Taupunkt(\xE2\x84\x83),CH8 W\xE4rmeindex(\xE2\x84\x83)"
    ",CH8 Luftfeuchtigkeit(%),WN35CH1hum(%),WN35CH2hum(%),WN35CH3hum(%),WN35CH4hum(%)"
    ",WN35CH5hum(%),WN35CH6hum(%),WN35CH7hum(%),WN35CH8hum(%),Blitzanzahl,Blitzentfer"
    "nung,WH45 Temperatur(\xE2\x84\x83),WH45 Luftfeuchtigkeit(%),WH45 CO2(ppm),WH45 P"
    "m2.5(ug/m3),WH45 Pm10(ug/m3),WH45 Pm1(ug/m3),WH45 Pm4(ug/m3),BodenfeuchteKA1(%),"
    "BodenfeuchteKA2(%),BodenfeuchteKA3(%),BodenfeuchteKA4(%),BodenfeuchteKA5(%),Bode"
    "nfeuchteKA6(%),BodenfeuchteKA7(%),BodenfeuchteKA8(%),BodenfeuchteKA9(%),Bodenfeu"
    "chteKA10(%),BodenfeuchteKA11(%),BodenfeuchteKA12(%),BodenfeuchteKA13(%),Bodenfeu"
    "chteKA14(%),BodenfeuchteKA15(%),BodenfeuchteKA16(%),Leckage KA1,Leckage KA2,Leck"
    "age KA3,Leckage KA4,Pm2.5KA1(ug/m3),Pm2.5KA2(ug/m3),Pm2.5KA3(ug/m3),Pm2.5KA4(ug/"
    "m3),WN34KA1(\xE2\x84\x83),WN34KA2(\xE2\x84\x83),WN34KA3(\xE2\x84\x83),WN34KA4(\xE2\x84\x83)"
    ",WN34KA5(\xE2\x84\x83),WN34KA6(\xE2\x84\x83),WN34KA7(\xE2\x84\x83),WN34KA8(\xE2\x84\x83)";

inline constexpr std::string_view kMetricRecord =
    "2024/1/1 0:00,20.6,42,0.4,91,-1.4,-2.7,0.0,13.2,59,19.8,1000.4,1012.2,0.0,0,0.0,"
    "0.0,0.0,0.0,0.0,0.0,0.0,17.1,23.2,743,9.0,19.8,1.3,37,19.3,8.3,19.3,45,0.4,0.2,0"
    ".4,99,10.5,3.7,10.5,66,8.2,2.0,8.2,69,--,--,--,--,--,--,--,--,--,--,--,--,--,--,"
    "--,--,2,2,--,--,--,--,--,--,0,--,--,21.1,41,743,10.2,13.2,7.1,11.2,34,41,--,--,-"
    "-,--,--,--,--,--,--,--,--,--,--,--,0,--,--,--,17.5,--,--,--,5.1,6.0,--,--,--,--,"
    "--,--,--,--,--,--,--,--,--,--,--,--,--,--";

// The same 110 headings in the same order as the metric header, so a field number means the same
// column in both samples. Only the units of the leading columns differ: Fahrenheit (E2 84 89),
// mph, inHg and inches. From "CH1 Temperature" on, the temperature headings still carry the
// Celsius sign, so the unit has to be taken from each column's own heading and not from one
// heading for the whole line.
inline constexpr std::string_view kImperialHeader =
    "Time,Indoor Temperature(\xE2\x84\x89),Indoor Humidity(%),Outdoor Temperature(\xE2\x84\x89)"
    ",Outdoor Humidity(%),Dew Point(\xE2\x84\x89),Feels Like(\xE2\x84\x89),VPD(kPa),W"
    "ind(mph),Wind Direction(\xC2\xB0),Gust(mph),ABS Pressure(inHg),REL Pressure(inHg"
    "),Solar Rad.(w/m2),UVI,Rain Rate(in/hr),Event Rain(in),Hourly Rain(in),Daily Rai"
    "n(in),Weekly Rain(in),Monthly Rain(in),Yearly Rain(in),Pm2.5(ug/m3),Pm10(ug/m3),"
    "CO2(ppm),Indoor Dew Point(\xE2\x84\x89),Max Daily Gust(mph),Wind Avg 10min(mph),"
    "Wind Direction Avg 10min(\xC2\xB0),CH1 Temperature(\xE2\x84\x83),CH1 Taupunkt(\xE2\x84\x83)"
    ",CH1 W\xE4rmeindex(\xE2\x84\x83),CH1 Luftfeuchtigkeit(%),CH2 Temperature(\xE2\x84\x83)"
    ",CH2 Taupunkt(\xE2\x84\x83),CH2 W\xE4rmeindex(\xE2\x84\x83),CH2 Luftfeuchtigkeit"
    "(%),CH3 Temperature(\xE2\x84\x83),CH3 Taupunkt(\xE2\x84\x83),CH3 W\xE4rmeindex(\xE2\x84\x83)"
    ",CH3 Luftfeuchtigkeit(%),CH4 Temperature(\xE2\x84\x83),CH4 Taupunkt(\xE2\x84\x83)"
    ",CH4 W\xE4rmeindex(\xE2\x84\x83),CH4 Luftfeuchtigkeit(%),CH5 Temperature(\xE2\x84\x83)"
    ",CH5 Taupunkt(\xE2\x84\x83),CH5 W\xE4rmeindex(\xE2\x84\x83),CH5 Luftfeuchtigkeit"
    "(%),CH6 Temperature(\xE2\x84\x83),CH6 Taupunkt(\xE2\x84\x83),CH6 W\xE4rmeindex(\xE2\x84\x83)"
    ",CH6 Luftfeuchtigkeit(%),CH7 Temperature(\xE2\x84\x83),CH7 Taupunkt(\xE2\x84\x83)"
    ",CH7 W\xE4rmeindex(\xE2\x84\x83),CH7 Luftfeuchtigkeit(%),CH8 Temperature(\xE2\x84\x83)"
    ",CH8 Taupunkt(\xE2\x84\x83),CH8 W\xE4rmeindex(\xE2\x84\x83),CH8 Luftfeuchtigkeit"
    "(%),WN35CH1hum(%),WN35CH2hum(%),WN35CH3hum(%),WN35CH4hum(%),WN35CH5hum(%),WN35CH"
    "6hum(%),WN35CH7hum(%),WN35CH8hum(%),Blitzanzahl,Blitzentfernung,WH45 Temperatur("
    "\xE2\x84\x83),WH45 Luftfeuchtigkeit(%),WH45 CO2(ppm),WH45 Pm2.5(ug/m3),WH45 Pm10"
    "(ug/m3),WH45 Pm1(ug/m3),WH45 Pm4(ug/m3),BodenfeuchteKA1(%),BodenfeuchteKA2(%),Bo"
    "denfeuchteKA3(%),BodenfeuchteKA4(%),BodenfeuchteKA5(%),BodenfeuchteKA6(%),Bodenf"
    "euchteKA7(%),BodenfeuchteKA8(%),BodenfeuchteKA9(%),BodenfeuchteKA10(%),Bodenfeuc"
    "hteKA11(%),BodenfeuchteKA12(%),BodenfeuchteKA13(%),BodenfeuchteKA14(%),Bodenfeuc"
    "hteKA15(%),BodenfeuchteKA16(%),Leckage KA1,Leckage KA2,Leckage KA3,Leckage KA4,P"
    "m2.5KA1(ug/m3),Pm2.5KA2(ug/m3),Pm2.5KA3(ug/m3),Pm2.5KA4(ug/m3),WN34KA1(\xE2\x84\x83)"
    ",WN34KA2(\xE2\x84\x83),WN34KA3(\xE2\x84\x83),WN34KA4(\xE2\x84\x83),WN34KA5(\xE2\x84\x83)"
    ",WN34KA6(\xE2\x84\x83),WN34KA7(\xE2\x84\x83),WN34KA8(\xE2\x84\x83)";

// Also 123 fields, so the layout is chosen from the same count as for the metric record and the
// two timings differ by the values and units, not by the number of fields. Field 4 is 29.8 under a
// Fahrenheit heading, which is (29.8 - 32) / 1.8, about -1.2 degrees Celsius; its metric
// counterpart 0.4 needs no arithmetic. Humidity, wind direction and the particle values have the
// same units in both headers, which is why only part of this line costs a conversion.
inline constexpr std::string_view kImperialRecord =
    "2024/1/5 2:00,68.5,43,29.8,98,29.1,27.3,0.0,3.2,169,5.2,29.72,30.07,0.0,0,0.00,0"
    ".88,0.00,0.00,0.88,0.88,0.88,7.3,9.9,589,48.0,5.2,1.9,176,65.8,46.4,65.8,46,29.8"
    ",29.5,29.8,99,49.1,38.3,49.1,70,46.8,34.9,46.8,67,--,--,--,--,--,--,--,--,--,--,"
    "--,--,--,--,--,--,72,62,--,--,--,--,--,--,0,--,--,69.4,42,589,4.3,5.5,3.0,4.7,31"
    ",38,--,--,--,--,--,--,--,--,--,--,--,--,--,--,0,--,--,--,8.0,--,--,--,39.6,41.9,"
    "--,--,--,--,--,--,--,--,--,--,--,--,--,--,--,--,--,--";

}  // namespace tornquil::bench
