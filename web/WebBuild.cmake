# The game built with Emscripten into a page: brelix.html, .js, .wasm and .data (the native
# build's data set, preloaded as data/). No tests, tools or data generator here.
set(BRELIX_WEB_DATA ${CMAKE_SOURCE_DIR}/build/data CACHE PATH
  "The data set the page preloads (made by the native build)")
if(NOT EXISTS ${BRELIX_WEB_DATA}/menu.txt)
  message(FATAL_ERROR "No data set in ${BRELIX_WEB_DATA}: ./setup.sh web makes it with the native build")
endif()

# No demo/: the page has no command line to ask for a recording or a playback.
set(BRELIX_SUBSYSTEMS core fileio media world models level menu shell)
set(BRELIX_WEB_SOURCES)
foreach(dir ${BRELIX_SUBSYSTEMS})
  file(GLOB dir_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  list(APPEND BRELIX_WEB_SOURCES ${dir_sources})
endforeach()
# The browser's stand-ins for what the desktop build takes from Linux (no libpng there)
# and for the recording and playback session.
list(REMOVE_ITEM BRELIX_WEB_SOURCES ${CMAKE_SOURCE_DIR}/media/PngWriter.cpp
  ${CMAKE_SOURCE_DIR}/shell/DemoSession.cpp)
file(GLOB web_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.cpp)
list(APPEND BRELIX_WEB_SOURCES ${web_sources})

add_executable(brelix ${BRELIX_WEB_SOURCES})
set_target_properties(brelix PROPERTIES SUFFIX ".html")
target_include_directories(brelix PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(brelix PRIVATE ${BRELIX_WARNINGS} -include ${CMAKE_SOURCE_DIR}/web/DesktopNames.h)
target_link_options(brelix PRIVATE
  -sLEGACY_GL_EMULATION=1
  # The loops block: each swap unwinds the whole stack into the browser and back.
  -sASYNCIFY=1
  -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1
  -sFORCE_FILESYSTEM=1
  # Pictures decoded from memory by stb_image, which the browser's SDL_image calls by name.
  -sSTB_IMAGE=1
  -sEXPORTED_FUNCTIONS=_main,_stbi_load,_stbi_load_from_memory,_stbi_image_free
  -sMINIFY_HTML=0
  -sEXIT_RUNTIME=1
  -lidbfs.js
  -lGL
  --js-library ${CMAKE_SOURCE_DIR}/web/BrowserSdl.js
  --shell-file ${CMAKE_SOURCE_DIR}/web/shell.html
  --preload-file ${BRELIX_WEB_DATA}@/data)
set_property(TARGET brelix APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/web/shell.html ${CMAKE_SOURCE_DIR}/web/BrowserSdl.js)
# A data set made again (its stamp touched) packs the page again.
if(EXISTS ${BRELIX_WEB_DATA}/.generated)
  set_property(TARGET brelix APPEND PROPERTY LINK_DEPENDS ${BRELIX_WEB_DATA}/.generated)
endif()
