// Older exports: allsensors.csv built from Sensor.csv, Sensor1.csv and the
// eight temperature channel files.
#pragma once

#include <string>

#include "base/failure.h"
#include "stage/stage_tools.h"

namespace tornquil {

// `work_directory` is empty or ends in a path delimiter.
Failure MergeTemperatureChannels(const StageTools& tools, const std::string& work_directory);

}  // namespace tornquil
