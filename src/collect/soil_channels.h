// Older exports: Sensor.csv and Sensor1.csv built from the times of
// default.csv and the eight soil moisture channel files.
#pragma once

#include <string>

#include "base/failure.h"
#include "stage/stage_tools.h"

namespace tornquil {

// `work_directory` is empty or ends in a path delimiter.
Failure MergeSoilChannels(const StageTools& tools, const std::string& work_directory);

}  // namespace tornquil
