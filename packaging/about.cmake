# What the game is and how it is played, written once. The man page, the
# AppStream metainfo, the Debian package's description, the Windows zip's
# HOW-TO-PLAY.txt and the web page take them from here, each in its own form
# (about_controls); the README's table of controls is held to them by a test
# (readme_controls, tests/README.md).

# A line: what the game is.
set(TRAFVEX_SUMMARY "four-lane arcade driving game")
# A line for a software centre: what a player does.
set(TRAFVEX_TAGLINE "Dodge the oncoming cars on a four-lane road")
set(TRAFVEX_DESCRIPTION
    "A four-lane road scrolls across the window and red cars come at you: steer your orange car between the lanes to dodge them, and choose how fast they come. Every collision costs one of your three lives; the score counts the frames you survive."
)
set(TRAFVEX_COURSE
    "After three start lights (red, yellow, green) the race begins, with music. Each collision shows \"Learn to Drive!!\" and the lives left for a second; after the last one, \"Game Over!!\" shows the final score, and the game ends by itself five seconds later."
)

# The controls: each input, then what it does.
set(TRAFVEX_CONTROLS
    "hold the right mouse button" "move the car down the screen"
    "hold the left mouse button" "move the car up the screen"
    "release the button" "hold the lane"
    "up arrow" "opponents approach faster (speed 1 to 4)"
    "down arrow" "opponents approach slower"
    "close the window" "quit")
set(TRAFVEX_CONTROLS_NOTE
    "Nothing else steers: the pointer's position and the keyboard's letter keys do nothing.")

# about_controls(VARIABLE FORM): the controls in FORM, one input a line:
#   man       a tagged paragraph each (.TP), for troff
#   metainfo  a list item each, for AppStream's description
#   text      two aligned columns, for a plain text file
#   markdown  a row each of a table of two columns
function(about_controls variable form)
    set(out "")
    set(controls ${TRAFVEX_CONTROLS})
    while(controls)
        list(POP_FRONT controls input action)
        if(form STREQUAL "man")
            string(SUBSTRING "${action}" 0 1 first)
            string(TOUPPER "${first}" first)
            string(SUBSTRING "${action}" 1 -1 rest)
            string(APPEND out ".TP\n.B ${input}\n${first}${rest}.\n")
        elseif(form STREQUAL "metainfo")
            string(APPEND out "        <li>${input}: ${action}</li>\n")
        elseif(form STREQUAL "text")
            string(LENGTH "${input}" length)
            math(EXPR gap "30 - ${length}")
            string(REPEAT " " ${gap} spaces)
            string(APPEND out "  ${input}${spaces}${action}\n")
        elseif(form STREQUAL "markdown")
            string(APPEND out "| ${input} | ${action} |\n")
        else()
            message(FATAL_ERROR "about_controls: no form ${form}")
        endif()
    endwhile()
    string(REGEX REPLACE "\n$" "" out "${out}")
    set(${variable} "${out}" PARENT_SCOPE)
endfunction()

# about_wrap(VARIABLE TEXT): TEXT in lines of at most 76 characters, broken
# between words, for the plain text forms.
function(about_wrap variable text)
    string(ASCII 31 kept) # one character in place of each semicolon, a list's separator
    string(REPLACE ";" "${kept}" text "${text}")
    string(REPLACE " " ";" words "${text}")
    set(out "")
    set(line "")
    foreach(word IN LISTS words)
        string(LENGTH "${line} ${word}" length)
        if(line STREQUAL "")
            set(line "${word}")
        elseif(length GREATER 76)
            string(APPEND out "${line}\n")
            set(line "${word}")
        else()
            string(APPEND line " ${word}")
        endif()
    endforeach()
    string(REPLACE "${kept}" ";" out "${out}${line}")
    set(${variable} "${out}" PARENT_SCOPE)
endfunction()
