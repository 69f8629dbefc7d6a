// A run started from Explorer, by a double-click or with a folder dropped
// onto Tornquil.exe: the owner is asked for the folder when none was given,
// the results go to a new folder beside it, and the end says what to do with
// them. The conversion itself is the one of a command line (with -wswin
// -monthly, one WSWin file for each month); what these
// functions print goes to standard error, so that standard output keeps
// exactly the report of that command line.
#pragma once

#include <string_view>

#include "platform/platform.h"
#include "run/run_context.h"

namespace tornquil {

// What a double-click shows after the usage text.
inline constexpr std::string_view kAskForFolderLines[] = {
    "To convert the station's files, drag their folder into this window and press Enter.",
    "To close this window, press Enter alone.",
};

// Asks in the window until a line names a folder, or a file whose folder is
// meant, and sets `*folder`. A line whose path the code page cannot hold is
// taken as given, for the run to refuse as it refuses such an argument. An
// empty line or the end of the input ends the run with exit code 1 and sets
// `*closed`: the owner has chosen to close the window.
Status AskForFolder(RunContext& context, ConsoleLines& lines, Argument* folder, bool* closed);

// Makes a new folder for the results of converting `input_folder` and sets
// `*results` to it, with a closing delimiter: beside the input, named after
// it, and never one that exists already; where none can be made there, the
// same name under "Tornquil" in the Documents folder. A Documents folder
// whose path the code page cannot hold is handed on unmade and not exact,
// for the run to refuse as it refuses such an output argument.
Status MakeResultsFolder(RunContext& context, const Argument& input_folder, Argument* results);

// After a run that ended well: the WSWin files to import, and how, and where
// the combined CSV is.
void TellWhatToImport(RunContext& context);

// After a run that failed: one sentence of what to do about the failure
// that ended it.
void TellWhatToDo(RunContext& context);

}  // namespace tornquil
