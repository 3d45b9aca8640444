// Planted: a program linked from the late static library, the shared library and the archive.
void* FromLateLibrary(const char* path);
void* FromSharedLibrary(const char* path);
void* FromPrebuilt(const char* path);
int main(int, char** arguments)
{
    FromLateLibrary(arguments[0]);
    FromSharedLibrary(arguments[0]);
    FromPrebuilt(arguments[0]);
}
