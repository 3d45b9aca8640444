// Planted: a shared library.
#include "tests/app/planted/late/Breach.h"
void* FromSharedLibrary(const char* path)
{
    return Breach(path);
}
