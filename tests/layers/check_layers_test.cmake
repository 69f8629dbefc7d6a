# The layer check itself, on small source trees written under WORK_DIR: a
# tree that keeps to the layers passes, an upward include and a folder that
# is no module fail with their file, line and edge named.
#
#   cmake -DWORK_DIR=DIR -P tests/layers/check_layers_test.cmake
cmake_minimum_required(VERSION 3.20)
set(check ${CMAKE_CURRENT_LIST_DIR}/../../cmake/CheckLayers.cmake)
set(root ${WORK_DIR}/src)
file(REMOVE_RECURSE ${WORK_DIR})

# Runs the check on the tree as it is now and compares exit code and output.
function(expect_check should_pass)
  execute_process(COMMAND ${CMAKE_COMMAND} -DTORNQUIL_SOURCE_ROOT=${root} -P ${check}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(should_pass AND NOT code EQUAL 0)
    message(FATAL_ERROR "expected the check to pass, it failed:\n${out}")
  elseif(NOT should_pass AND code EQUAL 0)
    message(FATAL_ERROR "expected the check to fail, it passed:\n${out}")
  endif()
  foreach(expected IN LISTS ARGN)
    string(FIND "${out}" "${expected}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "expected \"${expected}\" in the output of the check:\n${out}")
    endif()
  endforeach()
endfunction()

# Includes of the own module, of lower modules and of the library pass; so
# does a quoted include without a folder.
file(WRITE ${root}/text/lines.h "#pragma once\n#include <string>\n\n#include \"platform/platform.h\"\n")
file(WRITE ${root}/text/lines.cpp "#include \"text/lines.h\"\n#include \"base/file.h\"\n#include \"local.h\"\n")
file(WRITE ${root}/run/run.cpp "#include \"merge/merge.h\"\n#include \"text/lines.h\"\n")
expect_check(TRUE "Layers ok: 3 files")

# The tools every stage gets sit below the stages: collect and merge use
# them, and they use none of the stages.
file(WRITE ${root}/stage/tools.h "#pragma once\n#include \"text/lines.h\"\n")
file(WRITE ${root}/collect/list.cpp "#include \"stage/tools.h\"\n")
file(WRITE ${root}/merge/pass.cpp "#include \"collect/list.h\"\n#include \"stage/tools.h\"\n")
expect_check(TRUE "Layers ok: 6 files")
file(WRITE ${root}/stage/notes.cpp "#include \"stage/tools.h\"\n#include \"collect/list.h\"\n")
file(WRITE ${root}/wswin/line.cpp "#include \"stage/tools.h\"\n")
expect_check(FALSE
  "src/stage/notes.cpp:2: #include \"collect/list.h\": stage may not use collect\n"
  "src/wswin/line.cpp:1: #include \"stage/tools.h\": wswin may not use stage\n")
file(REMOVE_RECURSE ${root}/stage ${root}/collect ${root}/merge/pass.cpp ${root}/wswin)

# The line is counted past semicolons, brackets, backslashes and empty lines.
file(WRITE ${root}/text/numbers.cpp
     "// [a; b] \\\n\nint x[2] = {1, 2};\n  #  include \"run/run.h\"\n#include \"run/usage.h\"\n")
expect_check(FALSE
  "src/text/numbers.cpp:4: #include \"run/run.h\": text may not use run\n"
  "src/text/numbers.cpp:5: #include \"run/usage.h\": text may not use run\n"
  "  text -> run (2)\n")
file(REMOVE ${root}/text/numbers.cpp)

# A folder the layer list does not know is a fault of its own: its sources
# would otherwise go unchecked.
file(WRITE ${root}/extra/helper.h "#pragma once\n")
expect_check(FALSE "src/extra/helper.h: extra/ is no module of cmake/Layers.cmake")
file(REMOVE_RECURSE ${root}/extra)
expect_check(TRUE)
