#include "HeapTrim.h"

#include <malloc.h>

namespace app {

void HeapTrim::FixThresholds() {
    // glibc's defaults, set explicitly: setting them switches the raising off.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
}

void HeapTrim::FrameDone() {
    if (++_frames % FRAMES_BETWEEN == 0) malloc_trim(0);
}

} // namespace app
