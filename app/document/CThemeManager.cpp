/*
 * Keeps the installed themes as a list filled on demand. Load only notes the folders and the skin;
 * the first call that goes through Themes() scans them, and the lookups, the count and the image
 * list all go through it. Themes are read with their thumbnails only. The image list is built in
 * the order of the themes, so one index serves both.
 */
#include "app/document/CThemeManager.h"

#include "app/core/CSkinManager.h"

#include <wx/dir.h>
#include <wx/imaglist.h>
#include <wx/log.h>

#include <algorithm>

namespace slx {

namespace {

/// The picture at the list's size; a blank one for a missing or invalid picture, so that
/// images and themes stay aligned.
wxBitmap listImage(const wxBitmap* picture)
{
    const int width = CThemeManager::kThumbnailWidth;
    const int height = CThemeManager::kThumbnailHeight;
    if (!picture || !picture->IsOk()) {
        wxImage blank(width, height);
        // A new wxImage is black, so the blank is painted white.
        blank.SetRGB(wxRect(0, 0, width, height), 255, 255, 255);
        return wxBitmap(blank);
    }
    if (picture->GetWidth() == width && picture->GetHeight() == height)
        return *picture;
    return wxBitmap(picture->ConvertToImage().Scale(width, height, wxIMAGE_QUALITY_HIGH));
}

} // namespace

CThemeManager::CThemeManager() = default;

CThemeManager::~CThemeManager() = default;

CThemeManager* CThemeManager::GetInstance()
{
    static const tovu::P<CThemeManager> instance = Create();
    return instance.get();
}

tovu::P<CThemeManager> CThemeManager::Create()
{
    return tovu::adopt(new CThemeManager());
}

void CThemeManager::Load(const wxFileName& themesDir, CSkinManager* skin)
{
    Load(std::vector<wxFileName>{themesDir}, skin);
}

void CThemeManager::Load(const std::vector<wxFileName>& themesDirs, CSkinManager* skin)
{
    if (m_loaded)
        return;
    // Set whatever the folders hold: a later Load is ignored even when this one finds no themes.
    m_loaded = true;
    m_unreadDirs = themesDirs;
    m_skin = skin;
}

const std::vector<tovu::P<CTheme>>& CThemeManager::Themes() const
{
    if (!m_unreadDirs.empty()) {
        // Cleared first: reading a theme may ask for the themes again.
        const std::vector<wxFileName> dirs = std::move(m_unreadDirs);
        // A moved-from vector may still hold something, and anything left would start a second
        // scan.
        m_unreadDirs.clear();
        for (const wxFileName& themesDir : dirs)
            LoadFolder(themesDir);
    }
    return m_themes;
}

void CThemeManager::LoadFolder(const wxFileName& themesDir) const
{
    // An unreadable folder gives no themes and no toolkit log box.
    wxLogNull quiet;
    if (!wxDir::Exists(themesDir.GetFullPath()))
        return;
    wxDir dir(themesDir.GetFullPath());
    if (!dir.IsOpened())
        return;
    std::vector<wxString> names;
    wxString name;
    for (bool found = dir.GetFirst(&name, "*.slxtheme", wxDIR_FILES); found;
         found = dir.GetNext(&name))
        names.push_back(name);
    // The directory gives names in no fixed order. The comparison heeds case, so "Zoo" comes
    // before "alpha".
    std::sort(names.begin(), names.end());

    for (const wxString& fileName : names) {
        const tovu::P<CTheme> theme = CTheme::Create();
        if (!CTheme::Load(wxFileName(themesDir.GetFullPath(), fileName), *theme, nullptr, true))
            continue;
        // Fetched for the first theme that needs it and kept as a copy for the later ones.
        if (!theme->GetThumbnail() && !m_emptyThumbnail.IsOk()) {
            CSkinManager* pictures = m_skin ? m_skin : CSkinManager::GetInstance();
            if (const wxBitmap* empty = pictures->GetBitmap("theme_empty_thumb.PNG"))
                m_emptyThumbnail = *empty;
        }
        m_themes.push_back(theme);
    }
}

wxImageList* CThemeManager::GetImageList() const
{
    if (m_images)
        return m_images.get();
    m_images = std::make_unique<wxImageList>(kThumbnailWidth, kThumbnailHeight, true, 1);
    for (const tovu::P<CTheme>& theme : Themes()) {
        // When the skin has no such picture either, m_emptyThumbnail is invalid and listImage puts
        // a white image in its place, so the positions still match.
        const wxBitmap* thumbnail = theme->GetThumbnail();
        m_images->Add(listImage(thumbnail ? thumbnail : &m_emptyThumbnail));
    }
    return m_images.get();
}

tovu::P<CTheme> CThemeManager::GetTheme(int index) const
{
    // A negative index becomes a huge size_t, so at() throws std::out_of_range for it as for one
    // past the end.
    return Themes().at(static_cast<size_t>(index));
}

tovu::P<CTheme> CThemeManager::FindTheme(const wxString& name) const
{
    for (const tovu::P<CTheme>& theme : Themes()) {
        if (theme->GetName().CmpNoCase(name) == 0)
            return theme;
    }
    return nullptr;
}

} // namespace slx
