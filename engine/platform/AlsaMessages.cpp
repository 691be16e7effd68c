#include "engine/platform/AlsaMessages.h"

#include <dlfcn.h>

namespace engine {
namespace {

// snd_lib_error_handler_t from <alsa/error.h>; looked up at run time so the build needs no
// ALSA headers and a system without ALSA runs the same.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

} // namespace

bool SilenceAlsaMessages() {
    // The same library SDL uses: one copy per process, so the handler is the one it sees.
    // Never closed, so the handler stays installed for the life of the process.
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY);
    if (!alsa) return false;
    auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    return set && set(&DropAlsaMessage) == 0;
}

} // namespace engine
