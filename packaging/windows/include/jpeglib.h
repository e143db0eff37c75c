// windows.h already defines ::boolean, so the real header skips its own; JUCE
// includes it inside a namespace and refers to that namespace's boolean.
#include_next <jpeglib.h>
using ::boolean;
