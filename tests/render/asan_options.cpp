// The GL driver is loaded and unloaded at run time and keeps allocations that LeakSanitizer
// cannot name, so this test program runs without leak checks; AddressSanitizer's other checks
// stay on. (Read by the sanitizer runtime when the program starts; unused without it.)
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}
