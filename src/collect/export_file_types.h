// The export file types: the name pattern of their files in the input
// directory and the intermediate file in the output directory that they are
// collected into, in the order of collection.
#pragma once

#include <span>
#include <string_view>

#include "collect/intermediate_files.h"

namespace tornquil {

// The fixed structure of the lines of a type's files, checked as they are
// collected: the per-channel files of older exports have one.
enum class LineStructure {
  kFree,                // nothing depends on the number of fields
  kTemperatureChannel,  // time, temperature, dew point, heat index, humidity: 4 commas
  kSoilChannel,         // time, moisture: 1 comma
};

struct ExportFileType {
  std::string_view pattern;
  std::string_view target;
  LineStructure structure = LineStructure::kFree;
};

inline constexpr ExportFileType kExportFileTypes[] = {
    {"2??????.CSV", kMainRecordsFile},
    {"2?????Allsensors_?.CSV", kAllSensorsFile},
    {"2?????Sensor-?.CSV", kSensorFile},
    {"2?????Sensor1-?.CSV", kSensor1File},
    {"2???CH1?.CSV", kTemperatureChannelFiles[0], LineStructure::kTemperatureChannel},
    {"2???SM1?.CSV", kSoilChannelFiles[0], LineStructure::kSoilChannel},
    {"2???CH2?.CSV", kTemperatureChannelFiles[1], LineStructure::kTemperatureChannel},
    {"2???SM2?.CSV", kSoilChannelFiles[1], LineStructure::kSoilChannel},
    {"2???CH3?.CSV", kTemperatureChannelFiles[2], LineStructure::kTemperatureChannel},
    {"2???SM3?.CSV", kSoilChannelFiles[2], LineStructure::kSoilChannel},
    {"2???CH4?.CSV", kTemperatureChannelFiles[3], LineStructure::kTemperatureChannel},
    {"2???SM4?.CSV", kSoilChannelFiles[3], LineStructure::kSoilChannel},
    {"2???CH5?.CSV", kTemperatureChannelFiles[4], LineStructure::kTemperatureChannel},
    {"2???SM5?.CSV", kSoilChannelFiles[4], LineStructure::kSoilChannel},
    {"2???CH6?.CSV", kTemperatureChannelFiles[5], LineStructure::kTemperatureChannel},
    {"2???SM6?.CSV", kSoilChannelFiles[5], LineStructure::kSoilChannel},
    {"2???CH7?.CSV", kTemperatureChannelFiles[6], LineStructure::kTemperatureChannel},
    {"2???SM7?.CSV", kSoilChannelFiles[6], LineStructure::kSoilChannel},
    {"2???CH8?.CSV", kTemperatureChannelFiles[7], LineStructure::kTemperatureChannel},
    {"2???SM8?.CSV", kSoilChannelFiles[7], LineStructure::kSoilChannel},
};

inline constexpr const ExportFileType& kMainRecords = kExportFileTypes[0];
inline constexpr const ExportFileType& kAllSensors = kExportFileTypes[1];
inline constexpr const ExportFileType& kSensors = kExportFileTypes[2];
// The structure of the files that `name_pattern` (a pattern of the table,
// byte for byte) finds: a file found by a channel pattern is a channel file,
// whatever the letter case of its name.
constexpr LineStructure LineStructureOf(std::string_view name_pattern) {
  for (const ExportFileType& type : kExportFileTypes) {
    if (type.pattern == name_pattern) return type.structure;
  }
  return LineStructure::kFree;
}

// The types of older exports, which have no all-sensors files.
inline constexpr std::span<const ExportFileType> kOlderExportTypes =
    std::span(kExportFileTypes).subspan(2);

}  // namespace tornquil
