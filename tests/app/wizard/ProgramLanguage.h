// The program's own language files in a test: one of them current while a test runs.
#pragma once

#include "app/core/CLocaleManager.h"

namespace wizardtest {

/// The shipped language file of `tag` current for the test's life; English afterwards.
class ProgramLanguage
{
public:
    explicit ProgramLanguage(const char* tag)
    {
        wxutil::CLocaleManager* locales = wxutil::CLocaleManager::GetInstance();
        locales->LoadLanguages(wxString(STAGE_DIR) + "/lang", "sleevix-", "Sleevix");
        selected = locales->SelectLanguage(locales->FindLanguage(tag));
    }
    ~ProgramLanguage() { wxutil::CLocaleManager::GetInstance()->SelectLanguage(-1); }
    ProgramLanguage(const ProgramLanguage&) = delete;
    ProgramLanguage& operator=(const ProgramLanguage&) = delete;

    bool selected = false;
};

} // namespace wizardtest
