#include <cstddef>
#include <cstdint>
int Outer();
extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return Outer() - 2; }
