include(CMakeFindDependencyMacro)
find_dependency(Boost 1.72)
find_dependency(fmt)
include(${CMAKE_CURRENT_LIST_DIR}/vqcg_implTargets.cmake)
