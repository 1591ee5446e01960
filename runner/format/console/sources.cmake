# Sources of runner/format/console: target_sources(runner_format PRIVATE ${CMAKE_CURRENT_LIST_DIR}/...)
