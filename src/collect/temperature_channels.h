// Older exports: allsensors.csv built from Sensor.csv, Sensor1.csv and the
// eight temperature channel files.
#pragma once

#include <string>

#include "run/run_context.h"

namespace tornquil {

// `work_directory` is empty or ends in a path delimiter.
Status MergeTemperatureChannels(RunContext& context, const std::string& work_directory);

}  // namespace tornquil
