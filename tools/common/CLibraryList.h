// The plug-in libraries a module has loaded, by name; loaded once and unloaded when the module ends.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace qv {

class CLibraryList
{
public:
    CLibraryList() = default;
    CLibraryList(const CLibraryList&) = delete;
    CLibraryList& operator=(const CLibraryList&) = delete;
    /// Unloads every library.
    ~CLibraryList();

    /// The module's own list, ended after every other static object but the shared memory unit.
    static CLibraryList& global() noexcept;

    /// Unloads every library in index order and empties the list.
    void clear() noexcept;
    /// The first index whose name equals `name` ignoring ASCII case; -1 when absent.
    int indexOf(std::wstring_view name) const noexcept;
    /// Loads `name` from the program's folder by its absolute path (never through the search path);
    /// a name with a folder, drive or stream part is refused. Returns null when it cannot be loaded.
    HMODULE loadLib(std::wstring_view name) noexcept;
    /// The module of a name already in the list, else loadLib.
    HMODULE getModule(std::wstring_view name) noexcept;
    size_t count() const noexcept { return m_modules.size(); }

private:
    std::vector<std::wstring> m_names;
    std::vector<HMODULE> m_modules;
};

} // namespace qv
