#include "collect/channel_join.h"

#include <utility>

#include "text/text_search.h"
#include "text/timestamp_key.h"

namespace tornquil {
namespace {

void ReadChannelLine(const StageTools& tools, ChannelFile& channel,
                     std::size_t required_separators) {
  const char separator = tools.options.separator;
  LineReader& reader = channel.reader;
  std::string_view line = reader.ReadLine();
  // The line is taken apart before the reader is asked whether it is at its
  // end: that question may refill the reader's buffer under the line.
  for (;;) {
    channel.key.assign(TextBefore(line, separator));
    channel.values.assign(TextAfter(line, separator));
    if (required_separators == kAnySeparatorCount ||
        CountChar(line, separator) == required_separators || reader.AtEnd()) {
      break;
    }
    line = reader.ReadLine();
  }
  channel.key_time_known = false;
}

std::int64_t ChannelTime(const StageTools& tools, ChannelFile& channel) {
  if (!channel.key_time_known) {
    channel.key_time = RecordKey(channel.key, tools.options.separator, tools.text);
    channel.key_time_known = true;
  }
  return channel.key_time;
}

std::int64_t MainTime(const StageTools& tools, RecordTime& record) {
  if (!record.time_known) {
    record.time = RecordKey(record.key, tools.options.separator, tools.text);
    record.time_known = true;
  }
  return record.time;
}

}  // namespace

Failure OpenChannelFile(const StageTools& tools, std::string path, ChannelFile& channel,
                        std::string_view without_it) {
  channel.path = std::move(path);
  std::unique_ptr<File> file;
  int error = 0;
  TORNQUIL_RETURN_IF_FAILED(OpenIntermediate(tools, channel.path, &file, &error));
  if (error != 0) {
    if (!without_it.empty()) {
      NoteCannotOpen(tools.platform, tools.console, channel.path, error, without_it);
    }
    return {};
  }
  channel.reader = LineReader(std::move(file), channel.path);
  NoteIntermediateRead(tools.notes, tools.console, channel.path);
  return {};
}

Failure CreateOutputFile(const StageTools& tools, MergeOutput& output) {
  TORNQUIL_RETURN_IF_FAILED(output.writer.Create(tools.platform, tools.folder, output.path));
  NoteIntermediateWritten(tools.notes, output.path);
  return {};
}

bool JoinChannel(const StageTools& tools, ChannelFile& channel, RecordTime& record,
                 std::size_t required_separators) {
  if (!channel.channel_hold) ReadChannelLine(tools, channel, required_separators);
  for (;;) {
    if (channel.key == record.key) {
      channel.channel_hold = false;
      return true;
    }
    const std::int64_t channel_time = ChannelTime(tools, channel);
    const std::int64_t main_time = MainTime(tools, record);
    if (channel_time > main_time) {
      channel.channel_hold = true;
      return false;
    }
    if (channel_time < main_time) {
      channel.channel_hold = false;
      if (channel.reader.AtEnd()) return false;
      ReadChannelLine(tools, channel, required_separators);
      continue;
    }
    // The same moment written another way: this record gets nothing from the
    // line, and a held line stays held until the main time moves past it.
    return false;
  }
}

Failure CheckRead(const ChannelFile& channel) {
  return channel.reader.ReadFailure();
}

Failure CloseMergeFiles(const StageTools& tools, std::span<ChannelFile* const> channels,
                        std::span<MergeOutput> outputs) {
  for (ChannelFile* channel : channels) {
    TORNQUIL_RETURN_IF_FAILED(NoteBytesAfterEndMark(tools.notes, tools.console, channel->reader));
    (void)channel->reader.Close();
  }
  for (MergeOutput& output : outputs) TORNQUIL_RETURN_IF_FAILED(output.writer.Commit());
  return {};
}

}  // namespace tornquil
