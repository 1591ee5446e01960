# Every library defined below platform/ and runner/ is part of the runner package. Each gets
# the name a consumer uses, the same after add_subdirectory and after find_package:
# runner::runner, runner::platform, and runner::<name> for runner_<name>.
function(runner_collect_libraries directory out)
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    set(libraries "")
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        # The layers folded into these (layer_*) are the build's own and keep their names.
        if(type MATCHES "^(STATIC|INTERFACE)_LIBRARY$" AND target MATCHES "^(platform|runner|runner_.*)$")
            list(APPEND libraries ${target})
        endif()
    endforeach()
    foreach(subdirectory IN LISTS subdirectories)
        runner_collect_libraries(${subdirectory} more)
        list(APPEND libraries ${more})
    endforeach()
    set(${out} ${libraries} PARENT_SCOPE)
endfunction()

runner_collect_libraries(${PROJECT_SOURCE_DIR}/platform platform_libraries)
runner_collect_libraries(${PROJECT_SOURCE_DIR}/runner runner_libraries)
set(RUNNER_PACKAGE_LIBRARIES ${platform_libraries} ${runner_libraries})
foreach(library IN LISTS RUNNER_PACKAGE_LIBRARIES)
    string(REGEX REPLACE "^runner_" "" export_name ${library})
    set_target_properties(${library} PROPERTIES EXPORT_NAME ${export_name})
    add_library(runner::${export_name} ALIAS ${library})
endforeach()
