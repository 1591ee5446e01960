# Sources of runner/format/terminal: target_sources(runner_format PRIVATE ${CMAKE_CURRENT_LIST_DIR}/...)
