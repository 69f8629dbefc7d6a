#include "collect/collect_export_files.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "base/shown_name.h"
#include "collect/export_file_types.h"
#include "collect/file_list.h"
#include "text/line_reader.h"
#include "text/output_file.h"
#include "text/recode.h"
#include "text/record_date.h"
#include "text/text_search.h"
#include "text/timestamp_key.h"
#include "text/working_text.h"

namespace tornquil {
namespace {

// The station's time field "yyyy-mm-dd hh:mm" has 16 characters; a first
// field longer than this holds no date and time.
constexpr std::size_t kMaxTimeFieldLength = 17;

// The structure of the per-channel files of older exports, in commas per line.
constexpr std::size_t kTemperatureChannelCommas = 4;
constexpr std::size_t kSoilChannelCommas = 1;

// Everything one call keeps between lines. The line buffers keep their
// capacity from line to line, so collecting allocates nothing per line once
// they have grown to the longest line.
struct Collection {
  Collection(const StageTools& tools, const std::string& target) : tools(tools), target(target) {}

  const StageTools& tools;
  const std::string& target;
  LineStructure structure = LineStructure::kFree;  // of the type's lines
  OutputFile writer;
  bool target_created = false;

  std::int64_t lines_read = 0;
  std::int64_t lines_written = 0;
  std::int64_t errors = 0;
  std::int64_t files = 0;

  std::string taken_header;  // as its file has it, without one trailing comma
  std::string taken_from;    // the file it was taken from
  std::string header_block;  // a block of the header with its separators recoded
  std::string recoded;       // a data line without markers, or in spreadsheet form
  // The time field of the last line written from the current file, and
  // whether that line held a separator.
  std::string previous_time_field;
  bool previous_separated = false;
  std::optional<DateTime> first_date;
};

// One input file while it is read.
struct InputFile {
  const std::string& name;  // as listed, without directory
  bool is_temperature_channel;
  bool is_soil_channel;
  std::int64_t line_number = 0;
};

std::string LineLabel(const InputFile& file) {
  return ShownName(file.name) + " line " + std::to_string(file.line_number);
}

// Counts the error, marks the line rejected and, with -debug, prints the
// message; it is built only then, so bad lines cost nothing without -debug.
template <typename MakeMessage>
Failure Reject(Collection& collection, bool* rejected, MakeMessage make_message) {
  ++collection.errors;
  *rejected = true;
  if (collection.tools.options.debug) return SayOrFail(collection.tools.console, make_message());
  return {};
}

std::string WrongStructure(const InputFile& file, const char* expected, std::size_t commas) {
  // The number printed is the comma count, one less than the fields it names.
  return LineLabel(file) + " has wrong structure: expected: " + expected +
         "; found: " + std::to_string(commas) + " fields - ignored";
}

// The first line of a file: written as the target's header when it is the
// first one met, dropped otherwise. One header serves the lines of every
// file, so a file whose header differs (a firmware update, a language
// switch) may hold columns that header does not describe: the user is told.
Failure TakeHeader(Collection& collection, const InputFile& input, std::string_view line) {
  const StageTools& tools = collection.tools;
  ++collection.files;
  if (!line.empty() && line.back() == ',') line.remove_suffix(1);
  if (collection.target_created) {
    if (line != collection.taken_header) {
      tools.console.Warn("the header line of " + ShownName(input.name) + " differs from that of " +
                         ShownName(collection.taken_from) + ", which " +
                         ShownName(collection.target) + " keeps for all its lines");
    }
    return {};
  }
  collection.taken_header.assign(line);
  collection.taken_from = input.name;

  TORNQUIL_RETURN_IF_FAILED(
      collection.writer.Create(tools.platform, tools.folder, collection.target));
  collection.target_created = true;
  NoteIntermediateWritten(tools.notes, collection.target);
  if (tools.options.csv) {
    // Recoded a block at a time, so that a long header line is not held a
    // third time beside the reader's and the taken one.
    constexpr std::size_t kBlock = 64 * 1024;
    for (std::size_t at = 0; at < line.size(); at += kBlock) {
      collection.header_block.assign(line.substr(at, kBlock));
      std::replace(collection.header_block.begin(), collection.header_block.end(), ',', ';');
      TORNQUIL_RETURN_IF_FAILED(collection.writer.Write(collection.header_block));
    }
    line = std::string_view();
  }
  return collection.writer.WriteLine(line);
}

Failure CollectLine(Collection& collection, InputFile& file, std::string_view line) {
  const RunOptions& options = collection.tools.options;
  ++file.line_number;
  ++collection.lines_read;
  bool rejected = false;

  // Header lines may hold UTF-8 unit signs; only data lines must be plain ASCII.
  if (file.line_number > 1 && !IsPrintableLine(line)) {
    TORNQUIL_RETURN_IF_FAILED(Reject(collection, &rejected, [&] {
      return LineLabel(file) + " corrupt line - unprintable characters - ignored";
    }));
  }
  // Only the per-channel files have a fixed structure; the commas of the
  // other lines are not counted, as nothing depends on them.
  if (!rejected && (file.is_temperature_channel || file.is_soil_channel)) {
    std::size_t commas = CountChar(line, ',');
    if (file.is_temperature_channel && commas != kTemperatureChannelCommas) {
      TORNQUIL_RETURN_IF_FAILED(
          Reject(collection, &rejected, [&] { return WrongStructure(file, "4 fields", commas); }));
    }
    if (!rejected && file.is_soil_channel && commas != kSoilChannelCommas) {
      TORNQUIL_RETURN_IF_FAILED(
          Reject(collection, &rejected, [&] { return WrongStructure(file, "1 field", commas); }));
    }
  }
  if (file.line_number == 1) return TakeHeader(collection, file, line);

  std::string_view data = line;
  if (options.empty || options.csv) {
    AssignWorkingText(collection.recoded, line);
    if (options.empty) StripEmptyMarkersInPlace(collection.recoded);
    if (options.csv) RecodeDataLineInPlace(collection.recoded);
    data = collection.recoded;
  }
  const TimeField time_field = TimeFieldOf(data, options.separator);
  // The time field is what comes before the separator; nothing without one.
  if (!rejected && time_field.text.size() > kMaxTimeFieldLength) {
    TORNQUIL_RETURN_IF_FAILED(Reject(collection, &rejected, [&] {
      return LineLabel(file) + " has no datetime in field 1 - ignored";
    }));
  }

  if (time_field.text != collection.previous_time_field ||
      time_field.separated != collection.previous_separated) {
    if (rejected) return {};
    if (!collection.first_date) {
      std::size_t blank = data.find(' ');
      std::string_view date =
          blank == std::string_view::npos ? std::string_view() : data.substr(0, blank + 1);
      collection.first_date = ReadRecordDate(date, collection.tools.text);
    }
    TORNQUIL_RETURN_IF_FAILED(collection.writer.WriteLine(data));
    ++collection.lines_written;
    collection.previous_time_field.assign(time_field.text);
    collection.previous_separated = time_field.separated;
    return {};
  }

  // Same time as the last line written from this file; a line already
  // rejected counts a second error but prints no second message.
  ++collection.errors;
  if (options.debug && !rejected) {
    // The time field is shown as the line has it, with its separator.
    std::string shown = collection.previous_time_field;
    if (collection.previous_separated) shown += options.separator;
    return SayOrFail(collection.tools.console,
                     LineLabel(file) + " has same time as predecessor: " + shown + " ignored");
  }
  return {};
}

Failure CollectFile(Collection& collection, const std::string& directory, const std::string& name) {
  const StageTools& tools = collection.tools;
  std::string path = directory + name;
  std::unique_ptr<File> handle;
  if (int error = tools.platform.OpenForReading(path, &handle)) {
    return Failure(Operation::kOpen, path, error);
  }
  tools.progress.BeginFile();
  LineReader reader(tools.progress.CountBytes(std::move(handle)), path);

  // The per-channel files of older exports are told by the pattern that
  // found them: the search ignores letter case, so a name may read "ch".
  InputFile file{name, collection.structure == LineStructure::kTemperatureChannel,
                 collection.structure == LineStructure::kSoilChannel};
  collection.previous_time_field.clear();
  collection.previous_separated = false;
  try {
    while (!reader.AtEnd()) {
      std::string_view line = reader.ReadLine();
      TORNQUIL_RETURN_IF_FAILED(reader.ReadFailure());
      TORNQUIL_RETURN_IF_FAILED(CollectLine(collection, file, line));
      tools.progress.LineDone();
    }
  } catch (const std::bad_alloc&) {
    // A line that the reader could hold and its copy cannot (recoded with
    // -empty or -csv) fails as a read of its file, as a longer one does.
    return reader.OutOfMemoryFailure();
  }
  TORNQUIL_RETURN_IF_FAILED(reader.ReadFailure());
  TORNQUIL_RETURN_IF_FAILED(NoteBytesAfterEndMark(tools.notes, tools.console, reader));
  return reader.Close();
}

// The phase is named after the target's bare name; its bytes are those of all
// the files it lists (unknown when one size is).
void ShowCollectionPhase(const StageTools& tools, const std::string& directory,
                         const std::vector<std::string>& names, const std::string& target) {
  std::int64_t bytes = 0;
  for (const std::string& name : names) {
    std::int64_t size = tools.platform.FileSizeBytes(directory + name);
    if (size < 0) {
      bytes = -1;
      break;
    }
    bytes += size;
  }
  std::string_view bare_name = target;
  bare_name.remove_prefix(SplitPattern(target, tools.platform.Paths()).directory.size());
  tools.progress.BeginPhase("collect " + std::string(bare_name), static_cast<int>(names.size()),
                            bytes);
}

}  // namespace

Failure CollectExportFiles(const StageTools& tools, std::string_view pattern,
                           const std::string& target, CollectionResult* result) {
  *result = CollectionResult{};
  const PatternParts parts = SplitPattern(pattern, tools.platform.Paths());
  const std::string& directory = parts.directory;
  FoundEntries found;
  if (int error = ListMatchingFiles(tools.platform, pattern, &found)) {
    return Failure(Operation::kSearchDirectory, directory, error);
  }
  for (const std::string& name : found.not_files) {
    tools.console.Warn(ShownName(directory + name) + " is not a regular file: passed over");
  }
  for (const std::string& name : found.unwritable_names) {
    tools.console.Warn(ShownName(directory + name) +
                       " has a name with characters outside this system's code page (shown as "
                       "\"?\"): passed over");
  }
  const std::vector<std::string>& names = found.files;

  ShowCollectionPhase(tools, directory, names, target);
  Collection collection(tools, target);
  collection.structure = LineStructureOf(parts.name_pattern);
  for (const std::string& name : names) {
    TORNQUIL_RETURN_IF_FAILED(CollectFile(collection, directory, name));
  }
  // The target replaces what an earlier run left only now that it is whole.
  if (collection.target_created) TORNQUIL_RETURN_IF_FAILED(collection.writer.Commit());
  result->target_written = collection.target_created;
  result->first_date = collection.first_date;
  return SayOrFail(tools.console, "r/w " + std::to_string(collection.lines_read) + "/" +
                                      std::to_string(collection.lines_written) + " lines with " +
                                      std::to_string(collection.errors) + " errors in " +
                                      std::to_string(collection.files) + " files to " +
                                      ShownName(target));
}

}  // namespace tornquil
