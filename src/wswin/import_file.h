// The WSWin import file: its name, its creation with the column code line,
// and the date and time columns of its data lines.
#pragma once

#include <string>
#include <string_view>

#include "base/date_time.h"
#include "base/failure.h"
#include "platform/platform.h"
#include "text/output_file.h"
#include "text/text_settings.h"

namespace tornquil {

// Two empty columns for date and time, then the 35 WSWin column codes.
inline constexpr std::string_view kWswinCodeLine =
    ";;1;17;133;2;18;35;36;45;134;42;41;3;19;4;20;5;21;6;22;7;23;8;24;29;30;31;32;25;26;27;28;13;"
    "14;15;16";

// "EXPmm_yy.csv": the file named after the month of `date` (the date of the
// first record, as ReadRecordDate reads it).
std::string ExpFileName(const DateTime& date, const TextSettings& settings);

// Appends the date and time columns of a record whose first field is
// `field`: "dd.mm.yyyy;hh:mm", or a lone ";" when the field is no date-time.
void WswinDateTime(std::string_view field, const TextSettings& settings, std::string& out);

// The same columns of a field that ReadStationTimeField read as `value`: what
// WswinDateTime appends for that field, without reading it again; put at
// `out`, which has room for them. Returns their end.
inline constexpr std::size_t kStationDateTimeLength = 16;  // "dd.mm.yyyy;hh:mm"
char* PutStationDateTime(const DateTime& value, char* out);

// Creates the file `path` in `folder` into `*file` and writes the code line.
// The file takes its final name when `*file` is committed.
Failure CreateWswinFile(Platform& platform, const OutputFolder& folder, const std::string& path,
                        OutputFile* file);

}  // namespace tornquil
