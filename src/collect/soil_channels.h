// Older exports: Sensor.csv and Sensor1.csv built from the times of
// default.csv and the eight soil moisture channel files.
#pragma once

#include <string>

#include "base/failure.h"
#include "collect/collect_tools.h"

namespace tornquil {

// `work_directory` is empty or ends in a path delimiter.
Failure MergeSoilChannels(const CollectTools& tools, const std::string& work_directory);

}  // namespace tornquil
