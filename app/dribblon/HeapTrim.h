#pragma once
// Keeps a long windowed session from holding on to memory it freed. The software renderer
// allocates and frees buffers of changing sizes every frame. glibc's allocator raises its
// mapping threshold after each large free, so later large buffers land inside the heap, and
// it gives back only the heap's top: the freed space below stays resident, and a session's
// peak memory grew by tens of megabytes over 10,000 frames. Fixed thresholds keep large
// buffers in mappings of their own, and a trim every few seconds returns whole free pages.
namespace app {

class HeapTrim {
  public:
    // Call once at start-up, before the window opens.
    static void FixThresholds();
    // Call after every presented frame; trims every FRAMES_BETWEEN frames.
    void FrameDone();

    static constexpr int FRAMES_BETWEEN = 300;

  private:
    int _frames = 0;
};

} // namespace app
