// OpenCV's kernels run on the TBB worker pool, and libtbb is not built with ThreadSanitizer: the
// pool's own bookkeeping (thread start-up and shutdown) is invisible to it and shows up as races
// at exit. OpenCV's image codecs take libgdal's global mutexes in an order that its own locking
// keeps safe, reported as a lock-order inversion. Accesses made by interceptors called from these
// libraries are ignored; the project's own code is instrumented and still checked.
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
    return "called_from_lib:libtbb.so\n"
           "called_from_lib:libgdal.so\n";
}
#endif
