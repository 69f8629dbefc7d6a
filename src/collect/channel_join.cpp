#include "collect/channel_join.h"

#include <utility>

#include "text/text_search.h"
#include "text/timestamp_key.h"

namespace tornquil {
namespace {

std::int64_t KeyTime(RunContext& context, std::string_view key) {
  return TimestampKey(key, context.options.separator, context.text,
                      context.platform.TimeZoneBiasMinutes());
}

void ReadChannelLine(RunContext& context, ChannelFile& channel, std::size_t required_separators) {
  const char separator = context.options.separator;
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

std::int64_t ChannelTime(RunContext& context, ChannelFile& channel) {
  if (!channel.key_time_known) {
    channel.key_time = KeyTime(context, channel.key);
    channel.key_time_known = true;
  }
  return channel.key_time;
}

std::int64_t MainTime(RunContext& context, RecordTime& record) {
  if (!record.time_known) {
    record.time = KeyTime(context, record.key);
    record.time_known = true;
  }
  return record.time;
}

}  // namespace

void OpenChannelFile(RunContext& context, std::string path, ChannelFile& channel,
                     std::string_view without_it) {
  channel.path = std::move(path);
  std::unique_ptr<File> file;
  if (int error = context.platform.OpenForReading(channel.path, &file)) {
    if (!without_it.empty()) NoteCannotOpen(context, channel.path, error, without_it);
    return;
  }
  channel.reader = LineReader(std::move(file));
  NoteIntermediateRead(context, channel.path);
}

Status CloseChannelFile(RunContext& context, ChannelFile& channel) {
  TORNQUIL_RETURN_IF_ENDED(NoteBytesAfterEndMark(context, channel.reader, channel.path));
  (void)channel.reader.Close();
  return Status::Continue();
}

Status CreateOutputFile(RunContext& context, const std::string& path, LineWriter& writer) {
  std::unique_ptr<File> file;
  if (int error = context.platform.CreateForWriting(path, &file)) {
    return IoFailure(context, path, error);
  }
  writer = LineWriter(std::move(file));
  NoteIntermediateWritten(context, path);
  return Status::Continue();
}

bool JoinChannel(RunContext& context, ChannelFile& channel, RecordTime& record,
                 std::size_t required_separators) {
  if (!channel.channel_hold) ReadChannelLine(context, channel, required_separators);
  for (;;) {
    if (channel.key == record.key) {
      channel.channel_hold = false;
      return true;
    }
    const std::int64_t channel_time = ChannelTime(context, channel);
    const std::int64_t main_time = MainTime(context, record);
    if (channel_time > main_time) {
      channel.channel_hold = true;
      return false;
    }
    if (channel_time < main_time) {
      channel.channel_hold = false;
      if (channel.reader.AtEnd()) return false;
      ReadChannelLine(context, channel, required_separators);
      continue;
    }
    // The same moment written another way: this record gets nothing from the
    // line, and a held line stays held until the main time moves past it.
    return false;
  }
}

Status CheckRead(RunContext& context, const LineReader& reader, std::string_view path) {
  if (int error = reader.error()) return IoFailure(context, path, error);
  return Status::Continue();
}

}  // namespace tornquil
