// The intermediate files in the output directory: what the export files are
// collected into, what the rebuild of older exports writes, and what the
// merge pass reads. One place for their names, which the start checks, the
// stages and the run's report all use.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tornquil {

inline constexpr std::string_view kMainRecordsFile = "default.csv";
inline constexpr std::string_view kAllSensorsFile = "allsensors.csv";
inline constexpr std::string_view kSensorFile = "Sensor.csv";
inline constexpr std::string_view kSensor1File = "Sensor1.csv";

// The per-channel files of older exports, channel 1 first.
inline constexpr int kChannelCount = 8;
inline constexpr std::array<std::string_view, kChannelCount> kTemperatureChannelFiles{
    "tempsensor1.csv", "tempsensor2.csv", "tempsensor3.csv", "tempsensor4.csv",
    "tempsensor5.csv", "tempsensor6.csv", "tempsensor7.csv", "tempsensor8.csv",
};
inline constexpr std::array<std::string_view, kChannelCount> kSoilChannelFiles{
    "soilsensor1.csv", "soilsensor2.csv", "soilsensor3.csv", "soilsensor4.csv",
    "soilsensor5.csv", "soilsensor6.csv", "soilsensor7.csv", "soilsensor8.csv",
};

// The path of the intermediate file `name` in `work_directory` (empty, or
// ending in a path delimiter).
inline std::string IntermediatePath(std::string_view work_directory, std::string_view name) {
  std::string path(work_directory);
  path.append(name);
  return path;
}

}  // namespace tornquil
