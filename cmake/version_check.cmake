# runner/version.hpp, which the Bazel targets see too, holds the version of the CMake project:
# a configure stops when the two differ.
file(READ ${PROJECT_SOURCE_DIR}/runner/version.hpp runner_version_header)
foreach(part MAJOR MINOR PATCH)
    if(NOT runner_version_header MATCHES "#define RUNNER_VERSION_${part} ([0-9]+)\n")
        message(FATAL_ERROR "runner/version.hpp defines no RUNNER_VERSION_${part}")
    endif()
    list(APPEND runner_header_version ${CMAKE_MATCH_1})
endforeach()
list(JOIN runner_header_version "." runner_header_version)
if(NOT runner_version_header MATCHES "#define RUNNER_VERSION \"([^\"]*)\"\n")
    message(FATAL_ERROR "runner/version.hpp defines no RUNNER_VERSION")
endif()
if(NOT runner_header_version STREQUAL PROJECT_VERSION OR NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "runner/version.hpp says ${runner_header_version} (RUNNER_VERSION "
                        "\"${CMAKE_MATCH_1}\"), the project says ${PROJECT_VERSION}: make them agree")
endif()
