#include "collect/soil_channels.h"

#include <array>
#include <string_view>

#include "collect/channel_join.h"
#include "collect/intermediate_files.h"
#include "text/text_search.h"

namespace tornquil {
namespace {

constexpr std::size_t kFieldsBeforeSoil = 7;  // fields 2 to 8
constexpr std::size_t kFieldsAfterSoil = 16;  // fields 17 to 32
constexpr std::size_t kSensor1Fields = 8;

// Sensor.csv header after its time field: every extra-sensor column of the
// newer exports, so that the temperature merge and the combined header see
// the layout they expect. Only the soil moisture columns get values.
constexpr std::array<std::string_view, 31> kSensorHeaderNames{
    "Thunder count",      "Thunder distance",   "WH45 Temperature(?)",
    "WH45 Humidity(%)",   "WH45 CO2(ppm)",      "WH45 Pm2.5(ug/m3)",
    "WH45 Pm10(ug/m3)",   "SoilMoistureCH1(%)", "SoilMoistureCH2(%)",
    "SoilMoistureCH3(%)", "SoilMoistureCH4(%)", "SoilMoistureCH5(%)",
    "SoilMoistureCH6(%)", "SoilMoistureCH7(%)", "SoilMoistureCH8(%)",
    "WaterCH1",           "WaterCH2",           "WaterCH3",
    "WaterCH4",           "Pm2.5CH1(ug/m3)",    "Pm2.5CH2(ug/m3)",
    "Pm2.5CH3(ug/m3)",    "Pm2.5CH4(ug/m3)",    "WN34CH1(?)",
    "WN34CH2(?)",         "WN34CH3(?)",         "WN34CH4(?)",
    "WN34CH5(?)",         "WN34CH6(?)",         "WN34CH7(?)",
    "WN34CH8(?)",
};

constexpr std::array<std::string_view, kSensor1Fields> kSensor1HeaderNames{
    "CH1 WN35 (%)", "CH2 WN35 (%)", "CH3 WN35 (%)", "CH4 WN35 (%)",
    "CH5 WN35 (%)", "CH6 WN35 (%)", "CH7 WN35 (%)", "CH8 WN35 (%)",
};

template <std::size_t N>
void AppendNames(std::string& line, char separator, const std::array<std::string_view, N>& names) {
  for (std::string_view name : names) {
    line += separator;
    line.append(name);
  }
}

}  // namespace

Failure MergeSoilChannels(const StageTools& tools, const std::string& work_directory) {
  const char separator = tools.options.separator;

  // The main records (default.csv): only its reader is used, every line of it
  // makes one line of each rebuilt file. When it cannot be opened, the merge
  // pass says so.
  ChannelFile main_records;
  TORNQUIL_RETURN_IF_FAILED(
      OpenChannelFile(tools, IntermediatePath(work_directory, kMainRecordsFile), main_records, ""));
  std::array<ChannelFile, kChannelCount> channels;
  for (int n = 0; n < kChannelCount; ++n) {
    std::string number = std::to_string(n + 1);
    TORNQUIL_RETURN_IF_FAILED(
        OpenChannelFile(tools, IntermediatePath(work_directory, kSoilChannelFiles[n]), channels[n],
                        "soil moisture channel " + number + " is left empty"));
  }
  std::array<RebuiltFile, 2> rebuilt{
      RebuiltFile{IntermediatePath(work_directory, kSensorFile), {}, {}},
      RebuiltFile{IntermediatePath(work_directory, kSensor1File), {}, {}},
  };
  for (RebuiltFile& file : rebuilt) TORNQUIL_RETURN_IF_FAILED(CreateRebuiltFile(tools, file));
  std::string& sensor_line = rebuilt[0].line;
  std::string& sensor1_line = rebuilt[1].line;

  TORNQUIL_RETURN_IF_FAILED(WriteLinePerMainRecord(
      tools, main_records, rebuilt, [&](long record, std::string_view main_line) -> Failure {
        LineTime<std::string_view> time{TextBefore(main_line, separator)};
        // Record 0 is the header line of default.csv: the outputs get fixed names.
        const bool header = record == 0;
        sensor_line.assign(time.time_field);
        sensor1_line.assign(time.time_field);
        if (header) {
          AppendNames(sensor_line, separator, kSensorHeaderNames);
          AppendNames(sensor1_line, separator, kSensor1HeaderNames);
        } else {
          sensor_line.append(kFieldsBeforeSoil + 1, separator);
          sensor1_line.append(kSensor1Fields, separator);
        }
        for (int n = 0; n < kChannelCount; ++n) {
          ChannelFile& channel = channels[n];
          // The header line of a soil file is read and compared like a data
          // line, so that its first data line meets the first data record.
          const bool joined =
              channel.reader.is_open() && JoinChannel(tools, channel, time, kAnySeparatorCount);
          TORNQUIL_RETURN_IF_FAILED(CheckRead(channel));
          if (header) continue;
          if (n > 0) sensor_line += separator;
          if (joined) sensor_line.append(channel.values);
        }
        if (!header) sensor_line.append(kFieldsAfterSoil, separator);
        return {};
      }));

  std::array<ChannelFile*, kChannelCount + 1> inputs{&main_records};
  for (int n = 0; n < kChannelCount; ++n) inputs[n + 1] = &channels[n];
  return CloseMergeFiles(tools, inputs, rebuilt);
}

}  // namespace tornquil
