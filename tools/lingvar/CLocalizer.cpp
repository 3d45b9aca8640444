/*
 * Replaces the texts of windows, list views and menus by those of language files, finding them by
 * the form's name as section and the part's name as key. The setters only store their value and
 * mark the texts as outdated; the next TranslateForm or GetString reloads them through
 * ensureLoaded. Any order of setters therefore works, but a window already translated changes only
 * when TranslateForm runs on it again.
 */
#include "tools/lingvar/CLocalizer.h"

#include "tools/common/ExceptionResult.h"
#include "tools/common/ModulePaths.h"
#include "tools/common/TextConvert.h"
#include "tools/common/WindowNames.h"

#include <commctrl.h>

#include <cwchar>

namespace lingvar {

namespace {

constexpr size_t kMaxSetting = 32768;
constexpr size_t kMaxExtraText = 1024 * 1024;
constexpr int kMaxMenuDepth = 8;
constexpr size_t kMaxClassName = 64;

// The limit bounds how far a caller's text is read; null counts as empty.
std::wstring copied(const wchar_t* text, size_t limit)
{
    return text != nullptr ? std::wstring(text, wcsnlen(text, limit)) : std::wstring();
}

// `list` is the address of the caller's vector; TRUE keeps the enumeration going.
BOOL CALLBACK collectWindow(HWND window, LPARAM list)
{
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

std::wstring windowClassName(HWND window)
{
    wchar_t name[kMaxClassName] = {};
    const int length = GetClassNameW(window, name, static_cast<int>(kMaxClassName));
    // A failed call gives length 0 and so an empty class name.
    return std::wstring(name, static_cast<size_t>(length > 0 ? length : 0));
}

} // namespace

CLocalizer::CLocalizer() : TQvInterfaced(L"lingvar::CLocalizer") {}

// The result becomes part of a file name, so only ASCII letters, digits, "-" and "_" pass: "pt-BR"
// is kept, while a text with a dot or a backslash gives the default language.
std::wstring CLocalizer::checkedLanguage(std::wstring_view language)
{
    language = qv::trim(language);
    if (language.empty() || language.size() > 16)
        return kDefaultLanguage;
    for (const wchar_t c : language) {
        const bool plain = (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z')
            || (c >= L'0' && c <= L'9') || c == L'-' || c == L'_';
        if (!plain)
            return kDefaultLanguage;
    }
    return std::wstring(language);
}

std::vector<std::wstring> CLocalizer::languageFiles() const
{
    std::vector<std::wstring> files;
    if (m_folder.empty())
        return files;
    // Later files override earlier ones, so the default language comes first and fills the gaps of
    // the chosen one. For language "de" and module "setup" the order is common and setup in the
    // default language, then common.de.lng and setup.de.lng.
    std::vector<std::wstring> languages{kDefaultLanguage};
    if (!qv::equalsIgnoreAsciiCase(m_language, kDefaultLanguage))
        languages.push_back(m_language);
    for (const std::wstring& language : languages) {
        files.push_back(m_folder + L"common." + language + L".lng");
        if (!m_module.empty())
            files.push_back(m_folder + m_module + L"." + language + L".lng");
    }
    return files;
}

HRESULT CLocalizer::TranslateForm(HWND form) noexcept
{
    if (form == nullptr || !IsWindow(form))
        return E_INVALIDARG;
    return qv::guardedResult(L"CLocalizer::TranslateForm", [&]() -> HRESULT {
        ensureLoaded();
        // The form's own name selects the section; without one there is nothing to look up, and
        // S_FALSE says so.
        const std::wstring section = qv::windowName(form);
        if (section.empty())
            return S_FALSE;
        if (const auto caption = m_texts.find(section, L"Caption"))
            SetWindowTextW(form, caption->c_str());
        // Every named descendant; the list is taken first because translating may change it.
        std::vector<HWND> children;
        // EnumChildWindows also visits the children of children, so controls inside panels need no
        // recursion here.
        EnumChildWindows(form, &collectWindow, reinterpret_cast<LPARAM>(&children));
        for (const HWND child : children)
            translateWindow(section, child);
        if (const HMENU menu = GetMenu(form)) {
            translateMenu(section, menu, 0);
            // Changed items of a menu bar are not redrawn by themselves.
            DrawMenuBar(form);
        }
        return S_OK;
    });
}

qv::CQvString CLocalizer::GetString(const wchar_t* key) noexcept
{
    try {
        // One character more than a key may have: a key of 300 is cut to 257, which no stored key
        // can equal, whereas a cut to 256 might hit a wrong one.
        const std::wstring wanted = copied(key, CLanguageFile::kMaxKeyLength + 1);
        ensureLoaded();
        if (const auto text = m_texts.find(kStringsSection, wanted))
            return *text;
        // A missing text shows its key.
        return wanted;
    } catch (...) {
        return {};
    }
}

HRESULT CLocalizer::SetLanguage(const wchar_t* language) noexcept
{
    return qv::guardedResult(L"CLocalizer::SetLanguage", [&]() -> HRESULT {
        m_language = checkedLanguage(copied(language, kMaxSetting));
        m_loaded = false;
        return S_OK;
    });
}

// The extra text is added after the files and so overrides them.
HRESULT CLocalizer::SetExtraText(const wchar_t* text) noexcept
{
    return qv::guardedResult(L"CLocalizer::SetExtraText", [&]() -> HRESULT {
        m_extra = copied(text, kMaxExtraText);
        m_loaded = false;
        return S_OK;
    });
}

HRESULT CLocalizer::SetModuleFileName(const wchar_t* fileName) noexcept
{
    return qv::guardedResult(L"CLocalizer::SetModuleFileName", [&]() -> HRESULT {
        std::wstring name = qv::fileNameOf(copied(fileName, kMaxSetting));
        // "C:\Tools\setup.exe" is reduced to "setup"; a name without a dot stays whole, since npos
        // then takes everything.
        name = name.substr(0, name.find_last_of(L'.'));
        m_module = qv::isPlainFileName(name) ? name : std::wstring();
        m_loaded = false;
        // An empty name is a valid way to drop the module's files. A given name that leaves
        // nothing usable drops them too, but is reported.
        return m_module.empty() && fileName != nullptr && *fileName != L'\0' ? E_INVALIDARG : S_OK;
    });
}

HRESULT CLocalizer::SetLanguageFolder(const wchar_t* folder) noexcept
{
    return qv::guardedResult(L"CLocalizer::SetLanguageFolder", [&]() -> HRESULT {
        m_folder = copied(folder, kMaxSetting);
        // languageFiles joins folder and file name directly, so the separator must be there. An
        // empty folder stays empty, which means that no files are read.
        if (!m_folder.empty() && m_folder.back() != L'\\' && m_folder.back() != L'/')
            m_folder += L'\\';
        m_loaded = false;
        return S_OK;
    });
}

void CLocalizer::ensureLoaded()
{
    if (m_loaded)
        return;
    m_texts.clear();
    // The answer is ignored because each of these files may be missing.
    for (const std::wstring& file : languageFiles())
        m_texts.addFile(file);
    m_texts.addText(m_extra);
    // Set last, so that an exception while loading leaves the flag false and the next call tries
    // again.
    m_loaded = true;
}

// Windows without a name keep their text. A list view gets its columns and groups translated in
// addition to the window text.
void CLocalizer::translateWindow(const std::wstring& section, HWND window)
{
    const std::wstring name = qv::windowName(window);
    if (name.empty())
        return;
    if (qv::equalsIgnoreAsciiCase(windowClassName(window), WC_LISTVIEWW))
        translateListView(section, name, window);
    if (const auto text = m_texts.find(section, name))
        SetWindowTextW(window, text->c_str());
}

void CLocalizer::translateListView(const std::wstring& section, const std::wstring& name, HWND list)
{
    const auto header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    const int columns =
        header != nullptr ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    for (int column = 0; column < columns; ++column) {
        // Columns go by their index: the first one of a list "lvFiles" has the key
        // "lvFiles.Column0".
        if (auto text = m_texts.find(section, name + L".Column" + std::to_wstring(column))) {
            LVCOLUMNW info{};
            info.mask = LVCF_TEXT;
            info.pszText = text->data();
            SendMessageW(list, LVM_SETCOLUMNW, static_cast<WPARAM>(column),
                         reinterpret_cast<LPARAM>(&info));
        }
    }
    // Groups are named by their ids: "<list>.Group<id>".
    const std::wstring prefix = name + L".Group";
    // The keys come back in lower case, but ASCII folding keeps the length, so the prefix's size
    // still cuts at the right place: "lvfiles.group12" leaves "12".
    for (const std::wstring& key : m_texts.keysWithPrefix(section, prefix)) {
        const std::wstring number = key.substr(prefix.size());
        wchar_t* end = nullptr;
        const long id = std::wcstol(number.c_str(), &end, 10);
        // The whole rest must be a number: "12" passes, while an empty rest, "12x" and "-1" are
        // skipped.
        if (number.empty() || end == nullptr || *end != L'\0' || id < 0 || id > 0xFFFF)
            continue;
        // The key was just listed from the same map, so the lookup finds it and the result can be
        // dereferenced.
        auto text = m_texts.find(section, key);
        LVGROUP group{};
        group.cbSize = sizeof(group);
        group.mask = LVGF_HEADER;
        group.pszHeader = text->data();
        SendMessageW(list, LVM_SETGROUPINFO, static_cast<WPARAM>(id),
                     reinterpret_cast<LPARAM>(&group));
    }
}

// The menu bar is depth 0, so menus down to depth 8 are handled and deeper ones keep their texts.
void CLocalizer::translateMenu(const std::wstring& section, HMENU menu, int depth)
{
    if (depth > kMaxMenuDepth)
        return;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_DATA | MIIM_SUBMENU | MIIM_FTYPE;
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)
            || (info.fType & MFT_SEPARATOR))
            continue;
        // Comes before the name check, so that the items of an unnamed submenu are translated too.
        if (info.hSubMenu != nullptr)
            translateMenu(section, info.hSubMenu, depth + 1);
        const std::wstring name = qv::menuItemName(info.dwItemData);
        const auto translated = name.empty() ? std::nullopt : m_texts.find(section, name);
        if (!translated)
            continue;
        // The shortcut after a tab stays as it is.
        std::wstring current(static_cast<size_t>(GetMenuStringW(menu, static_cast<UINT>(i), nullptr,
                                                                0, MF_BYPOSITION))
                                 + 1,
                             L'\0');
        current.resize(
            static_cast<size_t>(GetMenuStringW(menu, static_cast<UINT>(i), current.data(),
                                               static_cast<int>(current.size()), MF_BYPOSITION)));
        const size_t tab = current.find(L'\t');
        // "Open\tCtrl+O" with the translation "Öffnen" becomes "Öffnen\tCtrl+O".
        std::wstring text =
            *translated + (tab != std::wstring::npos ? current.substr(tab) : std::wstring());
        MENUITEMINFOW change{};
        change.cbSize = sizeof(change);
        // Only the text is set. The item data with the name stays, so the item can be translated
        // again after a change of language.
        change.fMask = MIIM_STRING;
        change.dwTypeData = text.data();
        SetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &change);
    }
}

} // namespace lingvar
