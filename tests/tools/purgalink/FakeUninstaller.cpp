// qvfakeuninstaller.exe: stands in for a program's uninstaller in the tests.
// usage: qvfakeuninstaller <marker file> <delay ms>|ask [HKCU|HKLM <uninstall entry key name>]
// Waits (or asks its question in a message box, as uninstallers do), deletes the entry's key when
// one is named, then writes "done" and its arguments to the marker file, so that a caller that
// finds the marker knows the whole run is over.
#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr || count < 3)
        return 2;
    if (std::wcscmp(arguments[2], L"ask") == 0)
        MessageBoxW(nullptr, L"Do you want to remove the program?", L"Fake uninstaller",
                    MB_OK | MB_ICONQUESTION);
    else
        Sleep(static_cast<DWORD>(std::wcstoul(arguments[2], nullptr, 10)));
    if (count >= 5) {
        const HKEY root =
            std::wcscmp(arguments[3], L"HKLM") == 0 ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
        const std::wstring path =
            std::wstring(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\")
            + arguments[4];
        RegDeleteTreeW(root, path.c_str());
    }
    std::wstring text = L"done";
    for (int i = 1; i < count; ++i)
        text += std::wstring(L" ") + arguments[i];
    const HANDLE file = CreateFileW(arguments[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 3;
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written,
              nullptr);
    CloseHandle(file);
    LocalFree(arguments);
    return 0;
}
