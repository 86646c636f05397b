// Read by LeakSanitizer in the sanitizer builds of the tests that show
// widgets: the font configuration library keeps a cache for the life of the
// process that it never frees.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
