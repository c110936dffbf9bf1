# One static library per source folder. Sources are picked up by pattern so that
# adding a file never means editing a shared list.
set(QUILLORA_ALL_LIBRARIES "" CACHE INTERNAL "")
# Libraries of the tools (their logic without main), linked into the test programs.
set(QUILLORA_TOOL_LIBRARIES "" CACHE INTERNAL "")

function(quillora_library folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.c)
  if(NOT sources)
    return()
  endif()
  set(target quillora_${folder})
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  foreach(dep ${ARGN})
    if(TARGET quillora_${dep})
      target_link_libraries(${target} PUBLIC quillora_${dep})
    endif()
  endforeach()
  if(folder STREQUAL "platform")
    target_link_libraries(${target} PUBLIC
      PkgConfig::SDL2 PkgConfig::PNG PkgConfig::ZLIB JPEG::JPEG PkgConfig::OPENJPEG
      PkgConfig::VORBISFILE PkgConfig::X11 Threads::Threads)
  endif()
  set(QUILLORA_ALL_LIBRARIES ${QUILLORA_ALL_LIBRARIES} ${target} CACHE INTERNAL "")
endfunction()
