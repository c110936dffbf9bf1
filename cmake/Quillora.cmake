# One static library per source folder. Sources are picked up by pattern so that adding a
# file never means editing a shared list.
#
#   quillora_library(<target> <folder> [RECURSE] [EXCLUDE <subfolder>...]
#                    [DEPS <target>...] [PRIVATE_DEPS <target>...])
#
# DEPS are the libraries whose headers this folder's headers use (public); PRIVATE_DEPS
# are what only its sources use, outside libraries above all, so that their include paths
# never reach the folders above. With RECURSE the folder's subfolders belong to it, except
# the EXCLUDEd ones, which are libraries of their own.
set(QUILLORA_ALL_LIBRARIES "" CACHE INTERNAL "")
# Libraries of the tools (their logic without main), linked into their test programs.
set(QUILLORA_TOOL_LIBRARIES "" CACHE INTERNAL "")

# The game's folders, lowest first, and the ones each folder's code is linked with. A lower
# folder calls the factories that higher folders define (shell/factories.h), so the
# libraries of a program are linked as one group that the linker searches again until
# nothing is left unresolved.
function(quillora_game_libraries_below folder out)
  set(result quillora_shell)
  if(NOT folder STREQUAL "shell")
    list(APPEND result quillora_gui)
  endif()
  if(NOT folder MATCHES "^(shell|gui)$")
    list(APPEND result quillora_board_rules quillora_board)
  endif()
  if(folder STREQUAL "story" OR folder STREQUAL "all")
    list(APPEND result quillora_story)
  endif()
  if(folder STREQUAL "modes" OR folder STREQUAL "all")
    list(APPEND result quillora_modes)
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Links target with the game libraries of folder and below as one group.
function(quillora_link_game target folder)
  quillora_game_libraries_below(${folder} candidates)
  set(libs "")
  foreach(lib ${candidates})
    if(TARGET ${lib})
      get_target_property(type ${lib} TYPE)
      if(type STREQUAL "STATIC_LIBRARY")
        list(APPEND libs ${lib})
      endif()
    endif()
  endforeach()
  target_link_libraries(${target} PRIVATE -Wl,--start-group ${libs} -Wl,--end-group)
endfunction()

function(quillora_library target folder)
  cmake_parse_arguments(arg "RECURSE" "" "EXCLUDE;DEPS;PRIVATE_DEPS" ${ARGN})
  set(dir ${CMAKE_SOURCE_DIR}/${folder})
  if(arg_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  endif()
  foreach(sub ${arg_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${dir}/${sub}/")
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${arg_DEPS})
    target_link_libraries(${target} PRIVATE ${arg_PRIVATE_DEPS})
  else()
    # A folder of headers only (or not written yet) still carries its dependencies.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${arg_DEPS})
  endif()
  set(QUILLORA_ALL_LIBRARIES ${QUILLORA_ALL_LIBRARIES} ${target} CACHE INTERNAL "")
endfunction()
