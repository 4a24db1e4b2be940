# Helpers that turn the source tree into libraries and binaries.

set(GAME_MODULES "" CACHE INTERNAL "")

# game_module(<name> <dir> [RECURSE] [INCLUDE <dir>] [EXCLUDE <subdir>] [DEPENDS <modules...>]
#             [LIBS <libraries...>])
# A static library game_<name> over the .cpp files of <dir> (RECURSE takes
# subfolders too, but not EXCLUDE). Its users see INCLUDE (default: <dir>) for its headers;
# DEPENDS names the game modules it uses, LIBS the third-party libraries.
# The game's modules use each other both ways (the shared records call the
# application, the application owns the server), which static libraries
# allow. A folder with no sources yet makes no library.
function(game_module name dir)
  cmake_parse_arguments(ARG "RECURSE" "INCLUDE;EXCLUDE" "DEPENDS;LIBS" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    if(ARG_EXCLUDE)
      list(FILTER srcs EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/${dir}/${ARG_EXCLUDE}/")
    endif()
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  endif()
  if(NOT srcs)
    return()
  endif()
  if(NOT ARG_INCLUDE)
    set(ARG_INCLUDE ${dir})
  endif()
  add_library(game_${name} STATIC ${srcs})
  target_compile_options(game_${name} PRIVATE ${GAME_WARNINGS})
  target_include_directories(game_${name} PUBLIC ${PROJECT_SOURCE_DIR}/${ARG_INCLUDE})
  foreach(dep ${ARG_DEPENDS})
    target_link_libraries(game_${name} PUBLIC game_${dep})
  endforeach()
  if(ARG_LIBS)
    target_link_libraries(game_${name} PUBLIC ${ARG_LIBS})
  endif()
  set(GAME_MODULES ${GAME_MODULES} game_${name} CACHE INTERNAL "")
endfunction()

# The shared library that a host program loads: every module, whole, so that
# the classes that register themselves from static initialisers stay in.
# Programs that link it see every module's headers and the third-party
# headers those name; the modules' archives stay inside the library.
function(game_link_library name)
  if(NOT GAME_MODULES)
    return()
  endif()
  add_library(${name} SHARED ${PROJECT_SOURCE_DIR}/cmake/game.cpp)
  target_link_libraries(${name} PRIVATE -Wl,--whole-archive ${GAME_MODULES} -Wl,--no-whole-archive)
  foreach(m ${GAME_MODULES})
    target_include_directories(${name} PUBLIC $<TARGET_PROPERTY:${m},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  target_link_libraries(${name} PUBLIC Boost::headers PkgConfig::TINYXML)
endfunction()

# game_executable(<name> <sources...>): a binary on top of libgame.so.
function(game_executable name)
  add_executable(${name} ${ARGN})
  target_compile_options(${name} PRIVATE ${GAME_WARNINGS})
  target_link_libraries(${name} PRIVATE game)
endfunction()
