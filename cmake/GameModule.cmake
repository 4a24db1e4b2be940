# Helpers that turn the source tree into object libraries and binaries.

set(GAME_MODULES "" CACHE INTERNAL "")

# game_module(<name> <dir> [RECURSE|TOPLEVEL])
# An object library game_<name> over the .cpp files of <dir>. RECURSE takes
# subfolders too; TOPLEVEL (the default) takes only <dir> itself. A folder
# with no sources yet makes no library.
function(game_module name dir)
  cmake_parse_arguments(ARG "RECURSE;TOPLEVEL" "" "" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  endif()
  if(NOT srcs)
    return()
  endif()
  add_library(game_${name} OBJECT ${srcs})
  target_compile_options(game_${name} PRIVATE ${GAME_WARNINGS})
  game_use_deps(game_${name})
  set(GAME_MODULES ${GAME_MODULES} game_${name} CACHE INTERNAL "")
endfunction()

# Include paths and third-party libraries that every part of the game sees.
function(game_use_deps target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "OBJECT_LIBRARY")
    set(scope PUBLIC)
  else()
    set(scope PRIVATE)
  endif()
  target_include_directories(${target} ${scope}
    ${PROJECT_SOURCE_DIR}/jni/Classes
    ${PROJECT_SOURCE_DIR}/jni/Classes/Event
    ${PROJECT_SOURCE_DIR}/jni/Classes/Shared
    ${PROJECT_SOURCE_DIR}/jni/Classes/Server
    ${PROJECT_SOURCE_DIR}/jni/Classes/NetWork
    ${PROJECT_SOURCE_DIR}/jni/Classes/Client
    ${PROJECT_SOURCE_DIR}/platform)
  target_link_libraries(${target} ${scope}
    Boost::headers PkgConfig::TINYXML PkgConfig::CRYPTOPP PkgConfig::ENET
    CURL::libcurl Threads::Threads PkgConfig::SDL2)
endfunction()

# Every module's objects, for linking a binary.
function(game_objects out)
  set(objs "")
  foreach(m ${GAME_MODULES})
    list(APPEND objs $<TARGET_OBJECTS:${m}>)
  endforeach()
  set(${out} ${objs} PARENT_SCOPE)
endfunction()

# The shared library that a host program loads.
function(game_link_library name)
  game_objects(objs)
  if(NOT objs)
    return()
  endif()
  add_library(${name} SHARED ${objs})
  game_use_deps(${name})
endfunction()

# game_executable(<name> <sources...>): a binary holding the whole game.
function(game_executable name)
  game_objects(objs)
  add_executable(${name} ${ARGN} ${objs})
  target_compile_options(${name} PRIVATE ${GAME_WARNINGS})
  game_use_deps(${name})
endfunction()
