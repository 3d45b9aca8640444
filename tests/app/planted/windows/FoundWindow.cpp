// Planted: a window found.
bool Active()
{
    return wxGetActiveWindow() != nullptr;
}
