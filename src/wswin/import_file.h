// The WSWin import file: its name, its creation with the column code line,
// and the date and time columns of its data lines.
#pragma once

#include <string>
#include <string_view>

#include "run/run_context.h"
#include "text/text_settings.h"

namespace tornquil {

// Two empty columns for date and time, then the 35 WSWin column codes.
inline constexpr std::string_view kWswinCodeLine =
    ";;1;17;133;2;18;35;36;45;134;42;41;3;19;4;20;5;21;6;22;7;23;8;24;29;30;31;32;25;26;27;28;13;"
    "14;15;16";

// "EXPmm_yy.csv" for a text that begins with a year-first date ("-" or "/"
// as chosen by its fifth character); the empty text when the date does not read.
std::string ExpFileName(std::string_view text, const TextSettings& settings);

// Appends the date and time columns of a record whose first field is
// `field`: "dd.mm.yyyy;hh:mm", or a lone ";" when the field is no date-time.
void WswinDateTime(std::string_view field, const TextSettings& settings, std::string& out);

// The file's name: the one taken from the first record's month, or, when no
// record gave one, the fallback from the start time, which it keeps from then
// on.
const std::string& NameWswinFile(RunContext& context);

// Creates the file under that name in the output directory and writes the
// code line into context.files.wswin_file. A file that cannot be created ends
// the run with 5.
Status CreateWswinFile(RunContext& context);

}  // namespace tornquil
