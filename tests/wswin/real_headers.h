// Header lines as real stations write them, for tests of how Tornquil reads
// their columns. Unit signs are UTF-8: "(℃)" E2 84 83, "°" C2 B0.
#pragma once

namespace tornquil::testing {

// A German console's main header (21 fields).
inline constexpr char kGermanMainHeader[] =
    "Zeit,Temperatur Innen(\xE2\x84\x83),Luftfeuchtigkeit Innen(%),Temperatur "
    "Aussen(\xE2\x84\x83),Luftfeuchtigkeit Aussen(%),Taupunkt(\xE2\x84\x83),Gef\xC3\xBChlte "
    "Temperatur(\xE2\x84\x83),Wind(m/s),B\xC3\xB6"
    "e(m/s),Windrichtung(\xC2\xB0),Abs. Luftdruck(hpa),Rel. "
    "Luftdruck(hpa),Sonneneinstrahlung(w/m2),UVI,Regen/Stunde(mm),Regen "
    "Event(mm),Regen/Tag(mm),Regen/Wochen(mm),Regen/Monat(mm),Regen/Jahre(mm),Pm2.5(ug/m3)";

// Its all-sensors header (72 fields, the time first): English channel
// temperatures among German names.
inline constexpr char kGermanAllSensorsHeader[] =
    "Zeit,CH1 Temperature(\xE2\x84\x83),CH1 Taupunkt(\xE2\x84\x83),CH1 "
    "W\xC3\xA4rmeindex(\xE2\x84\x83),CH1 Luftfeuchtigkeit(%),CH2 Temperature(\xE2\x84\x83),CH2 "
    "Taupunkt(\xE2\x84\x83),CH2 W\xC3\xA4rmeindex(\xE2\x84\x83),CH2 Luftfeuchtigkeit(%),CH3 "
    "Temperature(\xE2\x84\x83),CH3 Taupunkt(\xE2\x84\x83),CH3 W\xC3\xA4rmeindex(\xE2\x84\x83),CH3 "
    "Luftfeuchtigkeit(%),CH4 Temperature(\xE2\x84\x83),CH4 Taupunkt(\xE2\x84\x83),CH4 "
    "W\xC3\xA4rmeindex(\xE2\x84\x83),CH4 Luftfeuchtigkeit(%),CH5 Temperature(\xE2\x84\x83),CH5 "
    "Taupunkt(\xE2\x84\x83),CH5 W\xC3\xA4rmeindex(\xE2\x84\x83),CH5 Luftfeuchtigkeit(%),CH6 "
    "Temperature(\xE2\x84\x83),CH6 Taupunkt(\xE2\x84\x83),CH6 W\xC3\xA4rmeindex(\xE2\x84\x83),CH6 "
    "Luftfeuchtigkeit(%),CH7 Temperature(\xE2\x84\x83),CH7 Taupunkt(\xE2\x84\x83),CH7 "
    "W\xC3\xA4rmeindex(\xE2\x84\x83),CH7 Luftfeuchtigkeit(%),CH8 Temperature(\xE2\x84\x83),CH8 "
    "Taupunkt(\xE2\x84\x83),CH8 W\xC3\xA4rmeindex(\xE2\x84\x83),CH8 "
    "Luftfeuchtigkeit(%),WN35CH1hum(%),WN35CH2hum(%),WN35CH3hum(%),WN35CH4hum(%),WN35CH5hum(%),"
    "WN35CH6hum(%),WN35CH7hum(%),WN35CH8hum(%),Blitzanzahl,Blitzentfernung,WH45 "
    "Temperatur(\xE2\x84\x83),WH45 Luftfeuchtigkeit(%),WH45 CO2(ppm),WH45 Pm2.5(ug/m3),WH45 "
    "Pm10(ug/"
    "m3),BodenfeuchteKA1(%),BodenfeuchteKA2(%),BodenfeuchteKA3(%),BodenfeuchteKA4(%),"
    "BodenfeuchteKA5(%),BodenfeuchteKA6(%),BodenfeuchteKA7(%),BodenfeuchteKA8(%),LeckenAuf "
    "KA1,LeckenAuf KA2,LeckenAuf KA3,LeckenAuf "
    "KA4,Pm2.5KA1(ug/m3),Pm2.5KA2(ug/m3),Pm2.5KA3(ug/m3),Pm2.5KA4(ug/"
    "m3),WN34KA1(\xE2\x84\x83),WN34KA2(\xE2\x84\x83),WN34KA3(\xE2\x84\x83),WN34KA4(\xE2\x84\x83),"
    "WN34KA5(\xE2\x84\x83),WN34KA6(\xE2\x84\x83),WN34KA7(\xE2\x84\x83),WN34KA8(\xE2\x84\x83)";

// An English console's main header (21 fields).
inline constexpr char kEnglishMainHeader[] =
    "Time,Indoor Temperature(\xE2\x84\x83),Indoor Humidity(%),Outdoor "
    "Temperature(\xE2\x84\x83),Outdoor Humidity(%),Dew Point(\xE2\x84\x83),Feels Like "
    "(\xE2\x84\x83),Wind(m/s),Gust(m/s),Wind Direction(\xC2\xB0),ABS Pressure(hpa),REL "
    "Pressure(hpa),Solar Rad.(w/m2),UVI,Hourly Rain(mm),Event Rain(mm),Daily Rain(mm),Weekly "
    "Rain(mm),Monthly Rain(mm),Yearly Rain(mm),Pm2.5(ug/m3)";

// Its older export's Sensor file header (32 fields).
inline constexpr char kEnglishSensorHeader[] =
    "Time,Thunder count,Thunder distance,WH45 Temperature(\xE2\x84\x83),WH45 Humidity(%),WH45 "
    "CO2(ppm),WH45 Pm2.5(ug/m3),WH45 "
    "Pm10(ug/"
    "m3),SoilMoistureCH1(%),SoilMoistureCH2(%),SoilMoistureCH3(%),SoilMoistureCH4(%),"
    "SoilMoistureCH5(%),SoilMoistureCH6(%),SoilMoistureCH7(%),SoilMoistureCH8(%),WaterCH1,WaterCH2,"
    "WaterCH3,WaterCH4,Pm2.5CH1(ug/m3),Pm2.5CH2(ug/m3),Pm2.5CH3(ug/m3),Pm2.5CH4(ug/"
    "m3),WH34CH1(\xE2\x84\x83),WH34CH2(\xE2\x84\x83),WH34CH3(\xE2\x84\x83),WH34CH4(\xE2\x84\x83),"
    "WH34CH5(\xE2\x84\x83),WH34CH6(\xE2\x84\x83),WH34CH7(\xE2\x84\x83),WH34CH8(\xE2\x84\x83)";

// Its temperature channel files' header: no channel number.
inline constexpr char kEnglishChannelHeader[] =
    "Time,Temperature(\xE2\x84\x83),Dewpoint(\xE2\x84\x83),HeatIndex(\xE2\x84\x83),Humidity(%)";

// A gateway's main header (30 fields), degrees as "°C".
inline constexpr char kGatewayMainHeader[] =
    "Time,Timestamp,Indoor Temperature(\xC2\xB0"
    "C),Indoor Humidity(%),Outdoor Temperature(\xC2\xB0"
    "C),Outdoor Humidity(%),Dew Point(\xC2\xB0"
    "C),Feels Like(\xC2\xB0"
    "C),VPD(kPa),Wind(mph),Gust(mph),Wind Direction(deg),ABS Pressure(hPa),REL Pressure(hPa),Solar "
    "Rad(W/m2),UV-Index,Rain Rate(mm/Hr),Hourly Rain(mm),Event Rain(mm),Daily Rain(mm),Weekly "
    "Rain(mm),Monthly Rain(mm),Yearly Rain(mm),Piezo Rate(mm/Hr),Piezo Hourly Rain(mm),Piezo Event "
    "Rain(mm),Piezo Daily Rain(mm),Piezo Weekly Rain(mm),Piezo Monthly Rain(mm),Piezo Yearly "
    "Rain(mm)";

// The gateways' all-sensors header begins with these fields.
inline constexpr char kGatewayAllSensorsHeaderStart[] =
    "Time,Timestamp,CH1 Temperature(\xC2\xB0"
    "C)";

}  // namespace tornquil::testing
