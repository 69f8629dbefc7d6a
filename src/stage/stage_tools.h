// What the run hands every stage (collection, the rebuild of older exports,
// the merge) besides the files it works on.
#pragma once

#include "base/console_sink.h"
#include "base/progress.h"
#include "base/run_options.h"
#include "platform/platform.h"
#include "stage/file_notes.h"
#include "text/text_settings.h"

namespace tornquil {

struct StageTools {
  Platform& platform;
  // The output folder, through which every intermediate file is read and
  // written.
  const OutputFolder& folder;
  ConsoleSink& console;
  Progress& progress;
  FileNotes& notes;  // the one thing the stages change: what has been said about which file
  const RunOptions& options;
  const TextSettings& text;
};

}  // namespace tornquil
