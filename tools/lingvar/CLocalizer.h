// ILocalizer of lingvar.dll: the texts of one module in the current language, read from
// "<folder>\common.<language>.lng" and "<folder>\<module>.<language>.lng" over their English files.
#pragma once

#include "tools/lingvar/CLanguageFile.h"
#include "tools/common/ILocalizer.h"
#include "tools/common/TQvInterfaced.h"

#include <string>
#include <vector>

namespace lingvar {

class CLocalizer : public qv::TQvInterfaced<qv::ILocalizer>
{
public:
    static constexpr const wchar_t* kDefaultLanguage = L"EN";
    /// The section of the texts asked for by key.
    static constexpr const wchar_t* kStringsSection = L"Strings";

    CLocalizer();

    HRESULT STDMETHODCALLTYPE TranslateForm(HWND form) noexcept override;
    qv::CQvString STDMETHODCALLTYPE GetString(const wchar_t* key) noexcept override;
    HRESULT STDMETHODCALLTYPE SetLanguage(const wchar_t* language) noexcept override;
    HRESULT STDMETHODCALLTYPE SetExtraText(const wchar_t* text) noexcept override;
    HRESULT STDMETHODCALLTYPE SetModuleFileName(const wchar_t* fileName) noexcept override;
    HRESULT STDMETHODCALLTYPE SetLanguageFolder(const wchar_t* folder) noexcept override;

    /// `language` when it is a plain abbreviation (letters, digits, "-" and "_", at most 16),
    /// else the default language.
    static std::wstring checkedLanguage(std::wstring_view language);
    /// The files read for a language, lowest priority first.
    std::vector<std::wstring> languageFiles() const;

private:
    void ensureLoaded();
    void translateWindow(const std::wstring& section, HWND window);
    void translateListView(const std::wstring& section, const std::wstring& name, HWND list);
    void translateMenu(const std::wstring& section, HMENU menu, int depth);

    std::wstring m_folder;
    std::wstring m_module;
    std::wstring m_language = kDefaultLanguage;
    std::wstring m_extra;
    bool m_loaded = false;
    CLanguageFile m_texts;
};

} // namespace lingvar
