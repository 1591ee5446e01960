# Sources of runner/format/terminal: terminfo reading, colour strings, and the console writer
# with the pipe-name rule, which stand in for a console API this system lacks.
target_sources(runner_format PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/color_rule.cpp
    ${CMAKE_CURRENT_LIST_DIR}/console/console_writer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/console/pipe_name.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mintty_description.cpp
    ${CMAKE_CURRENT_LIST_DIR}/parameterized_string.cpp
    ${CMAKE_CURRENT_LIST_DIR}/parameterized_tokens.cpp
    ${CMAKE_CURRENT_LIST_DIR}/terminal_setup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/terminfo_database.cpp
    ${CMAKE_CURRENT_LIST_DIR}/terminfo_description.cpp
    ${CMAKE_CURRENT_LIST_DIR}/terminfo_names.cpp
    ${CMAKE_CURRENT_LIST_DIR}/terminfo_parser.cpp
    ${CMAKE_CURRENT_LIST_DIR}/terminfo_writer.cpp
)
