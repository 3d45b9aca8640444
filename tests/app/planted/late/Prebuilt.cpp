// Planted: an archive built outside the build's libraries and imported into one.
#include "tests/app/planted/late/Breach.h"
void* FromPrebuilt(const char* path)
{
    return Breach(path);
}
