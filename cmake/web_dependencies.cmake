# The browser build compiles against emscripten's own system headers, so the host's /usr/include cannot be
# on its include path. The header-only libraries the game uses are reached through a folder of links
# to their Debian-installed headers instead; fmt is used header-only there.
set(volley_web_include ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${volley_web_include})
foreach(dir glm nlohmann fmt CLI concurrentqueue readerwriterqueue stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "The web build needs the headers in /usr/include/${dir} (see cmake/packages.txt)")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${volley_web_include}/${dir} SYMBOLIC)
endforeach()

function(volley_header_library target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} SYSTEM INTERFACE ${volley_web_include})
endfunction()
volley_header_library(glm::glm)
volley_header_library(nlohmann_json::nlohmann_json)
volley_header_library(fmt::fmt)
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY=1)
volley_header_library(CLI11::CLI11)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
