# The browser build's page: one folder of static files, build/web/page, that holds what a server hands
# out and nothing else (the build's own files stay in build/web/app):
#   index.html, loader.js         the page and its loader (downloads with a progress bar, failures, the
#                                 service worker, the notices)
#   tab_owner.js                  which tab owns the game (Web Locks, or a BroadcastChannel)
#   audio_worklet.js              the sound's output on the browser's audio thread
#   replay_link.js                the Share control, and the links that carry a replay
#   watch_replay.js               Watch replay: the game so far in a new tab beside the game
#   volley.js, volley.wasm        the program
#   volley.data                   the packed assets: the scene and the font cut to the glyphs the game
#                                 draws (printable ASCII, the glyph atlas's range)
#   manifest.webmanifest, icons   the installed app (made from packaging/icons/volley.svg)
#   sw.js                         the service worker, its cache named after a hash of every file
#   *.gz, *.br                    each text or binary file precompressed, for servers that honour
#                                 Accept-Encoding (./web's does): gzip by zopfli, which packs
#                                 the same gzip format about 5% tighter than gzip -9
# The web preset compiles for size (-Os, the per-frame code of physics, scene and drawing at -O3; see
# CMakeLists.txt): the program is about 95 KB (gzip) smaller than at -O3 throughout, at the same frame
# rate with a thousand balls (bench/web_page.mjs, side by side).
# The output is .js with our own page: emscripten's generated .html trips a minifier bug of this
# emscripten at -O2.
set(volley_page_dir ${CMAKE_BINARY_DIR}/page)
set(volley_web_dir ${CMAKE_SOURCE_DIR}/app/web)
file(MAKE_DIRECTORY ${volley_page_dir})
foreach(tool rsvg-convert pyftsubset brotli zopfli zopflipng)
  string(MAKE_C_IDENTIFIER ${tool} variable)
  find_program(volley_${variable} ${tool})
  if(NOT volley_${variable})
    message(FATAL_ERROR "The web build needs ${tool} (see cmake/web_packages.txt; ./web installs it)")
  endif()
endforeach()

set(volley_font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
if(NOT EXISTS ${volley_font})
  message(FATAL_ERROR "The web build needs ${volley_font} (fonts-dejavu-core, see cmake/packages.txt)")
endif()
# The glyph atlas bakes printable ASCII only and draws '?' for anything else, so the rest of the font
# (most of its 700 KB) never reaches the screen. Hinting and layout tables are not read by the atlas.
set(volley_page_font ${CMAKE_BINARY_DIR}/page-assets/DejaVuSans-Bold-ascii.ttf)
add_custom_command(OUTPUT ${volley_page_font}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/page-assets
  COMMAND ${volley_pyftsubset} ${volley_font} --unicodes=U+0020-007E --no-hinting --layout-features=
          --name-IDs=0,1,2,3,4,5,6 --output-file=${volley_page_font}
  DEPENDS ${volley_font}
  COMMENT "Cutting the font down to the glyphs the game draws")
add_custom_target(volley_page_font DEPENDS ${volley_page_font})

add_executable(volley ${volley_web_dir}/web_main.cpp)
target_link_libraries(volley PRIVATE volley_app_core)
add_dependencies(volley volley_page_font)
set_target_properties(volley PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${volley_page_dir})
target_link_options(volley PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  "-sEXPORTED_RUNTIME_METHODS=['UTF8ToString','ccall','FS']"
  "SHELL:--preload-file ${volley_page_font}@/assets/DejaVuSans-Bold.ttf"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/app/scenes/main.json@/assets/scenes/main.json")
set_property(TARGET volley APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/app/scenes/main.json ${volley_page_font})

# The icons of the installed app, the tab and the home screen.
set(volley_icon_svg ${CMAKE_SOURCE_DIR}/packaging/icons/volley.svg)
set(volley_icons icon-192.png icon-512.png icon-maskable-512.png apple-touch-icon.png favicon-32.png favicon.svg)
list(TRANSFORM volley_icons PREPEND ${volley_page_dir}/ OUTPUT_VARIABLE volley_icon_files)
add_custom_command(OUTPUT ${volley_icon_files}
  COMMAND ${CMAKE_COMMAND} -DSVG=${volley_icon_svg} -DOUT=${volley_page_dir} -DWORK=${CMAKE_BINARY_DIR}/page-assets
          -DRSVG=${volley_rsvg_convert} -DZOPFLIPNG=${volley_zopflipng} -P ${CMAKE_SOURCE_DIR}/cmake/web_page_icons.cmake
  DEPENDS ${volley_icon_svg} ${CMAKE_SOURCE_DIR}/cmake/web_page_icons.cmake
  COMMENT "Rendering the page's icons")

# Last: the page with the sizes of its downloads, the service worker with its precache list and
# version, and the compressed copies. A stamp stands for all of them.
set(volley_page_sources ${volley_web_dir}/index.html ${volley_web_dir}/loader.js ${volley_web_dir}/tab_owner.js
                        ${volley_web_dir}/audio_worklet.js
                        ${volley_web_dir}/replay_link.js ${volley_web_dir}/watch_replay.js
                        ${volley_web_dir}/manifest.webmanifest ${volley_web_dir}/sw.js)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/page-assets/page.stamp
  COMMAND ${CMAKE_COMMAND} -DPAGE=${volley_page_dir} -DSOURCE=${volley_web_dir} -DBROTLI=${volley_brotli}
          -DZOPFLI=${volley_zopfli} -DSTAMP=${CMAKE_BINARY_DIR}/page-assets/page.stamp
          -P ${CMAKE_SOURCE_DIR}/cmake/web_page_files.cmake
  DEPENDS volley ${volley_icon_files} ${volley_page_sources} ${CMAKE_SOURCE_DIR}/cmake/web_page_files.cmake
  COMMENT "Writing the page, its service worker and its compressed files")
add_custom_target(volley_page ALL DEPENDS ${CMAKE_BINARY_DIR}/page-assets/page.stamp)
