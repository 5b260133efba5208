# The page's last build step (cmake -P, from web_page.cmake). Arguments: PAGE (the page folder),
# SOURCE (app/web), BROTLI, ZOPFLI, STAMP.
# - index.html gets the size of each download, so that its progress bar counts bytes of all of them;
# - sw.js gets the list of the page's files and a version made of their contents: a new build has a
#   new cache, and the old one is dropped when it takes over;
# - every file but the PNGs gets a .gz and a .br beside it.
foreach(file volley.js volley.wasm volley.data)
  file(SIZE ${PAGE}/${file} size)
  list(APPEND downloads "\"${file}\": ${size}")
endforeach()
list(JOIN downloads ", " downloads)
file(READ ${SOURCE}/index.html page)
string(REPLACE "@VOLLEY_DOWNLOADS@" "{${downloads}}" page "${page}")
file(WRITE ${PAGE}/index.html "${page}")
foreach(file loader.js tab_owner.js audio_worklet.js replay_link.js watch_replay.js manifest.webmanifest)
  configure_file(${SOURCE}/${file} ${PAGE}/${file} COPYONLY)
endforeach()

set(precache index.html loader.js tab_owner.js audio_worklet.js replay_link.js watch_replay.js manifest.webmanifest
             volley.js volley.wasm volley.data
             icon-192.png icon-512.png icon-maskable-512.png apple-touch-icon.png favicon-32.png favicon.svg)
set(hashes "")
foreach(file ${precache})
  file(SHA256 ${PAGE}/${file} hash)
  string(APPEND hashes "${hash}${file}")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 version)
list(TRANSFORM precache PREPEND "\"")
list(TRANSFORM precache APPEND "\"")
list(JOIN precache ", " precache)
file(READ ${SOURCE}/sw.js worker)
string(REPLACE "@VOLLEY_VERSION@" "${version}" worker "${worker}")
string(REPLACE "@VOLLEY_PRECACHE@" "[${precache}]" worker "${worker}")
file(WRITE ${PAGE}/sw.js "${worker}")

file(GLOB stale ${PAGE}/*.gz ${PAGE}/*.br)
if(stale)
  file(REMOVE ${stale})
endif()
file(GLOB files ${PAGE}/*)
foreach(file ${files})
  if(file MATCHES "\\.png$" OR IS_DIRECTORY ${file})
    continue()
  endif()
  execute_process(COMMAND ${ZOPFLI} --gzip -c ${file} OUTPUT_FILE ${file}.gz RESULT_VARIABLE gzip_failed)
  execute_process(COMMAND ${BROTLI} -q 11 -f -o ${file}.br ${file} RESULT_VARIABLE brotli_failed)
  if(gzip_failed OR brotli_failed)
    message(FATAL_ERROR "Could not compress ${file}")
  endif()
endforeach()
file(TOUCH ${STAMP})
