# What `cmake --install` puts under the prefix: the two programs and, on Linux, their desktop
# entry, icons, AppStream metadata, job file type, manual pages and shell completion, and the
# Debian package that CPack makes of that tree (make package); on Windows, the DLLs, plugins
# and data files beside them (WindowsDeploy.cmake).
include(GNUInstallDirs)

set(STATIONLINK_APP_ID org.stationlink.StationLink)
set(STATIONLINK_RELEASE_DATE 2026-12-24)
# Where the AppStream data says the project lives; its screenshots/ holds docs/screenshots.
set(STATIONLINK_HOMEPAGE "https://stationlink.org" CACHE STRING "The project's web site")

install(TARGETS stationlink stationlink-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The CAD and GIS module in the package's private library folder, where the programs' run path
# points (cmake/StationLink.cmake).
if(TARGET stationlink-gis)
    install(TARGETS stationlink-gis LIBRARY DESTINATION ${STATIONLINK_MODULE_DIR})
endif()

if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/WindowsDeploy.cmake)
    return()
endif()
if(NOT UNIX OR APPLE)
    return()
endif()

set(data ${PROJECT_SOURCE_DIR}/data)
install(FILES ${data}/${STATIONLINK_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${data}/${STATIONLINK_APP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/data/${STATIONLINK_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/data/${STATIONLINK_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${data}/${STATIONLINK_APP_ID}.mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME ${STATIONLINK_APP_ID}.xml)
foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/src/app/icons/hicolor/${size}x${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${STATIONLINK_APP_ID}.png)
endforeach()
install(FILES ${data}/stationlink-cli.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME stationlink-cli)

# The package's own documents: its copyright and changelog, as Debian keeps them.
set(STATIONLINK_PACKAGE_CONTACT "StationLink maintainers <maintainers@stationlink.org>")
set(STATIONLINK_RELEASE_DATE_RFC2822 "Thu, 24 Dec 2026 12:00:00 +0000")
set(CPACK_PACKAGE_CONTACT "${STATIONLINK_PACKAGE_CONTACT}")
configure_file(${data}/debian/changelog.in ${PROJECT_BINARY_DIR}/data/changelog @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/data/changelog.gz
    COMMAND gzip -9 -n -f -k ${PROJECT_BINARY_DIR}/data/changelog
    DEPENDS ${PROJECT_BINARY_DIR}/data/changelog)
add_custom_target(package_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/data/changelog.gz)
install(FILES ${data}/debian/copyright ${PROJECT_BINARY_DIR}/data/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/stationlink)

# The manual pages are made from the built programs' --help, so they cannot fall behind.
option(STATIONLINK_MAN_PAGES "Make the manual pages with help2man" ON)
if(STATIONLINK_MAN_PAGES AND NOT CMAKE_CROSSCOMPILING)
    find_program(HELP2MAN help2man REQUIRED)
    set(pages "")
    foreach(entry "stationlink|the desktop program for total station records"
                  "stationlink-cli|convert, receive and send total station records")
        string(REPLACE "|" ";" entry "${entry}")
        list(GET entry 0 program)
        list(GET entry 1 name_line)
        set(page ${PROJECT_BINARY_DIR}/man/${program}.1.gz)
        add_custom_command(OUTPUT ${page}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
            COMMAND bash ${data}/make-man-page $<TARGET_FILE:${program}> "${name_line}"
                    ${data}/${program}.h2m ${page}
            DEPENDS ${program} ${data}/make-man-page ${data}/${program}.h2m
            COMMENT "Writing the manual page ${program}(1)")
        list(APPEND pages ${page})
    endforeach()
    add_custom_target(man_pages ALL DEPENDS ${pages})
    install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# The Debian package: its dependencies are found by dpkg-shlibdeps from the binaries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME stationlink)
set(CPACK_PACKAGE_VENDOR "StationLink")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "total station records: download, edit, convert, upload")
set(CPACK_PACKAGE_DESCRIPTION
    "StationLink takes the coordinate and measurement records of a total\n"
    "station over an RS-232 serial link, keeps the coordinate records in an\n"
    "editable point table, saves and opens job files, sends points back to the\n"
    "instrument, converts point files to and from the formats of other survey\n"
    "and CAD programs, and prints the point book. The command-line companion\n"
    "stationlink-cli converts, receives and sends from scripts.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's texts are Chinese: without a CJK font they are boxes, so one is a dependency,
# whichever of the common ones is there (dpkg-shlibdeps adds the libraries after it).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei")
# stationlink_shlibs_dependency(FILE SONAME VAR): the dependency that the shlibs file of the
# Debian package holding the library FILE names for SONAME, as dpkg-shlibdeps would find it for
# a linked library; empty where dpkg does not know the file.
function(stationlink_shlibs_dependency file soname var)
    set(${var} "" PARENT_SCOPE)
    file(REAL_PATH ${file} real)
    execute_process(COMMAND dpkg -S ${real} OUTPUT_VARIABLE owner RESULT_VARIABLE status
                    ERROR_QUIET)
    if(NOT status EQUAL 0 OR NOT owner MATCHES "^([^ ,]+): ")
        message(STATUS "no Debian package holds ${real}: the package does not name it")
        return()
    endif()
    execute_process(COMMAND dpkg-query --control-path ${CMAKE_MATCH_1} shlibs
                    OUTPUT_VARIABLE shlibs OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    string(REGEX MATCH "^(.+)\\.so\\.(.+)$" unused ${soname})
    set(key "${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ")
    if(shlibs)
        file(STRINGS ${shlibs} lines)
        foreach(line IN LISTS lines)
            string(FIND "${line}" "${key}" at)
            if(at EQUAL 0)
                string(LENGTH "${key}" length)
                string(SUBSTRING "${line}" ${length} -1 dependency)
                set(${var} "${dependency}" PARENT_SCOPE)
                return()
            endif()
        endforeach()
    endif()
    message(FATAL_ERROR "the shlibs file of the package holding ${real} names no ${soname}")
endfunction()

# PROJ is opened on first use, not linked, so dpkg-shlibdeps does not see it: the package
# depends on it as its shlibs file tells for the SONAME the build opens ("libproj25 (>= 9.1.1)").
get_property(proj_soname GLOBAL PROPERTY STATIONLINK_PROJ_SONAME)
if(proj_soname)
    stationlink_shlibs_dependency(${STATIONLINK_PROJ_FILE} ${proj_soname} proj_dependency)
    if(proj_dependency)
        string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${proj_dependency}")
    endif()
endif()
include(CPack)
