// The program's gateway to the internet services: web links by kind, the automatic
// information checks and the modal update check.
#pragma once

#include "app/core/IInetManager.h"
#include "app/wizard/inet/CInfoCheck.h"

#include "framework/platform/IURI.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <wx/string.h>

class wxConfigBase;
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
    /// The configuration value (root group) holding the address of the maker's web site,
    /// below which every link lies; empty (the default) means no links.
    static constexpr const char* kSiteAddressKey = "MakerSiteAddress";

    /// Builds the links below `siteAddress` and creates and configures the information
    /// check. Without a usable site (tinet::IsUsableSiteAddress) there are no links.
    static tovu::P<CTmlInetManager> Create(wxWindow* parent, const tovu::String& product,
                                           const tovu::String& version, const tovu::String& edition,
                                           const tovu::String& language,
                                           const tovu::String& registryKey,
                                           const tovu::String& baseFolder,
                                           const tovu::String& siteAddress);
    /// The site address of the configuration's kSiteAddressKey; empty without one.
    static tovu::String ReadSiteAddress(wxConfigBase* config);
    /// Why a link command is disabled and which setting to fill, for its tool tip.
    static wxString GetNoSiteHint();

    /// Opens the URI's text in the default browser; true when a browser was started.
    static bool OpenLink(const tovu::IURI* uri);

    /// The link of a kind of LinkKind; null for other numbers and without a usable site.
    tovu::P<tovu::IURI> GetLink(int kind) const;
    bool HasSite() const { return m_hasSite; }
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
                    const tovu::String& registryKey, const tovu::String& baseFolder,
                    const tovu::String& siteAddress);
    ~CTmlInetManager() override;

    wxWindow* m_parent;
    tovu::String m_product;
    tovu::String m_version;
    tovu::String m_edition;
    tovu::String m_language;
    tovu::String m_registryKey;
    tovu::String m_baseFolder;
    bool m_hasSite;
    tovu::P<tovu::IURI> m_links[kLinkCount];
    tovu::P<tinet::CInfoCheck> m_infoCheck;
};

} // namespace slx
