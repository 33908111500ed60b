// A tiny shared library for the DynamicLibrary tests: two exports and a load counter.
extern "C" {

__attribute__((visibility("default"))) int orvidaTestLoads = 0;

__attribute__((visibility("default"))) int orvidaTestAdd(int a, int b) { return a + b; }

__attribute__((constructor)) static void countLoad() { ++orvidaTestLoads; }

// Not exported: looking it up must fail.
int orvidaTestHidden() { return 1; }
}
