#include "collect/temperature_channels.h"

#include <array>
#include <string_view>

#include "collect/channel_join.h"
#include "run/progress.h"
#include "text/text_search.h"

namespace tornquil {
namespace {

constexpr int kChannelCount = 8;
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

Status MergeTemperatureChannels(RunContext& context, const std::string& work_directory) {
  const char separator = context.options.separator;

  ChannelFile main;  // only its reader is used: every line of it makes one output line
  OpenChannelFile(context, work_directory + "Sensor.csv", main,
                  "allsensors.csv is rebuilt empty, so no record gets extra-sensor values");
  ChannelFile sensor1;
  OpenChannelFile(context, work_directory + "Sensor1.csv", sensor1,
                  "its eight columns are left empty");
  std::array<ChannelFile, kChannelCount> channels;
  for (int n = 0; n < kChannelCount; ++n) {
    std::string number = std::to_string(n + 1);
    OpenChannelFile(context, work_directory + "tempsensor" + number + ".csv", channels[n],
                    "temperature channel " + number + " is left empty");
  }
  const std::string output_path = work_directory + "allsensors.csv";
  LineWriter output;
  TORNQUIL_RETURN_IF_ENDED(CreateOutputFile(context, output_path, output));

  std::string line;
  for (long record = 0; main.reader.is_open() && !main.reader.AtEnd(); ++record) {
    std::string_view main_line = main.reader.ReadLine();
    RecordTime time{TextBefore(main_line, separator)};
    line.assign(time.key);

    for (int n = 0; n < kChannelCount; ++n) {
      ChannelFile& channel = channels[n];
      line += separator;
      if (!channel.reader.is_open()) {
        if (record == 0) {
          AppendAbsentChannelNames(line, separator, n);
        } else {
          AppendEmptyFields(line, separator, kChannelFields);
        }
      } else if (JoinChannel(context, channel, time, kChannelFields)) {
        line.append(channel.values);
      } else {
        AppendEmptyFields(line, separator, kChannelFields);
      }
      TORNQUIL_RETURN_IF_ENDED(CheckRead(context, channel.reader, channel.path));
    }

    line += separator;
    bool sensor1_joined = false;
    if (sensor1.reader.is_open()) {
      sensor1_joined = JoinChannel(context, sensor1, time, kAnySeparatorCount);
      TORNQUIL_RETURN_IF_ENDED(CheckRead(context, sensor1.reader, sensor1.path));
      // The header line of Sensor1.csv can end in a stray semicolon, whatever
      // the run's separator; it would add a field to the combined header.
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
    if (context.options.empty) EmptyDashFields(line, separator);
    TORNQUIL_RETURN_IF_ENDED(CheckRead(context, main.reader, main.path));
    if (int error = WriteTextLine(output, line)) return IoFailure(context, output_path, error);
    if (context.progress != nullptr) context.progress->LineDone();
  }
  TORNQUIL_RETURN_IF_ENDED(CheckRead(context, main.reader, main.path));

  TORNQUIL_RETURN_IF_ENDED(CloseChannelFile(context, main));
  TORNQUIL_RETURN_IF_ENDED(CloseChannelFile(context, sensor1));
  for (ChannelFile& channel : channels) {
    TORNQUIL_RETURN_IF_ENDED(CloseChannelFile(context, channel));
  }
  if (int error = output.Close()) return IoFailure(context, output_path, error);
  return Status::Continue();
}

}  // namespace tornquil
