// Linked into every program of a sanitizer build. Mesa unloads its DRI driver
// (and glvnd its vendor library) before LeakSanitizer looks for leaks, and a
// leak from an unloaded library has no name to be reported or suppressed by:
// its frames read "<unknown module>". Keeping every library mapped until the
// process ends lets each report name the library it comes from, so that
// tests/sanitizer.supp can suppress the system libraries' leaks by name and
// nothing else.
//
// The program's own definition comes first in symbol lookup, so every
// library's dlclose() lands here. Nothing is ever unloaded, which a process
// that ends soon after never notices.
extern "C" int dlclose(void*) {
    return 0;
}
