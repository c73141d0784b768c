# Fails when a tracked C++ source differs from what clang-format makes of it with the repository's
# .clang-format. Run as: cmake -DROOT=<source dir> -DCLANG_FORMAT=<program> -P check_format.cmake
# Only version 14 (Debian 12's) is accepted: other versions format some constructs differently,
# and a check that passes on one machine and fails on the next teaches nothing.
cmake_minimum_required(VERSION 3.25)
if(NOT CLANG_FORMAT)
  message(FATAL_ERROR "clang-format 14 not found (Debian: apt-get install clang-format)")
endif()
execute_process(COMMAND ${CLANG_FORMAT} --version OUTPUT_VARIABLE version)
if(NOT version MATCHES "version 14\\.")
  message(FATAL_ERROR "${CLANG_FORMAT} is not clang-format 14: ${version}")
endif()

find_program(GIT git)
execute_process(COMMAND ${GIT} -C ${ROOT} ls-files -- "*.cpp" "*.h"
                OUTPUT_VARIABLE tracked RESULT_VARIABLE git_result)
if(NOT git_result EQUAL 0)
  message(FATAL_ERROR "not a git checkout: the format check reads the tracked files")
endif()
string(REPLACE "\n" ";" files "${tracked}")
list(FILTER files EXCLUDE REGEX "^$")
list(LENGTH files count)

# --Werror makes every replacement a finding; each is printed with its file and line.
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror --style=file ${files}
                WORKING_DIRECTORY ${ROOT} RESULT_VARIABLE result ERROR_VARIABLE findings)
if(NOT result EQUAL 0)
  string(REGEX MATCHALL "[^\n]*: error: code should be clang-formatted" lines "${findings}")
  set(offenders "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE ":[0-9]+:[0-9]+: error:.*" "" file "${line}")
    list(APPEND offenders "${file}")
  endforeach()
  list(REMOVE_DUPLICATES offenders)
  list(JOIN offenders "\n  " shown)
  message(FATAL_ERROR "${findings}\nNot formatted (clang-format -i FILE):\n  ${shown}")
endif()
message(STATUS "${count} files formatted")
