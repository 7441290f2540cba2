// Overflows a signed int on purpose. scripts/fuzz runs it before fuzzing and expects it to stop with a
// sanitizer report: with checks that may recover, undefined behaviour found by a fuzzer would print a
// line in its log and the run would still pass.
#include <climits>
#include <cstdio>

int main(int argc, char**) {
  int sum = INT_MAX;
  sum += argc;
  std::printf("%d\n", sum);
  return 0;
}
