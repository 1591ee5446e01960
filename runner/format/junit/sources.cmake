# Sources of runner/format/junit: target_sources(runner_format PRIVATE ${CMAKE_CURRENT_LIST_DIR}/...)
