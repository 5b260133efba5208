# Renders the page's icons from the game's SVG icon (cmake -P, from web_page.cmake): the app icons at
# 192 and 512 pixels, a maskable one (the icon inside the safe circle on a full-bleed background, which
# the home screen cuts to its own shape), the home-screen icon of iOS (opaque, 180 pixels) and the
# tab's icons, each PNG packed again by zopflipng (lossless, a quarter smaller than rsvg-convert's).
# Arguments: SVG, OUT (the page folder), WORK (a scratch folder), RSVG (rsvg-convert), ZOPFLIPNG.
file(MAKE_DIRECTORY ${WORK})
file(READ ${SVG} icon)
string(REGEX REPLACE "<\\?xml[^>]*\\?>" "" icon "${icon}")
# Nested at 352 of 512 pixels: everything of the icon stays inside the central 80 % circle.
string(REGEX REPLACE "width=\"256\" height=\"256\"" "x=\"80\" y=\"80\" width=\"352\" height=\"352\"" icon "${icon}")
file(WRITE ${WORK}/icon-maskable.svg
  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" viewBox=\"0 0 512 512\">"
  "<rect width=\"512\" height=\"512\" fill=\"#10182f\"/>${icon}</svg>\n")
function(render source size output)
  execute_process(COMMAND ${RSVG} -w ${size} -h ${size} ${source} -o ${OUT}/${output} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "rsvg-convert could not render ${output}")
  endif()
  execute_process(COMMAND ${ZOPFLIPNG} -y ${OUT}/${output} ${OUT}/${output} OUTPUT_QUIET RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "zopflipng could not pack ${output}")
  endif()
endfunction()
render(${SVG} 192 icon-192.png)
render(${SVG} 512 icon-512.png)
render(${SVG} 32 favicon-32.png)
render(${WORK}/icon-maskable.svg 512 icon-maskable-512.png)
render(${WORK}/icon-maskable.svg 180 apple-touch-icon.png)
configure_file(${SVG} ${OUT}/favicon.svg COPYONLY)
