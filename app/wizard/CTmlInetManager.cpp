/*
 * Holds the program's identity data, such as product, version, edition and language, and uses it
 * to build web links and to configure the update and information checks. The links are made once,
 * in the constructor, and only if the site address is usable; commands later fetch them by kind
 * and hand them to the browser. The information check lives as long as the manager and is stopped
 * with it, while an update check gets a new manager object on each call.
 */
#include "app/wizard/CTmlInetManager.h"

#include "app/core/LocalText.h"
#include "app/core/ToolkitText.h"
#include "app/core/TextPlaceholders.h"
#include "app/wizard/inet/CUpdateManager.h"
#include "app/wizard/inet/InetLinks.h"

#include "framework/platform/CURI.h"

#include <wx/confbase.h>
#include <wx/utils.h>

namespace slx {

namespace {

// Ties a link kind to the word that stands for it in the link's address.
struct LinkKindText
{
    int kind;
    const char* text;
};

// The kind is also the index into m_links, so a new one must stay below kLinkCount; the highest
// now is 13 of 14 slots. Numbers without a row here, such as 10 and 11, keep a null link.
const LinkKindText kInetLinkKinds[] = {
    {CTmlInetManager::kFriend, "friend"},           {CTmlInetManager::kAdvertising, "advertising"},
    {CTmlInetManager::kNewsletter, "newsletter"},   {CTmlInetManager::kHomepage, "homepage"},
    {CTmlInetManager::kProducts, "products"},       {CTmlInetManager::kSupport, "support"},
    {CTmlInetManager::kUpdate, "update"},           {CTmlInetManager::kMyTormelin, "mytormelin"},
    {CTmlInetManager::kTranslation, "translation"},
};

} // namespace

// Constructor and destructor are private, so objects come from here and are held through the
// counted pointer from the start.
tovu::P<CTmlInetManager> CTmlInetManager::Create(
    wxWindow* parent, const tovu::String& product, const tovu::String& version,
    const tovu::String& edition, const tovu::String& language, const tovu::String& registryKey,
    const tovu::String& baseFolder, const tovu::String& siteAddress)
{
    return tovu::adopt(new CTmlInetManager(parent, product, version, edition, language, registryKey,
                                           baseFolder, siteAddress));
}

tovu::String CTmlInetManager::ReadSiteAddress(wxConfigBase* config)
{
    if (!config)
        return tovu::emptyString();
    // The leading slash makes the path absolute, so the result does not depend on the group
    // currently selected in the configuration. A missing value reads as empty text.
    return wxutil::ToString(config->Read(wxString("/") + kSiteAddressKey, wxString()));
}

// Takes the setting's name from the constant that ReadSiteAddress uses, so the hint names the
// entry that is really read.
wxString CTmlInetManager::GetNoSiteHint()
{
    return FormatPlaceholder(LocalText("slx.CTmlInetManager.NoSite",
                                       "The maker's web site is not set up. Enter its address in "
                                       "the setting \"%SETTING%\" of the program's settings file."),
                             "SETTING", kSiteAddressKey);
}

CTmlInetManager::CTmlInetManager(wxWindow* parent, const tovu::String& product,
                                 const tovu::String& version, const tovu::String& edition,
                                 const tovu::String& language, const tovu::String& registryKey,
                                 const tovu::String& baseFolder, const tovu::String& siteAddress)
    : m_parent(parent),
      m_product(product),
      m_version(version),
      m_edition(edition),
      m_language(language),
      m_registryKey(registryKey),
      m_baseFolder(baseFolder),
      m_hasSite(tinet::IsUsableSiteAddress(siteAddress))
{
    // Without a site of the maker's own no link leads anywhere: the commands are disabled.
    for (const LinkKindText& link : kInetLinkKinds) {
        // Without a usable site the slots keep their initial null, which is what GetLink then
        // returns.
        if (m_hasSite)
            m_links[link.kind] = tovu::CURI::create(tinet::MakeLinkTargetURL(
                siteAddress, tovu::latin1String(link.text), product, version, edition, language));
    }
    // Set up whether or not there is a site, so HasInfoCheck and HasSite answer independently.
    m_infoCheck = tinet::CInfoCheck::Create();
    m_infoCheck->SetBaseFolder(baseFolder);
    m_infoCheck->SetRegistryKey(registryKey + "\\tml_inet");
    m_infoCheck->SetUserRegistryKey(registryKey + "\\tml_inet");
    m_infoCheck->SetProduct(product);
    m_infoCheck->SetProductEdition(edition);
    m_infoCheck->SetProductVersion(version);
    m_infoCheck->SetProductLang(language);
    m_infoCheck->SetParentWindow(parent);
}

CTmlInetManager::~CTmlInetManager()
{
    StopChecks();
}

bool CTmlInetManager::OpenLink(const tovu::IURI* uri)
{
    if (!uri)
        return false;
    const wxString text = wxutil::ToWx(uri->toString());
    // Only web pages go to the browser; a link never starts a program.
    if (!text.StartsWith("http://") && !text.StartsWith("https://"))
        return false;
    return wxLaunchDefaultBrowser(text);
}

tovu::P<tovu::IURI> CTmlInetManager::GetLink(int kind) const
{
    // Guards the array access, as callers pass plain numbers: 14 is rejected here, while 10 passes
    // and finds an empty slot.
    if (kind < 0 || kind >= kLinkCount)
        return nullptr;
    return m_links[kind];
}

int CTmlInetManager::StartChecks()
{
    return m_infoCheck ? m_infoCheck->StartAllAuto() : -1;
}

bool CTmlInetManager::CheckForUpdates(int kind, int extraFlags)
{
    // One kind of update manager serves every kind of check here.
    (void)kind;
    const tovu::P<tinet::CUpdateManager> manager = tinet::CUpdateManager::Create();
    manager->SetBaseFolder(m_baseFolder);
    manager->SetRegistryKey(m_registryKey + "\\InfoChannels");
    manager->SetUserRegistryKey(m_registryKey + "\\InfoChannels");
    manager->SetProduct(m_product);
    manager->SetProductVersion(m_version);
    manager->SetProductEdition(m_edition);
    manager->SetProductLang(m_language);
    const tovu::P<tovu::IURI> updateLink = GetLink(kUpdate);
    // The fixed flags are always included and the caller can only add bits: 0x319 with an extra
    // 0x2 gives 0x31B. Without an update link the check receives an empty address.
    const int answer = manager->DoModalCheck(m_parent, kUpdateFlags | extraFlags,
                                             updateLink ? updateLink->toString() : tovu::String());
    // Every answer other than an opened update page, a cancelled check included, lets the program
    // go on.
    return answer != tinet::CUpdateManager::kUpdatePageOpened;
}

bool CTmlInetManager::OpenUpdatePage()
{
    // Without a usable site the link is null and the result is false.
    return OpenLink(GetLink(kUpdate).get());
}

bool CTmlInetManager::ConfigureInfoCheck()
{
    return m_infoCheck && m_infoCheck->DoConfig(m_parent);
}

// Can run twice, once when called before the network shuts down and again from the destructor.
void CTmlInetManager::StopChecks()
{
    if (m_infoCheck)
        m_infoCheck->Stop();
}

} // namespace slx
