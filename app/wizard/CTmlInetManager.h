// The program's gateway to the internet services: web links by kind, the automatic
// information checks and the modal update check.
#pragma once

#include "app/core/IInetManager.h"
#include "app/wizard/inet/CInfoCheck.h"

#include "framework/platform/IURI.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

class wxWindow;

namespace slx {

/// The automatic checks read their settings below the registry key + "\tml_inet", the
/// update check below the registry key + "\InfoChannels" (user key first, then machine).
class CTmlInetManager : public tovu::CObject, public IInetManager
{
public:
    enum LinkKind {
        kFriend = 3,
        kAdvertising = 4,
        kNewsletter = 5,
        kHomepage = 6,
        kProducts = 7,
        kSupport = 8,
        kUpdate = 9,
        kMyTormelin = 12,
        kTranslation = 13,
    };
    static constexpr int kLinkCount = 14;
    static constexpr int kUpdateFlags = 0x319;

    /// Builds the links and creates and configures the information check.
    static tovu::P<CTmlInetManager> Create(wxWindow* parent, const tovu::String& product,
                                           const tovu::String& version, const tovu::String& edition,
                                           const tovu::String& language,
                                           const tovu::String& registryKey,
                                           const tovu::String& baseFolder);

    /// Opens the URI's text in the default browser; true when a browser was started.
    static bool OpenLink(const tovu::IURI* uri);

    /// The link of a kind of LinkKind; null for other numbers.
    tovu::P<tovu::IURI> GetLink(int kind) const;
    tinet::CInfoCheck* GetInfoCheck() const { return m_infoCheck.get(); }
    bool HasInfoCheck() const override { return m_infoCheck != nullptr; }
    wxWindow* GetParentWindow() const { return m_parent; }
    /// The information check's StartAllAuto; -1 without an information check.
    int StartChecks() override;
    /// Runs the modal update check; false when it answered that the program should close.
    bool CheckForUpdates(int kind, int extraFlags) override;
    /// Opens the link of kUpdate with OpenLink.
    bool OpenUpdatePage() override;
    /// Stops a running information check (before the network shuts down).
    void StopChecks() override;
    /// The information check's settings dialog over the parent window; true when saved.
    bool ConfigureInfoCheck();

private:
    CTmlInetManager(wxWindow* parent, const tovu::String& product, const tovu::String& version,
                    const tovu::String& edition, const tovu::String& language,
                    const tovu::String& registryKey, const tovu::String& baseFolder);
    ~CTmlInetManager() override;

    wxWindow* m_parent;
    tovu::String m_product;
    tovu::String m_version;
    tovu::String m_edition;
    tovu::String m_language;
    tovu::String m_registryKey;
    tovu::String m_baseFolder;
    tovu::P<tovu::IURI> m_links[kLinkCount];
    tovu::P<tinet::CInfoCheck> m_infoCheck;
};

} // namespace slx
