# Install rules of the runner package: headers below include/runner/, the static libraries,
# and a package configuration that find_package(runner CONFIG) reads.
include(CMakePackageConfigHelpers)

set(RUNNER_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/runner)

install(TARGETS ${RUNNER_PACKAGE_LIBRARIES}
    EXPORT runner-targets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/runner)
# The headers a test file includes, with every header they include (install_headers.cmake):
# those directly in runner/, the platform's headers that README gives users, and the
# GoogleTest and GoogleMock layers', which keep their include folders of their own, seen only
# through runner::gtest and runner::gmock. The layers behind them install only what these include.
set(runner_header_roots "runner/*.hpp" "runner/gtest/include/gtest/*.h"
    "runner/gmock/include/gmock/*.h")
foreach(name startup panic thread test_skip expectation test_ownership heap_pad)
    list(APPEND runner_header_roots platform/${name}.hpp)
endforeach()
install(CODE "
    set(RUNNER_SOURCE_DIR [[${PROJECT_SOURCE_DIR}]])
    set(RUNNER_HEADER_ROOTS [[${runner_header_roots}]])
    set(RUNNER_INCLUDE_FOLDERS . runner/gtest/include runner/gmock/include)
    set(RUNNER_HEADER_DESTINATION [[${CMAKE_INSTALL_INCLUDEDIR}/runner]])
    include([[${CMAKE_CURRENT_LIST_DIR}/install_headers.cmake]])
")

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
runner_pkg_config_file(runner_gtest "GoogleTest's test declarations and assertions on the runner")
runner_pkg_config_file(runner_gtest_main "A main that runs every GoogleTest-style test"
    REQUIRES runner_gtest)
