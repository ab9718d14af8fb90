/* A client of the installed depth SDK, built with `pkg-config --cflags --libs ulvoSDK`. */
#include <stdio.h>
#include <string.h>

#include <mv/UlvoC.h>

int main(void) {
    MvString* name = ulvo_createString();
    MvTypeInfo_getName(0, name);
    const int ok = strcmp(MvString_ptr(name), "Void") == 0 && MvTypeInfo_getTypeID(123) == 1;
    if (!ok) fprintf(stderr, "type 0 named \"%s\"\n", MvString_ptr(name));
    ulvo_destroyString(name);
    return ok ? 0 : 1;
}
