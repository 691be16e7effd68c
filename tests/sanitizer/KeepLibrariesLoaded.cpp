// Linked into every executable of the sanitizer build. Mesa unloads its GL driver when the
// window closes, and LeakSanitizer can then neither name that library nor see that the
// driver's globals still held its blocks: the leak report would be anonymous and
// unsuppressible. Leaving libraries mapped until exit keeps those reports accurate.
extern "C" int dlclose(void*) { return 0; }
