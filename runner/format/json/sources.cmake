# Sources of runner/format/json: the JSON event stream.
target_sources(runner_format PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/json_escape.cpp
    ${CMAKE_CURRENT_LIST_DIR}/json_hard_end.cpp
    ${CMAKE_CURRENT_LIST_DIR}/json_line.cpp
    ${CMAKE_CURRENT_LIST_DIR}/json_formatter.cpp
)
