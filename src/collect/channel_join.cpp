/*
 * Steps a channel file forward alongside the main records, so that both are read once, from front
 * to back. A merge opens its channels, creates its rebuilt files, calls JoinChannel for successive
 * records and ends with CloseMergeFiles. The state carried between records is the channel's
 * current line and its hold flag. The join relies on times that ascend in both files, since a line
 * once passed over is not read again.
 */
#include "collect/channel_join.h"

#include <utility>

#include "text/text_search.h"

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
    channel.time.time_field.assign(TextBefore(line, separator));
    channel.values.assign(TextAfter(line, separator));
    if (required_separators == kAnySeparatorCount ||
        CountChar(line, separator) == required_separators || reader.AtEnd()) {
      break;
    }
    line = reader.ReadLine();
  }
  // MomentOf keeps the moment it has read; without this reset the new line would be compared by
  // the moment of the line before it.
  channel.time.moment_read = false;
}

}  // namespace

Failure OpenChannelFile(const StageTools& tools, std::string path, ChannelFile& channel,
                        std::string_view without_it) {
  std::unique_ptr<File> file;
  int error = 0;
  TORNQUIL_RETURN_IF_FAILED(OpenIntermediate(tools, path, &file, &error));
  // The channel's reader is left as it was, and the caller still gets success.
  if (error != 0) {
    if (!without_it.empty()) NoteCannotOpen(tools.platform, tools.console, path, error, without_it);
    return {};
  }
  NoteIntermediateRead(tools.notes, tools.console, path);
  channel.reader = LineReader(std::move(file), std::move(path));
  return {};
}

Failure CreateRebuiltFile(const StageTools& tools, RebuiltFile& rebuilt) {
  TORNQUIL_RETURN_IF_FAILED(rebuilt.writer.Create(tools.platform, tools.folder, rebuilt.path));
  NoteIntermediateWritten(tools.notes, rebuilt.path);
  return {};
}

bool JoinChannel(const StageTools& tools, ChannelFile& channel,
                 LineTime<std::string_view>& record_time, std::size_t required_separators) {
  // With records at 10:00, 10:05 and 10:10 and channel lines at 10:00 and 10:10, the second call
  // reads 10:10 and holds it, and the third reads nothing and matches it.
  if (!channel.channel_hold) ReadChannelLine(tools, channel, required_separators);
  for (;;) {
    if (channel.time.time_field == record_time.time_field) {
      channel.channel_hold = false;
      return true;
    }
    const std::int64_t channel_moment = MomentOf(tools, channel.time);
    const std::int64_t record_moment = MomentOf(tools, record_time);
    if (channel_moment > record_moment) {
      channel.channel_hold = true;
      return false;
    }
    if (channel_moment < record_moment) {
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

// JoinChannel returns only a bool, so a failed read shows up here and not in its result.
Failure CheckRead(const ChannelFile& channel) {
  return channel.reader.ReadFailure();
}

Failure CloseMergeFiles(const StageTools& tools, std::span<ChannelFile* const> channels,
                        std::span<RebuiltFile> rebuilt) {
  for (ChannelFile* channel : channels) {
    TORNQUIL_RETURN_IF_FAILED(NoteBytesAfterEndMark(tools.notes, tools.console, channel->reader));
    (void)channel->reader.Close();
  }
  // Files are committed one by one: when one fails, those before it have already replaced their
  // earlier versions.
  for (RebuiltFile& file : rebuilt) TORNQUIL_RETURN_IF_FAILED(file.writer.Commit());
  return {};
}

}  // namespace tornquil
