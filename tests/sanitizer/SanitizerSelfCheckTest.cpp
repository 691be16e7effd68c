// Proves the sanitizers are really in this build: each fault runs in a death-test child,
// and the test fails if the child survives it or dies without the sanitizer's report.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

// Weak, so that a build without LeakSanitizer still links and this test fails instead.
extern "C" [[gnu::weak]] void __lsan_do_leak_check();

namespace {

int ReadFreed() {
    int* p = new int[4]{1, 2, 3, 4};
    delete[] p;
    return static_cast<volatile int*>(p)[1];
}

int OverflowSigned() {
    volatile int big = INT_MAX;
    return big + 1;
}

struct Shape {
    virtual ~Shape() = default;
    virtual int Sides() const { return 0; }
};
struct Square : Shape {
    int Sides() const override { return 4; }
};
struct Sound {
    virtual ~Sound() = default;
    virtual int Volume() const { return 1; }
};

int CallThroughWrongType() {
    Square square;
    Shape* volatile shape = &square;
    return reinterpret_cast<Sound*>(shape)->Volume();
}

// Out of line, and the stack it used is overwritten after, so no stale copy of the
// pointer keeps the block reachable.
[[gnu::noinline]] void DropBlock() {
    [[maybe_unused]] void* volatile block = std::malloc(64);
    block = nullptr;
}
[[gnu::noinline]] void ScrubStack() {
    volatile char junk[4096];
    for (volatile char& c : junk) c = 0;
}
void LeakAndCheck() {
    DropBlock();
    ScrubStack();
    if (__lsan_do_leak_check) __lsan_do_leak_check();
    std::exit(0); // reached only when the leak went unseen
}

struct Fault {
    const char* name;
    void (*run)();
    const char* report;
};

const Fault FAULTS[] = {
    {"read of freed memory", [] { (void)ReadFreed(); }, "heap-use-after-free"},
    {"signed overflow", [] { (void)OverflowSigned(); }, "signed integer overflow"},
    {"call through the wrong type", [] { (void)CallThroughWrongType(); }, "does not point to an object of type"},
    {"leak", LeakAndCheck, "detected memory leaks"},
};

TEST(SanitizerSelfCheck, EachFaultStopsTheProgramWithItsReport) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Fault& f : FAULTS) EXPECT_DEATH(f.run(), f.report) << f.name;
}

} // namespace
