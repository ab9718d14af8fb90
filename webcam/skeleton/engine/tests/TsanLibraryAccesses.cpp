// OpenCV's kernels run on the TBB worker pool, and libtbb is not built with ThreadSanitizer: the
// pool's own bookkeeping (thread start-up and shutdown) is invisible to it and shows up as races
// at exit. Accesses made by interceptors called from libtbb are ignored; the engine's own code is
// instrumented and still checked.
#if defined(__SANITIZE_THREAD__)
#define BRISKO_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define BRISKO_TSAN 1
#endif
#endif

#ifdef BRISKO_TSAN
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libtbb.so\n";
}
#endif
