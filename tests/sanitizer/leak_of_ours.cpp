// Leaks on purpose, as much as the GL driver does: under the sanitizer build
// the leak check must still report it with the suppressions in force.
#include <cstdio>

namespace {
int* volatile kept = nullptr;

__attribute__((noinline)) void leakOfOurs() { kept = new int[60]; }
}  // namespace

int main() {
    leakOfOurs();
    kept = nullptr;  // the last pointer to it is gone
    std::puts("leaked 240 bytes");
    return 0;
}
