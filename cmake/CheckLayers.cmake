# Checks that every source under src/ includes the headers of its own module
# and of the modules it may use (cmake/Layers.cmake), and no others. Every
# module's headers are found from the same include root, src/, so the
# compiler accepts an include that goes up the layers; this check is what
# refuses it. Run by CTest as Layers.IncludeGraph.
#
#   cmake [-DTORNQUIL_SOURCE_ROOT=DIR] -P cmake/CheckLayers.cmake
#
# DIR defaults to the project's src/. Looks at lines of the form
# #include "module/...", in every .h and .cpp below DIR; a source must sit
# in a module's folder. Exits non-zero after naming each offending line as
# file:line, with the edge it would add, and then the edges in all.
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

if(NOT DEFINED TORNQUIL_SOURCE_ROOT)
  set(TORNQUIL_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/../src)
endif()
get_filename_component(root "${TORNQUIL_SOURCE_ROOT}" ABSOLUTE)
if(NOT IS_DIRECTORY "${root}")
  message(FATAL_ERROR "no source directory ${root}")
endif()
# Paths are shown from the root's parent: "src/run/run.cpp:5".
get_filename_component(shown_from "${root}" DIRECTORY)

# The check has to see every file there is, so here (unlike in the build's
# source lists) the files are found by pattern.
file(GLOB_RECURSE sources LIST_DIRECTORIES false RELATIVE "${root}" "${root}/*.h" "${root}/*.cpp")
list(SORT sources)

set(faults 0)
set(edges "")
foreach(source IN LISTS sources)
  file(RELATIVE_PATH shown "${shown_from}" "${root}/${source}")
  string(FIND "${source}" "/" slash)
  if(slash EQUAL -1)
    message(NOTICE "${shown}: not in a module's folder")
    math(EXPR faults "${faults} + 1")
    continue()
  endif()
  string(SUBSTRING "${source}" 0 ${slash} module)
  if(NOT module IN_LIST TORNQUIL_MODULES)
    message(NOTICE "${shown}: ${module}/ is no module of cmake/Layers.cmake")
    math(EXPR faults "${faults} + 1")
    continue()
  endif()
  set(allowed ${module} ${TORNQUIL_MODULE_USES_${module}})

  # One list element per line: first take out what a CMake list would split
  # at or escape with (semicolons, brackets, backslashes).
  file(READ "${root}/${source}" text)
  string(REPLACE ";" "," text "${text}")
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  string(REPLACE "\\" "/" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"(([^\"/]+)/[^\"]*)\"")
      continue()
    endif()
    set(header "${CMAKE_MATCH_1}")
    set(used "${CMAKE_MATCH_2}")
    if(used IN_LIST allowed)
      continue()
    endif()
    math(EXPR faults "${faults} + 1")
    if(NOT used IN_LIST TORNQUIL_MODULES)
      message(NOTICE "${shown}:${number}: includes \"${header}\", and ${used}/ is no module")
      continue()
    endif()
    message(NOTICE "${shown}:${number}: #include \"${header}\": ${module} may not use ${used}")
    set(edge "${module} -> ${used}")
    if(NOT edge IN_LIST edges)
      list(APPEND edges "${edge}")
      set(count_${module}_${used} 0)
    endif()
    math(EXPR count_${module}_${used} "${count_${module}_${used}} + 1")
  endforeach()
endforeach()

list(LENGTH sources checked)
if(faults EQUAL 0)
  message(STATUS "Layers ok: ${checked} files include only what their modules may use")
  return()
endif()
list(SORT edges)
message(NOTICE "Edges that break the layering (includes):")
foreach(edge IN LISTS edges)
  string(REPLACE " -> " ";" ends "${edge}")
  list(GET ends 0 from)
  list(GET ends 1 to)
  message(NOTICE "  ${edge} (${count_${from}_${to}})")
endforeach()
message(FATAL_ERROR "${faults} of the includes in ${checked} files break the layering "
                    "of cmake/Layers.cmake")
