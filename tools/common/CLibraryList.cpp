/*
 * Keeps loaded plug-in modules with their names so that they can be found again and freed. m_names
 * and m_modules run in parallel: loadLib appends to both, clear empties both, and an index from
 * indexOf serves either. getModule looks in the list first and loads on a miss.
 */
#include "tools/common/CLibraryList.h"

#include "tools/common/ModulePaths.h"
#include "tools/common/TextConvert.h"

namespace qv {

namespace {

CLibraryList globalList __attribute__((init_priority(102)));

} // namespace

CLibraryList::~CLibraryList()
{
    clear();
}

CLibraryList& CLibraryList::global() noexcept
{
    return globalList;
}

void CLibraryList::clear() noexcept
{
    for (HMODULE module : m_modules)
        FreeLibrary(module);
    m_modules.clear();
    m_names.clear();
}

int CLibraryList::indexOf(std::wstring_view name) const noexcept
{
    for (size_t i = 0; i < m_names.size(); ++i) {
        if (equalsIgnoreAsciiCase(m_names[i], name))
            return static_cast<int>(i);
    }
    return -1;
}

HMODULE CLibraryList::loadLib(std::wstring_view name) noexcept
{
    // A plain file name is required because the program's folder is put in front of it.
    if (!isPlainFileName(name))
        return nullptr;
    try {
        const std::wstring path = programFolder() + std::wstring(name);
        m_names.reserve(m_names.size() + 1);
        m_modules.reserve(m_modules.size() + 1);
        HMODULE module = LoadLibraryExW(
            path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (module == nullptr
            && GetLastError() == ERROR_INVALID_PARAMETER) // a system without those flags
            module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (module == nullptr)
            return nullptr;
        // No earlier entry is looked for here: loading a name twice adds two entries, and clear
        // then frees the module once for each.
        m_names.emplace_back(name);
        m_modules.push_back(module);
        return module;
    } catch (...) {
        return nullptr;
    }
}

HMODULE CLibraryList::getModule(std::wstring_view name) noexcept
{
    const int index = indexOf(name);
    return index >= 0 ? m_modules[static_cast<size_t>(index)] : loadLib(name);
}

} // namespace qv
