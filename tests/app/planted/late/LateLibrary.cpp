// Planted: a static library of a folder configured after app/.
#include "tests/app/planted/late/Breach.h"
void* FromLateLibrary(const char* path)
{
    return Breach(path);
}
