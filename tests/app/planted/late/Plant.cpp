// Planted: an archive that only the linker's own words name (PLANT, its function, is defined
// for each).
#include "tests/app/planted/late/Breach.h"
void* PLANT(const char* path)
{
    return Breach(path);
}
