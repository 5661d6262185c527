# The game's icon in the sizes desktops and Windows use, made at build time
# from packaging/trafvex.svg with Debian's tools (rsvg-convert, from
# librsvg2-bin, draws each size; icotool, from icoutils, gathers them): no
# picture but the SVG is kept in the tree. Gives the target `icon` and the
# file it makes, TRAFVEX_ICO, which holds every size. Included by the
# back-ends that show it: the Linux window's icon, the Windows resource, and
# (with draw_icon alone) the web page's installed icons.
if(TARGET icon)
    return()
endif()
find_program(RSVG_CONVERT rsvg-convert)
find_program(ICOTOOL icotool)
if(NOT RSVG_CONVERT OR NOT ICOTOOL)
    message(FATAL_ERROR "The game's icon is drawn at build time: install librsvg2-bin and icoutils")
endif()
set(TRAFVEX_ICON_SVG ${PROJECT_SOURCE_DIR}/packaging/trafvex.svg)

# draw_icon(SIZE PICTURE): the rule that draws the icon SIZE pixels square as PICTURE.
function(draw_icon size picture)
    get_filename_component(dir ${picture} DIRECTORY)
    add_custom_command(
        OUTPUT ${picture}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
        COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${picture}
                ${TRAFVEX_ICON_SVG}
        DEPENDS ${TRAFVEX_ICON_SVG}
        VERBATIM)
endfunction()

set(icon_dir ${PROJECT_BINARY_DIR}/icon)
set(icon_pictures)
foreach(size 16 24 32 48 64 128 256)
    draw_icon(${size} ${icon_dir}/trafvex-${size}.png)
    list(APPEND icon_pictures ${icon_dir}/trafvex-${size}.png)
endforeach()
set(TRAFVEX_ICO ${icon_dir}/trafvex.ico)
add_custom_command(
    OUTPUT ${TRAFVEX_ICO}
    COMMAND ${ICOTOOL} --create --output=${TRAFVEX_ICO} ${icon_pictures}
    DEPENDS ${icon_pictures}
    COMMENT "Drawing the game's icon"
    VERBATIM)
add_custom_target(icon DEPENDS ${TRAFVEX_ICO})
