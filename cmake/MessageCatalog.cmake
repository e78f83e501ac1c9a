# The command line's message catalog (GNU gettext): po/zh_CN.po compiled with msgfmt into
# <build>/src/cli/locale/zh_CN/LC_MESSAGES/stationlink-cli.mo, where the program in the build
# tree finds it, and installed under share/locale. `cmake --build build --target update-po`
# collects every message wrapped in Tr, TrCount, Mark or MarkCount into po/stationlink-cli.pot
# and merges it into po/zh_CN.po, whose new entries then want their Chinese.
# Windows' C library has no gettext: there the program reads the same compiled catalog itself,
# from share/locale of the folder it is deployed in (msgfmt runs on the building machine).
include(GNUInstallDirs)
find_program(STATIONLINK_MSGFMT msgfmt REQUIRED)
set(catalog_dir ${CMAKE_CURRENT_BINARY_DIR}/locale/zh_CN/LC_MESSAGES)
set(catalog ${catalog_dir}/stationlink-cli.mo)
add_custom_command(OUTPUT ${catalog}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${catalog_dir}
    COMMAND ${STATIONLINK_MSGFMT} --check --output-file=${catalog} ${PROJECT_SOURCE_DIR}/po/zh_CN.po
    DEPENDS ${PROJECT_SOURCE_DIR}/po/zh_CN.po
    COMMENT "Compiling the Chinese message catalog")
add_custom_target(message_catalog ALL DEPENDS ${catalog})
add_dependencies(stationlink-cli message_catalog)
install(FILES ${catalog} DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/zh_CN/LC_MESSAGES)

find_program(STATIONLINK_XGETTEXT xgettext)
find_program(STATIONLINK_MSGMERGE msgmerge)
if(STATIONLINK_XGETTEXT AND STATIONLINK_MSGMERGE)
    file(GLOB_RECURSE message_sources CONFIGURE_DEPENDS
        ${PROJECT_SOURCE_DIR}/src/common/*.cpp ${PROJECT_SOURCE_DIR}/src/common/*.h
        ${PROJECT_SOURCE_DIR}/src/exchange/*.cpp ${PROJECT_SOURCE_DIR}/src/exchange/*.h
        ${PROJECT_SOURCE_DIR}/src/cli/*.cpp ${PROJECT_SOURCE_DIR}/src/cli/*.h)
    # Named from the source folder, so the template's references do not depend on where it is.
    set(relative_sources "")
    foreach(source IN LISTS message_sources)
        file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
        list(APPEND relative_sources ${relative})
    endforeach()
    add_custom_target(update-po
        COMMAND ${STATIONLINK_XGETTEXT} --language=C++ --from-code=UTF-8 --sort-by-file
                --keyword=Tr --keyword=TrCount:1,2 --keyword=Mark --keyword=MarkCount:1,2
                --package-name=stationlink-cli --package-version=${PROJECT_VERSION}
                --output=po/stationlink-cli.pot ${relative_sources}
        COMMAND ${STATIONLINK_MSGMERGE} --quiet --update --backup=none --sort-by-file
                po/zh_CN.po po/stationlink-cli.pot
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        COMMENT "Collecting the command line's messages into po/")
endif()
