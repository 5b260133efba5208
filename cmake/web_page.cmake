# The browser build's program: volley.js and volley.wasm, the packed assets (volley.data) and the page
# (app/web/index.html), all in one folder of static files. The output is .js with our own page: emscripten's
# generated .html trips a minifier bug of this emscripten at -O2.
add_executable(volley ${CMAKE_SOURCE_DIR}/app/web/web_main.cpp)
target_link_libraries(volley PRIVATE volley_app_core)
set_target_properties(volley PROPERTIES SUFFIX ".js")
set(volley_font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
if(NOT EXISTS ${volley_font})
  message(FATAL_ERROR "The web build needs ${volley_font} (fonts-dejavu-core, see cmake/packages.txt)")
endif()
target_link_options(volley PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  "-sEXPORTED_RUNTIME_METHODS=['UTF8ToString','ccall','FS']"
  "SHELL:--preload-file ${volley_font}@/assets/DejaVuSans-Bold.ttf"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/app/scenes/main.json@/assets/scenes/main.json")
set_property(TARGET volley APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/app/scenes/main.json)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/app/web/index.html ${CMAKE_CURRENT_BINARY_DIR}/index.html
  DEPENDS ${CMAKE_SOURCE_DIR}/app/web/index.html)
add_custom_target(volley_page ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/index.html)
