// Older exports: Sensor.csv and Sensor1.csv built from the times of
// default.csv and the eight soil moisture channel files.
#pragma once

#include <string>

#include "run/run_context.h"

namespace tornquil {

// `work_directory` is empty or ends in a path delimiter.
Status MergeSoilChannels(RunContext& context, const std::string& work_directory);

}  // namespace tornquil
