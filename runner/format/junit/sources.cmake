# Sources of runner/format/junit: the JUnit XML document.
target_sources(runner_format PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/cdata.cpp
    ${CMAKE_CURRENT_LIST_DIR}/junit_file_formatter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/junit_file_hard_end.cpp
    ${CMAKE_CURRENT_LIST_DIR}/junit_formatter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/junit_names.cpp
    ${CMAKE_CURRENT_LIST_DIR}/testcase.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xml_attribute.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xml_chars.cpp
)
