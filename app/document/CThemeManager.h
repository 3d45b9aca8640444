// The process-wide list of installed themes.
#pragma once

#include "app/document/CTheme.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <wx/string.h>

#include <vector>

namespace slx {

class CThemeManager : public tovu::CObject
{
public:
    /// Created on the first call (GUI thread only).
    static CThemeManager* GetInstance();
    /// A separate, empty database; the process-wide one is GetInstance.
    static tovu::P<CThemeManager> Create();

    int GetThemeCount() const { return static_cast<int>(m_themes.size()); }
    /// `index` lies in 0 .. count-1.
    tovu::P<CTheme> GetTheme(int index) const;
    /// The first theme whose name equals `name` ignoring case; null when none.
    tovu::P<CTheme> FindTheme(const wxString& name) const;

private:
    CThemeManager() = default;
    ~CThemeManager() override = default;

    std::vector<tovu::P<CTheme>> m_themes;
};

} // namespace slx
