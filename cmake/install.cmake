# Install rules of the runner package: headers below include/runner/, the static libraries,
# and a package configuration that find_package(runner CONFIG) reads.
include(CMakePackageConfigHelpers)

set(RUNNER_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/runner)

install(TARGETS ${RUNNER_PACKAGE_LIBRARIES}
    EXPORT runner-targets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/runner)
foreach(folder runner platform)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/${folder}
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/runner
        FILES_MATCHING PATTERN "*.hpp")
endforeach()

# The GoogleTest layer's headers keep their include folder of their own, seen only through
# runner::gtest.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/runner/gtest/include/
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/runner/runner/gtest/include)

install(EXPORT runner-targets NAMESPACE runner:: DESTINATION ${RUNNER_PACKAGE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/runner-config.cmake.in
    ${PROJECT_BINARY_DIR}/runner-config.cmake
    INSTALL_DESTINATION ${RUNNER_PACKAGE_DIR})
# Before 1.0 a minor version may break what the one before offered.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/runner-config-version.cmake
    COMPATIBILITY SameMinorVersion)
install(FILES
    ${PROJECT_BINARY_DIR}/runner-config.cmake
    ${PROJECT_BINARY_DIR}/runner-config-version.cmake
    ${CMAKE_CURRENT_LIST_DIR}/RunnerDiscoverTests.cmake
    ${CMAKE_CURRENT_LIST_DIR}/RunnerDiscoverTestsScript.cmake
    DESTINATION ${RUNNER_PACKAGE_DIR})

include(${CMAKE_CURRENT_LIST_DIR}/pkg_config.cmake)
runner_pkg_config_file(runner "The runner: test markers, checks and the entry a main calls")
runner_pkg_config_file(runner_main "A main that runs every registered test" REQUIRES runner)
