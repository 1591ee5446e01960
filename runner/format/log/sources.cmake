# Sources of runner/format/log: the --logfile file and its lines.
target_sources(runner_format PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/log_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/log_formatter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/log_lines.cpp
)
