# Sources of runner/format/console: the pretty and terse formats.
target_sources(runner_format PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/console_lines.cpp
    ${CMAKE_CURRENT_LIST_DIR}/console_output.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pretty_formatter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/report_sections.cpp
    ${CMAKE_CURRENT_LIST_DIR}/terse_formatter.cpp
)
