/* A client of the installed webcam SDK, built with `pkg-config --cflags --libs kavora`. */
#include <stddef.h>
#include <stdio.h>

#include <kavora/Kavora.h>

int main(void) {
    /* Before kvInit every stream call is refused; an unknown gestures file fails. */
    void* frames[3] = {NULL, NULL, NULL};
    const int locked = kvLockCurrentFrames(7, frames);
    const int gestures = kvSetGesturesFile("no such gestures file.xml");
    if (locked != KV_WRONG_STATE || gestures != KV_FAILED) {
        fprintf(stderr, "lock %d, gestures file %d\n", locked, gestures);
        return 1;
    }
    return 0;
}
