// The export file types: the name pattern of their files in the input
// directory and the intermediate file in the output directory that they are
// collected into, in the order of collection.
#pragma once

#include <span>
#include <string_view>

#include "collect/intermediate_files.h"

namespace tornquil {

struct ExportFileType {
  std::string_view pattern;
  std::string_view target;
};

inline constexpr ExportFileType kExportFileTypes[] = {
    {"2??????.CSV", kMainRecordsFile},
    {"2?????Allsensors_?.CSV", kAllSensorsFile},
    {"2?????Sensor-?.CSV", kSensorFile},
    {"2?????Sensor1-?.CSV", kSensor1File},
    {"2???CH1?.CSV", kTemperatureChannelFiles[0]},
    {"2???SM1?.CSV", kSoilChannelFiles[0]},
    {"2???CH2?.CSV", kTemperatureChannelFiles[1]},
    {"2???SM2?.CSV", kSoilChannelFiles[1]},
    {"2???CH3?.CSV", kTemperatureChannelFiles[2]},
    {"2???SM3?.CSV", kSoilChannelFiles[2]},
    {"2???CH4?.CSV", kTemperatureChannelFiles[3]},
    {"2???SM4?.CSV", kSoilChannelFiles[3]},
    {"2???CH5?.CSV", kTemperatureChannelFiles[4]},
    {"2???SM5?.CSV", kSoilChannelFiles[4]},
    {"2???CH6?.CSV", kTemperatureChannelFiles[5]},
    {"2???SM6?.CSV", kSoilChannelFiles[5]},
    {"2???CH7?.CSV", kTemperatureChannelFiles[6]},
    {"2???SM7?.CSV", kSoilChannelFiles[6]},
    {"2???CH8?.CSV", kTemperatureChannelFiles[7]},
    {"2???SM8?.CSV", kSoilChannelFiles[7]},
};

inline constexpr const ExportFileType& kMainRecords = kExportFileTypes[0];
inline constexpr const ExportFileType& kAllSensors = kExportFileTypes[1];
inline constexpr const ExportFileType& kSensors = kExportFileTypes[2];
// The types of older exports, which have no all-sensors files.
inline constexpr std::span<const ExportFileType> kOlderExportTypes =
    std::span(kExportFileTypes).subspan(2);

}  // namespace tornquil
