// Planted: the application object's top window.
bool Shown()
{
    return wxTheApp->GetTopWindow() != nullptr;
}
