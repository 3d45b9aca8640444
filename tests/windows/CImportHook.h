// Redirects one function that a loaded module imports by name, for as long as the hook lives.
#pragma once

#include <windows.h>

namespace wintest {

class CImportHook
{
public:
    /// Points `module`'s import of `function` from `dll` (names compared case-insensitively) at
    /// `replacement`. Throws std::runtime_error when the module does not import it by name.
    template <typename Function>
    CImportHook(HMODULE module, const char* dll, const char* function, Function* replacement)
        : CImportHook(module, dll, function, reinterpret_cast<void*>(replacement))
    {}
    /// Restores the import.
    ~CImportHook();
    CImportHook(const CImportHook&) = delete;
    CImportHook& operator=(const CImportHook&) = delete;

    /// The function the import pointed at before.
    template <typename Function>
    Function* original() const
    {
        return reinterpret_cast<Function*>(m_original);
    }

private:
    CImportHook(HMODULE module, const char* dll, const char* function, void* replacement);

    void** m_slot;
    void* m_original;
};

} // namespace wintest
