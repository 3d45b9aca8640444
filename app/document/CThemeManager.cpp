#include "app/document/CThemeManager.h"

namespace slx {

CThemeManager* CThemeManager::GetInstance()
{
    static const tovu::P<CThemeManager> instance = Create();
    return instance.get();
}

tovu::P<CThemeManager> CThemeManager::Create()
{
    return tovu::adopt(new CThemeManager());
}

tovu::P<CTheme> CThemeManager::GetTheme(int index) const
{
    return m_themes.at(static_cast<size_t>(index));
}

tovu::P<CTheme> CThemeManager::FindTheme(const wxString& name) const
{
    for (const tovu::P<CTheme>& theme : m_themes) {
        if (theme->GetName().CmpNoCase(name) == 0)
            return theme;
    }
    return nullptr;
}

} // namespace slx
