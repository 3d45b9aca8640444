// Planted: an SVG library declared instead of included.
extern "C" void* rsvg_handle_new_from_file(const char* path, void** error);
void* Load(const char* path)
{
    return rsvg_handle_new_from_file(path, nullptr);
}
