# The target SvgGenerator::SvgGenerator (QSvgGenerator, <QSvgGenerator>), over Qt 6 Gui.
include(CMakeFindDependencyMacro)
find_dependency(Qt6 COMPONENTS Gui)
include(${CMAKE_CURRENT_LIST_DIR}/SvgGeneratorTargets.cmake)
