// Planted: a program linked from the late static library, the shared library, the archive
// and the archives only the linker's words name.
void* FromLateLibrary(const char* path);
void* FromSharedLibrary(const char* path);
void* FromPrebuilt(const char* path);
void* FromWhole(const char* path);
void* FromSearched(const char* path);
void* FromXlinker(const char* path);
void* FromResponded(const char* path);
void* FromScripted(const char* path);
void* FromGrouped(const char* path);
void* FromWxStatic(const char* path);
void* FromWxShared(const char* path);
int main(int, char** arguments)
{
    FromLateLibrary(arguments[0]);
    FromSharedLibrary(arguments[0]);
    FromPrebuilt(arguments[0]);
    FromWhole(arguments[0]);
    FromSearched(arguments[0]);
    FromXlinker(arguments[0]);
    FromResponded(arguments[0]);
    FromScripted(arguments[0]);
    FromGrouped(arguments[0]);
    FromWxStatic(arguments[0]);
    FromWxShared(arguments[0]);
}
