#include "collect/temperature_channels.h"

#include <array>
#include <string_view>

#include "collect/channel_join.h"
#include "collect/intermediate_files.h"
#include "text/text_search.h"

namespace tornquil {
namespace {

constexpr std::size_t kChannelFields = 4;
constexpr std::size_t kSensor1Fields = 8;

// The header names of a channel whose file is missing, so that the columns
// keep their meaning for whoever reads the combined header.
constexpr std::array<std::array<std::string_view, kChannelFields>, kChannelCount>
    kAbsentChannelNames{{
        {"CH1 temperature", "CH1 dew point", "CH1 Heatindex", "CH1 Humidity"},
        {"CH2 temperature", "CH2 dew point", "CH2 Heatindex", "CH2 Humidity"},
        {"CH3 temperature", "CH3 dew point", "CH3 Heatindex", "CH3 Humidity"},
        {"CH4 temperature", "CH4 dew point", "CH4 Heatindex", "CH4 Humidity"},
        {"CH5 temperature", "CH5 dew point", "CH5 Heatindex", "CH5 Humidity"},
        {"CH6 temperature", "CH6 dew point", "CH6 Heatindex", "CH6 Humidity"},
        {"CH7 temperature", "CH7 dew point", "CH7 Heatindex", "CH7 Humidity"},
        {"CH8 temperature", "CH8 dew point", "CH8 Heatindex", "CH8 Humidity"},
    }};

// `count` empty fields after the separator that precedes them.
void AppendEmptyFields(std::string& line, char separator, std::size_t count) {
  line.append(count - 1, separator);
}

void AppendAbsentChannelNames(std::string& line, char separator, int channel) {
  bool first = true;
  for (std::string_view name : kAbsentChannelNames[channel]) {
    if (!first) line += separator;
    line.append(name);
    first = false;
  }
}

// Empties every field that holds only "-", in place: separator "-" separator
// becomes two separators. The scan resumes after each replaced occurrence, so
// of two adjacent "-" fields only the first is emptied, and a "-" that opens
// or closes the line is left alone.
void EmptyDashFields(std::string& line, char separator) {
  std::size_t write = 0;
  std::size_t read = 0;
  const std::size_t size = line.size();
  while (read < size) {
    if (read + 2 < size && line[read] == separator && line[read + 1] == '-' &&
        line[read + 2] == separator) {
      line[write++] = separator;
      line[write++] = separator;
      read += 3;
    } else {
      line[write++] = line[read++];
    }
  }
  line.resize(write);
}

}  // namespace

Failure MergeTemperatureChannels(const StageTools& tools, const std::string& work_directory) {
  const char separator = tools.options.separator;

  // The main records (Sensor.csv): only its reader is used, every line of it
  // makes one line of allsensors.csv.
  ChannelFile main_records;
  TORNQUIL_RETURN_IF_FAILED(
      OpenChannelFile(tools, IntermediatePath(work_directory, kSensorFile), main_records,
                      "allsensors.csv is rebuilt empty, so no record gets extra-sensor values"));
  ChannelFile sensor1;
  TORNQUIL_RETURN_IF_FAILED(OpenChannelFile(tools, IntermediatePath(work_directory, kSensor1File),
                                            sensor1, "its eight columns are left empty"));
  std::array<ChannelFile, kChannelCount> channels;
  for (int n = 0; n < kChannelCount; ++n) {
    std::string number = std::to_string(n + 1);
    TORNQUIL_RETURN_IF_FAILED(
        OpenChannelFile(tools, IntermediatePath(work_directory, kTemperatureChannelFiles[n]),
                        channels[n], "temperature channel " + number + " is left empty"));
  }
  std::array<RebuiltFile, 1> rebuilt{
      RebuiltFile{IntermediatePath(work_directory, kAllSensorsFile), {}, {}}};
  TORNQUIL_RETURN_IF_FAILED(CreateRebuiltFile(tools, rebuilt[0]));
  std::string& line = rebuilt[0].line;

  TORNQUIL_RETURN_IF_FAILED(WriteLinePerMainRecord(
      tools, main_records, rebuilt, [&](long record, std::string_view main_line) -> Failure {
        LineTime<std::string_view> time{TextBefore(main_line, separator)};
        line.assign(time.time_field);
        for (int n = 0; n < kChannelCount; ++n) {
          ChannelFile& channel = channels[n];
          line += separator;
          if (!channel.reader.is_open()) {
            if (record == 0) {
              AppendAbsentChannelNames(line, separator, n);
            } else {
              AppendEmptyFields(line, separator, kChannelFields);
            }
          } else if (JoinChannel(tools, channel, time, kChannelFields)) {
            line.append(channel.values);
          } else {
            AppendEmptyFields(line, separator, kChannelFields);
          }
          TORNQUIL_RETURN_IF_FAILED(CheckRead(channel));
        }

        line += separator;
        bool sensor1_joined = false;
        if (sensor1.reader.is_open()) {
          sensor1_joined = JoinChannel(tools, sensor1, time, kAnySeparatorCount);
          TORNQUIL_RETURN_IF_FAILED(CheckRead(sensor1));
          // The header line of Sensor1.csv can end in a stray semicolon,
          // whatever the run's separator; it would add a field to the
          // combined header.
          if (record == 0 && !sensor1.values.empty() && sensor1.values.back() == ';') {
            sensor1.values.pop_back();
          }
        }
        if (sensor1_joined) {
          line.append(sensor1.values);
        } else {
          AppendEmptyFields(line, separator, kSensor1Fields);
        }

        line += separator;
        line.append(TextAfter(main_line, separator));
        if (tools.options.empty) EmptyDashFields(line, separator);
        return {};
      }));

  std::array<ChannelFile*, kChannelCount + 2> inputs{&main_records, &sensor1};
  for (int n = 0; n < kChannelCount; ++n) inputs[n + 2] = &channels[n];
  return CloseMergeFiles(tools, inputs, rebuilt);
}

}  // namespace tornquil
