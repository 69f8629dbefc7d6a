// The export file types: the name pattern of their files in the input
// directory and the intermediate file in the output directory that they are
// collected into, in the order of collection.
#pragma once

#include <span>
#include <string_view>

namespace tornquil {

struct ExportFileType {
  std::string_view pattern;
  std::string_view target;
};

inline constexpr ExportFileType kExportFileTypes[] = {
    {"2??????.CSV", "default.csv"},       {"2?????Allsensors_?.CSV", "allsensors.csv"},
    {"2?????Sensor-?.CSV", "Sensor.csv"}, {"2?????Sensor1-?.CSV", "Sensor1.csv"},
    {"2???CH1?.CSV", "tempsensor1.csv"},  {"2???SM1?.CSV", "soilsensor1.csv"},
    {"2???CH2?.CSV", "tempsensor2.csv"},  {"2???SM2?.CSV", "soilsensor2.csv"},
    {"2???CH3?.CSV", "tempsensor3.csv"},  {"2???SM3?.CSV", "soilsensor3.csv"},
    {"2???CH4?.CSV", "tempsensor4.csv"},  {"2???SM4?.CSV", "soilsensor4.csv"},
    {"2???CH5?.CSV", "tempsensor5.csv"},  {"2???SM5?.CSV", "soilsensor5.csv"},
    {"2???CH6?.CSV", "tempsensor6.csv"},  {"2???SM6?.CSV", "soilsensor6.csv"},
    {"2???CH7?.CSV", "tempsensor7.csv"},  {"2???SM7?.CSV", "soilsensor7.csv"},
    {"2???CH8?.CSV", "tempsensor8.csv"},  {"2???SM8?.CSV", "soilsensor8.csv"},
};

inline constexpr const ExportFileType& kMainRecords = kExportFileTypes[0];
inline constexpr const ExportFileType& kAllSensors = kExportFileTypes[1];
inline constexpr const ExportFileType& kSensors = kExportFileTypes[2];
// The types of older exports, which have no all-sensors files.
inline constexpr std::span<const ExportFileType> kOlderExportTypes =
    std::span(kExportFileTypes).subspan(2);

}  // namespace tornquil
