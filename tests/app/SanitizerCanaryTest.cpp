// Built into the sanitizer build alone (tests/CMakeLists.txt): these prove that AddressSanitizer
// and UndefinedBehaviorSanitizer are really on and halt the program at the first error.
#include <climits>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

// Out of line and through volatile so the compiler cannot prove anything away.
__attribute__((noinline)) int readPastEnd(int index) {
    const volatile int at = index;
    int* block = static_cast<int*>(std::malloc(4 * sizeof(int)));
    const int value = block[at];
    std::free(block);
    return value;
}

__attribute__((noinline)) int addOverflowing(int a, int b) {
    const volatile int left = a;
    const volatile int right = b;
    return left + right;
}

// A block nothing points to any more once this returns.
__attribute__((noinline)) void loseBlock() {
    void* volatile block = std::malloc(64);
    block = nullptr;
    (void)block;
}

// The leak check runs when the program ends.
[[noreturn]] __attribute__((noinline)) void loseBlockAndExit() {
    loseBlock();
    std::exit(0);
}

} // namespace

TEST(SanitizerCanary, HeapOverflowHaltsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(readPastEnd(4), "heap-buffer-overflow");
}

TEST(SanitizerCanary, SignedOverflowHaltsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(addOverflowing(INT_MAX, 1), "signed integer overflow");
}

// The sanitizer script turns leak detection on (with only third-party libraries suppressed), so
// a block of ours that is lost must fail the program at its end.
TEST(SanitizerCanary, LostBlockFailsTheProgramAtItsEnd) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        loseBlockAndExit(),
        [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; },
        "detected memory leaks");
}
