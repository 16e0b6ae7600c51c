// Preloaded into the window test's sanitizer run: unloading nothing keeps the graphics drivers
// that SDL and Mesa load and unload mapped until exit, so LeakSanitizer can name the library
// behind each leak it reports there (and the suppressions can match it) instead of an unknown
// module.
extern "C" int dlclose(void*) { return 0; }
