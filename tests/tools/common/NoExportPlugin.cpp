// qvnoexport.dll: a library that loads but does not take part in the plug-in protocol.
#include <windows.h>

extern "C" __declspec(dllexport) int WINAPI NotTheProtocol()
{
    return 1;
}
