// Setup for the leak checker (harmless without it). SDL loads the GL driver and the desktop-bus
// library with the first window and unloads them with the last; what they keep for the life of
// the process then reads as leaked, since the memory holding the pointers is gone. Keeping those
// libraries mapped for the whole run leaves their allocations reachable, so the checker still
// watches ours. The desktop-bus library also drops a read buffer of SDL's connection for good.
//
// The GL driver's threads keep dynamic thread-local storage; at exit the checker sometimes finds
// a half-torn-down entry of it and its thread-stopping helper crashes ("Tracer caught signal
// 11"), failing a test that passed. Not following dynamic TLS (the sanitizer's interception of
// __tls_get_addr) avoids that; heap, stacks, globals and static TLS are still scanned.
#include <dlfcn.h>

namespace {

const bool kHeld = [] {
    const char* const libraries[] = {
        "libdbus-1.so.3",
        "libGLX_mesa.so.0",
        "libEGL_mesa.so.0",
        "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
        "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so",
    };
    for (const char* library : libraries)
        dlopen(library, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);  // absent ones are simply skipped
    return true;
}();

}  // namespace

// Read by the address sanitizer at start-up; ASAN_OPTIONS still overrides it.
extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

// Read by the leak checker at start-up.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
