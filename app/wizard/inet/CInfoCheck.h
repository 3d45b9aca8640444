// The automatic information checks: asks the configured address for news and the newest
// version in the background, and keeps what it heard in the settings.
#pragma once

#include "app/wizard/inet/CCheckExchange.h"
#include "app/wizard/inet/CProductIdentity.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <memory>

class wxTimer;
class wxWindow;

namespace tinet {

class CInfoCheck : public tovu::CObject
{
public:
    static constexpr int kPollMilliseconds = 50;
    static constexpr int64_t kDefaultIntervalDays = 7;

    static tovu::P<CInfoCheck> Create();

    void SetBaseFolder(const tovu::String& folder) { m_identity.baseFolder = folder; }
    void SetRegistryKey(const tovu::String& key) { m_identity.machineKey = key; }
    void SetUserRegistryKey(const tovu::String& key) { m_identity.userKey = key; }
    void SetProduct(const tovu::String& product) { m_identity.product = product; }
    void SetProductEdition(const tovu::String& edition) { m_identity.edition = edition; }
    void SetProductVersion(const tovu::String& version) { m_identity.version = version; }
    void SetProductLang(const tovu::String& language) { m_identity.language = language; }
    void SetParentWindow(wxWindow* parent) { m_identity.parent = parent; }

    /// Starts a check in the background when one is due: an address is set, automatic
    /// checks are on and the interval since the last answer has passed. 0 when a check
    /// started or none was due, -1 when it could not start.
    int StartAllAuto();
    /// Shows the settings dialog modally; true when the settings were saved.
    bool DoConfig(wxWindow* parent);
    /// Stops a running check; its answer is dropped.
    void Stop();
    bool IsRunning() const { return m_exchange != nullptr; }
    /// Why the last check failed; empty after an answer.
    const tovu::String& GetLastError() const { return m_lastError; }

private:
    CInfoCheck();
    ~CInfoCheck() override;

    void OnPoll();
    void Finish();

    CProductIdentity m_identity;
    tovu::P<CCheckExchange> m_exchange;
    std::unique_ptr<wxTimer> m_timer;
    tovu::String m_lastError;
};

} // namespace tinet
