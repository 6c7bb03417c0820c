// Sanitizer builds of the executable: the leak checker's built-in suppressions, so that a clean
// exit is not turned into exit 1 by what system libraries keep in process-wide caches until the
// end (the test suites pass the same list through LSAN_OPTIONS, which still adds to this one).
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
