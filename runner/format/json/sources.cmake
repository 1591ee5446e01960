# Sources of runner/format/json: target_sources(runner_format PRIVATE ${CMAKE_CURRENT_LIST_DIR}/...)
