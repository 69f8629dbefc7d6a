// Conversion of one record value to the unit WSWin takes, by the unit named in
// the field's heading.
#pragma once

#include <string>

#include "text/field_split.h"
#include "text/text_settings.h"

namespace tornquil {

// Appends the WSWin value text of field `m` (1-based) of `record`, converted
// by the unit found in field `m` of `header`, with a decimal comma. With
// `empty`, every "--" is removed from the value.
void ConvertField(int m, const FieldArray& record, const FieldArray& header, bool empty,
                  const TextSettings& settings, std::string& out);

}  // namespace tornquil
