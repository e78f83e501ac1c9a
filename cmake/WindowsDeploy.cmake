# The Windows programs' folder as `cmake --install` lays it out, ready to run where it is put:
#   bin/           stationlink.exe, stationlink-cli.exe, the Qt DLLs, the compiler's runtime DLLs,
#                  qt.conf
#   plugins/       the platform (windows, offscreen), style and image plugins (Qt 6 prints on
#                  Windows without a plugin)
#   translations/  qtbase_zh_CN.qm, Qt's own dialog texts in Chinese
#   share/proj/    proj.db, PROJ's coordinate system database
#   share/locale/  zh_CN/LC_MESSAGES/stationlink-cli.mo, the command line's Chinese messages,
#                  which it reads itself (Windows has no gettext)
# qt.conf beside the programs names that folder (bin/..) as Qt's prefix, where Qt finds its
# plugins and translations; PROJ finds its database from the program's folder
# (bin/../share/proj) by itself. No environment is needed.

set(qt_dlls Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport Qt6::SerialPort)
if(TARGET Qt6::Svg)
    list(APPEND qt_dlls Qt6::Svg)
elseif(TARGET SvgGenerator::SvgGenerator)
    list(APPEND qt_dlls SvgGenerator::SvgGenerator)
endif()
install(IMPORTED_RUNTIME_ARTIFACTS ${qt_dlls} RUNTIME DESTINATION bin LIBRARY DESTINATION bin)

# Plugin targets by folder; those the Qt at hand does not have are left out.
set(qt_plugins
    "platforms,QWindowsIntegrationPlugin,QOffscreenIntegrationPlugin"
    "styles,QWindowsVistaStylePlugin"
    "imageformats,QICOPlugin,QJpegPlugin,QGifPlugin,QSvgPlugin"
    "iconengines,QSvgIconPlugin")
foreach(entry ${qt_plugins})
    string(REPLACE "," ";" entry "${entry}")
    list(POP_FRONT entry folder)
    foreach(plugin ${entry})
        if(TARGET Qt6::${plugin})
            install(IMPORTED_RUNTIME_ARTIFACTS Qt6::${plugin} LIBRARY DESTINATION plugins/${folder}
                    RUNTIME DESTINATION plugins/${folder})
        endif()
    endforeach()
endforeach()

# Qt's DLLs and ours link the compiler's C++ runtime and POSIX threads as DLLs.
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${found}")
        message(FATAL_ERROR "the compiler does not know where ${dll} is")
    endif()
    install(FILES ${found} DESTINATION bin)
endforeach()

install(FILES ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}/qtbase_zh_CN.qm
        DESTINATION translations)
find_file(STATIONLINK_PROJ_DB proj.db PATHS ${PROJ_DIR}/../../../share/proj REQUIRED
          NO_DEFAULT_PATH)
install(FILES ${STATIONLINK_PROJ_DB} DESTINATION share/proj)
install(FILES ${PROJECT_SOURCE_DIR}/src/app/windows/qt.conf DESTINATION bin)
