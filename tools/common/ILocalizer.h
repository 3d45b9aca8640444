// lingvar.dll: the texts of the current language for keys and for the captions of windows.
#pragma once

#include "tools/common/CQvString.h"
#include "tools/common/GuidText.h"

#include <windows.h>
#include <unknwn.h>

namespace qv {

/// Set up in the order SetLanguageFolder, SetModuleFileName, SetLanguage, SetExtraText; the texts
/// are read on first use after a change.
struct ILocalizer : IUnknown
{
    static constexpr char kGuidString[] = "{6F79FD80-41BF-42B9-80E7-D811CE73A0D6}";
    static constexpr GUID kIid = guidFromText(kGuidString);
    static constexpr const wchar_t* kLibraryName = L"lingvar.dll";
    static constexpr const wchar_t* kFailureName = L"lingvar.dll::Localizer";

    /// Replaces the captions of `form`, its named controls, list-view columns and groups and its
    /// named menu items with the texts of the form's section.
    virtual HRESULT STDMETHODCALLTYPE TranslateForm(HWND form) noexcept = 0;
    /// The text of `key`; the key itself when no language file has it.
    virtual CQvString STDMETHODCALLTYPE GetString(const wchar_t* key) noexcept = 0;
    /// A language abbreviation such as "EN"; empty or malformed names mean English.
    virtual HRESULT STDMETHODCALLTYPE SetLanguage(const wchar_t* language) noexcept = 0;
    /// Further lines in the language files' format, laid over the files' texts.
    virtual HRESULT STDMETHODCALLTYPE SetExtraText(const wchar_t* text) noexcept = 0;
    /// The module whose language files are read ("<folder>\<module name>.<language>.lng").
    virtual HRESULT STDMETHODCALLTYPE SetModuleFileName(const wchar_t* fileName) noexcept = 0;
    virtual HRESULT STDMETHODCALLTYPE SetLanguageFolder(const wchar_t* folder) noexcept = 0;
};

} // namespace qv
