add_compile_options(-Wall -Wextra -Werror -Wno-missing-field-initializers -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)

# A compiler cache can reuse precompiled headers only when they carry no time stamp.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache" AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options(-Xclang -fno-pch-timestamp)
endif()

# Gives a target every source in the subfolders of `root`. In a unity build each folder is one translation unit.
function(vq_add_layer target root)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${root}/*.cpp)
  list(FILTER sources INCLUDE REGEX "^${root}/.+/")
  foreach(source IN LISTS sources)
    cmake_path(GET source PARENT_PATH folder)
    string(MAKE_C_IDENTIFIER ${folder} group)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/${source})
    set_source_files_properties(${PROJECT_SOURCE_DIR}/${source} PROPERTIES UNITY_GROUP ${group})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)

  target_precompile_headers(${target} PRIVATE
    <algorithm> <array> <deque> <filesystem> <functional> <map> <memory> <optional> <set> <span> <sstream> <string>
    <unordered_map> <unordered_set> <variant> <vector> <fmt/format.h>)

  # Every function that a library declares is written. A sanitized library leaves the sanitizer's run time to the
  # program that loads it, so only the other builds check this when they link.
  if(NOT VQ_SANITIZED)
    target_link_options(${target} PRIVATE LINKER:--no-undefined)
  endif()
endfunction()
