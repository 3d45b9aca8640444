// Translated texts by key, and the process-wide localizer that tovu::localize consults.
#pragma once

#include "framework/core/IBase.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

namespace tovu {

/// Keys are case-sensitive ("tovu.CEndOfEnumError.desc"). Implementations lock, so texts may
/// be set on one thread while another looks them up.
class IStringLocalizer : public virtual IBase
{
public:
    /// The localizer behind tovu::localize; null until the core package installs one.
    /// Replaced only on the thread that starts the application; released at exit.
    static P<IStringLocalizer> global;

    /// Forgets every text.
    virtual void clear() = 0;
    /// Stores `text` for `key`, replacing an earlier one; a null text reads as absent.
    virtual void setText(const String& key, const String& text) = 0;
    /// The text stored for `key`, else `defaultText`.
    virtual String localize(const String& key, const String& defaultText) const = 0;
};

} // namespace tovu
