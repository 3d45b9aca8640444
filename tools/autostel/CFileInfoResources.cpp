/*
 * Reads a file's version block once, in the constructor, and answers text queries from that copy.
 * The constructor also collects the translation names, which value() tries in order. An empty
 * block is the sign that nothing could be read, and every query then gives an empty text.
 */
#include "tools/autostel/CFileInfoResources.h"

#include "tools/common/TextConvert.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>

namespace autostel {

namespace {

/// Used when a file's block names no translation: US English in Windows Latin-1, then in Unicode.
constexpr const wchar_t* kFallbackTranslations[] = {L"040904E4", L"040904B0"};

std::wstring translationName(WORD language, WORD codePage)
{
    wchar_t text[16] = {};
    // Language 0x0409 with code page 0x04E4 gives "040904E4": eight digits and a NUL, well within
    // the 16 characters.
    std::swprintf(text, 16, L"%04X%04X", language, codePage);
    return text;
}

} // namespace

CFileInfoResources::CFileInfoResources(std::wstring fileName) : m_fileName(std::move(fileName))
{
    if (m_fileName.empty())
        return;
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(m_fileName.c_str(), &handle);
    if (size == 0 || size > kMaxBlockSize)
        return;
    m_block.resize(size);
    if (!GetFileVersionInfoW(m_fileName.c_str(), 0, size, m_block.data())) {
        // value() takes a non-empty block as readable, so the zero-filled buffer must not remain
        // after a failure.
        m_block.clear();
        return;
    }
    readTranslations();
    if (m_translations.empty())
        m_translations.assign(std::begin(kFallbackTranslations), std::end(kFallbackTranslations));
}

void CFileInfoResources::readTranslations()
{
    void* data = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(m_block.data(), L"\\VarFileInfo\\Translation", &data, &length)
        || data == nullptr)
        return;
    // Pairs of words: language, then code page.
    const auto* words = static_cast<const WORD*>(data);
    // The length is in bytes and a pair takes four, so 10 bytes give 2 pairs and the odd rest is
    // ignored.
    const size_t pairs = std::min<size_t>(length / (2 * sizeof(WORD)), kMaxTranslations);
    for (size_t i = 0; i < pairs; ++i) {
        std::wstring name = translationName(words[2 * i], words[2 * i + 1]);
        // Repeats are dropped but the file's order is kept, because value() returns the first
        // match.
        if (std::find(m_translations.begin(), m_translations.end(), name) == m_translations.end())
            m_translations.push_back(std::move(name));
    }
}

std::wstring CFileInfoResources::value(std::wstring_view name) const
{
    if (m_block.empty() || name.empty())
        return {};
    for (const std::wstring& translation : m_translations) {
        const std::wstring path = L"\\StringFileInfo\\" + translation + L"\\" + std::wstring(name);
        void* data = nullptr;
        UINT length = 0; // in characters, for texts
        if (!VerQueryValueW(m_block.data(), path.c_str(), &data, &length) || data == nullptr)
            continue;
        const auto* text = static_cast<const wchar_t*>(data);
        // The length limits the search for the NUL, so a text without one is not read past its
        // end.
        return std::wstring(qv::trim(std::wstring_view(text, wcsnlen(text, length))));
    }
    return {};
}

std::wstring CFileInfoResources::versionString(const std::wstring& fileName, std::wstring_view name)
{
    if (fileName.empty() && name.empty())
        return {};
    return CFileInfoResources(fileName).value(name);
}

} // namespace autostel
