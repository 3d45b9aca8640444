/*
 * Compares the product's addresses with the reserved example names and disables the form actions
 * that would lead to one.
 */
#include "tools/common/ProductSites.h"

#include "tools/common/CAction.h"
#include "tools/common/CSharedGlobals.h"
#include "tools/common/SafeShellOpen.h"

namespace qv {

void disablePlaceholderSiteActions(CForm& form)
{
    IGlobals* globals = CSharedGlobals::globals();
    // Without the globals no address is known, and the actions keep their state.
    if (globals == nullptr)
        return;
    const struct
    {
        const wchar_t* action;
        CQvString address;
    } sites[] = {
        {L"actCompanyWebSite", globals->GetCompanyWebSite()},
        {L"actprogramWebSite", globals->GetProgramWebSite()},
        {L"actContactSupport", globals->GetContactSupportURL()},
    };
    for (const auto& site : sites) {
        CAction* action = form.actionByName(site.action);
        // Actions are only ever disabled here; one with a real address is left as it was, not
        // enabled.
        if (action != nullptr && isPlaceholderAddress(site.address.view()))
            action->setEnabled(false);
    }
}

} // namespace qv
