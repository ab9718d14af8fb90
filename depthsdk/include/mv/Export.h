#pragma once
// Marks the classes, functions and data that libulvoSDK exports; the library is built with
// hidden visibility, so everything else stays private to it.
#define ULVO_API __attribute__((visibility("default")))
