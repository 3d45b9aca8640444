// The modal update check: asks the configured address for the newest version and offers
// the update page. Nothing is downloaded or run.
#pragma once

#include "app/wizard/inet/CProductIdentity.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

class wxWindow;

namespace tinet {

class CUpdateManager : public tovu::CObject
{
public:
    /// No box when no newer version is offered (and none when no address is set).
    static constexpr int kQuietWhenCurrent = 0x800;

    /// Answers of DoModalCheck.
    enum Answer {
        kFailed = 0,
        kCurrent = 1,
        kNewerDeclined = 2,
        /// The user went to the update page: the program should close for the update.
        kUpdatePageOpened = 3,
    };

    static tovu::P<CUpdateManager> Create();

    void SetBaseFolder(const tovu::String& folder) { m_identity.baseFolder = folder; }
    void SetRegistryKey(const tovu::String& key) { m_identity.machineKey = key; }
    void SetUserRegistryKey(const tovu::String& key) { m_identity.userKey = key; }
    void SetProduct(const tovu::String& product) { m_identity.product = product; }
    void SetProductVersion(const tovu::String& version) { m_identity.version = version; }
    void SetProductEdition(const tovu::String& edition) { m_identity.edition = edition; }
    void SetProductLang(const tovu::String& language) { m_identity.language = language; }

    /// Runs the check with a progress box, then tells the result in a box; other flag bits
    /// than kQuietWhenCurrent are accepted and ignored. `updateLink` is opened when the
    /// answer names no page of its own.
    int DoModalCheck(wxWindow* parent, int flags, const tovu::String& updateLink);

private:
    CUpdateManager() = default;

    CProductIdentity m_identity;
};

} // namespace tinet
