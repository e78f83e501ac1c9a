# Helpers shared by every folder's CMakeLists.

# GoogleTest built from Debian's googletest sources for the target, for the Windows cross builds
# (no GoogleTest is installed for Windows).
macro(stationlink_gtest_from_sources)
    set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endmacro()

# stationlink_core_library(NAME SOURCES... LINKS ...): a Qt-free static library of the core chain.
function(stationlink_core_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
    # The CAD and GIS module links the core too. Calls inside a library stay direct and
    # inlinable as in the programs' own code (no interposition of its functions is wanted).
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    if(NOT WIN32)
        target_compile_options(${name} PRIVATE -fno-semantic-interposition)
    endif()
endfunction()

# The CAD and GIS module (src/exchange/ogr), opened when a drawing or GIS file is first used,
# lies in the package's private library folder once installed, and in the build tree where the
# programs' installed run path finds it from their own folders (src/app, src/cli).
include(GNUInstallDirs)
set(STATIONLINK_MODULE_DIR ${CMAKE_INSTALL_LIBDIR}/stationlink)
set(STATIONLINK_MODULE_BUILD_DIR ${PROJECT_BINARY_DIR}/src/${STATIONLINK_MODULE_DIR})

# stationlink_needs_gis_module(TARGET): a program that may open the module. It is built first,
# and the program's run path names the module's folder relative to the program ($ORIGIN), so a
# copy of the build tree or of the installed tree moves as a whole.
function(stationlink_needs_gis_module target)
    if(NOT TARGET stationlink-gis)
        return()
    endif()
    add_dependencies(${target} stationlink-gis)
    file(RELATIVE_PATH built ${CMAKE_CURRENT_BINARY_DIR} ${STATIONLINK_MODULE_BUILD_DIR})
    file(RELATIVE_PATH installed ${CMAKE_INSTALL_FULL_BINDIR}
         ${CMAKE_INSTALL_PREFIX}/${STATIONLINK_MODULE_DIR})
    if(built STREQUAL installed)
        # The same run path in both trees: nothing to edit when it is installed.
        set_target_properties(${target} PROPERTIES
            BUILD_WITH_INSTALL_RPATH ON
            INSTALL_RPATH "$ORIGIN/${installed}")
    else()
        set_target_properties(${target} PROPERTIES BUILD_RPATH "$ORIGIN/${built}")
    endif()
endfunction()

# stationlink_test(NAME LABEL folder SOURCES ... LINKS ... [QT] [WINDOWS_PLATFORM]): a
# GoogleTest executable whose cases are registered in CTest one by one, labelled with their
# folder, 60 s each. QT tests get the offscreen platform and their own main
# (tests/app/qt_test_main.cpp or similar in SOURCES). Every test links the tests' own library
# (tests/support: the simulated link). A WINDOWS_PLATFORM test runs, on Windows under Wine, on
# Qt's windows platform instead, on an X display of its own (xvfb-run).
function(stationlink_test name)
    cmake_parse_arguments(ARG "QT;WINDOWS_PLATFORM" "LABEL" "SOURCES;LINKS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LINKS} stationlink_test_support GTest::gtest
                                          GTest::gmock)
    stationlink_needs_gis_module(${name})
    if(NOT ARG_QT)
        target_link_libraries(${name} PRIVATE GTest::gtest_main)
    endif()
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
    target_compile_definitions(${name} PRIVATE
        STATIONLINK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        STATIONLINK_BINARY_DIR="${PROJECT_BINARY_DIR}")
    set(environment "")
    if(ARG_QT)
        # fontconfig and Qt keep allocations until exit: leak reports there are noise.
        set(environment "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0")
    endif()
    if(CMAKE_CROSSCOMPILING)
        # Each start of a Windows test under Wine costs a second: one test per executable. The
        # Windows Qt's DLLs (and the compiler's runtime DLLs beside them) are found through
        # Wine's search path.
        if(ARG_WINDOWS_PLATFORM)
            add_test(NAME ${name} COMMAND xvfb-run -a ${CMAKE_CROSSCOMPILING_EMULATOR}
                                          $<TARGET_FILE:${name}>)
            list(APPEND environment "STATIONLINK_TEST_PLATFORM=windows")
        else()
            add_test(NAME ${name} COMMAND ${name})
        endif()
        # The window's tests share the user's folders there, so they run one at a time.
        set(serial OFF)
        if(ARG_QT)
            list(APPEND environment "WINEPATH=Z:${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}")
            set(serial ON)
        endif()
        # A program that crashes under Wine has its backtrace printed by Wine's debugger and
        # ends with status 0: a run passes only with GoogleTest's closing line and no failure.
        set_tests_properties(${name} PROPERTIES LABELS ${ARG_LABEL} TIMEOUT 600
            ENVIRONMENT "${environment}" RUN_SERIAL ${serial}
            PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] [0-9]+ tests?\\."
            FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\]")
        return()
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS ${ARG_LABEL} TIMEOUT 60 ENVIRONMENT "${environment}")
endfunction()
