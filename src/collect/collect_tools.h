// What the run hands every collect stage besides the files it works on.
#pragma once

#include "base/console_sink.h"
#include "base/progress.h"
#include "base/run_options.h"
#include "collect/file_notes.h"
#include "platform/platform.h"
#include "text/text_settings.h"

namespace tornquil {

struct CollectTools {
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
