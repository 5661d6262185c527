// Linked into every program of a sanitizer build (see Sanitizers.cmake).
//
// Mesa unloads its DRI driver (and glvnd its vendor library) before
// LeakSanitizer looks for leaks, and a leak from an unloaded library has no
// name to be reported or suppressed by: its frames read "<unknown module>".
// The program's own dlclose() comes first in symbol lookup, so every library's
// call lands here and nothing is ever unloaded, which a process that is about
// to end never notices. Each report then names the library it comes from, and
// sanitizer.supp suppresses the system libraries' leaks by name and nothing
// else.
//
// The sanitizers' settings are built in too, so that a program started in any
// way (by a test outside tests/, or with a cleared environment) still stops at
// the first report with a non-zero status and knows the suppressions. Settings
// in ASAN_OPTIONS, LSAN_OPTIONS and UBSAN_OPTIONS still take precedence.

extern "C" {

int dlclose(void*) {
    return 0;
}

// The runtime asks for these before any constructor has run: they only return
// string literals.
const char* __asan_default_options() {
    return TRAFVEX_ASAN_OPTIONS;
}

const char* __lsan_default_options() {
    return TRAFVEX_LSAN_OPTIONS;
}

const char* __ubsan_default_options() {
    return TRAFVEX_UBSAN_OPTIONS;
}

} // extern "C"
