// The product's web sites as a tool's commands offer them: a placeholder address is no command.
#pragma once

#include "tools/common/CForm.h"

namespace qv {

/// Disables the form's actions "actCompanyWebSite", "actprogramWebSite" and "actContactSupport"
/// whose addresses are placeholders; those missing from the form are skipped.
void disablePlaceholderSiteActions(CForm& form);

} // namespace qv
