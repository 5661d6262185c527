# inline_script_hash(PAGE VARIABLE): VARIABLE set to the Content-Security-
# Policy source that lets the page's one inline script run, 'sha256-' and
# the base64 of the SHA-256 of its text (everything between <script> and
# </script>, as the browser hashes it). The hash is taken from the page
# itself, so the script is written once and its policy follows it.
function(inline_script_hash page variable)
    file(READ ${page} text)
    # (Found by place, not as a list: a script's semicolons would split one.)
    string(FIND "${text}" "<script>" start)
    string(FIND "${text}" "<script>" last REVERSE)
    if(start EQUAL -1 OR NOT start EQUAL last)
        message(FATAL_ERROR "${page}: not one inline script; its policy names one")
    endif()
    math(EXPR start "${start} + 8")
    string(SUBSTRING "${text}" ${start} -1 rest)
    string(FIND "${rest}" "</script>" length)
    string(SUBSTRING "${rest}" 0 ${length} script)
    string(SHA256 hex "${script}")
    # Base64, three bytes (six hex digits) at a time; the digest's 32 bytes
    # end in two, padded with one '='.
    set(digits "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
    set(base64 "")
    foreach(at RANGE 0 60 6)
        string(SUBSTRING ${hex} ${at} 6 group)
        string(LENGTH ${group} length)
        # The last group, of 2 bytes, is 16 bits: 18 with two zero bits, in 3 digits.
        if(length EQUAL 6)
            math(EXPR bits "0x${group}")
            set(sextets 4)
        else()
            math(EXPR bits "0x${group} << 2")
            set(sextets 3)
        endif()
        set(chars "")
        foreach(i RANGE 1 ${sextets})
            math(EXPR index "${bits} & 63")
            math(EXPR bits "${bits} >> 6")
            string(SUBSTRING ${digits} ${index} 1 char)
            set(chars "${char}${chars}")
        endforeach()
        string(APPEND base64 ${chars})
    endforeach()
    set(${variable} "'sha256-${base64}='" PARENT_SCOPE)
endfunction()
