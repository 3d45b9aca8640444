/*
 * Runs the modal update check from start to end: it reads the check address from the settings,
 * sends it with the product's identity, polls the exchange under a progress box, parses the answer
 * and compares its version with the program's own. Each outcome that ends the check returns its
 * Answer at once, so the parsing relies on a finished exchange with status 200. The settings keys
 * and the query values come from the identity, so the setters have to be called before
 * DoModalCheck.
 */
#include "app/wizard/inet/CUpdateManager.h"

#include "app/core/ErrorReporting.h"
#include "app/core/LocalText.h"
#include "app/core/ToolkitText.h"
#include "app/core/TextPlaceholders.h"
#include "app/core/Questions.h"
#include "app/wizard/inet/CCheckExchange.h"
#include "app/wizard/inet/CInetSettings.h"
#include "app/wizard/inet/CheckReply.h"
#include "app/wizard/inet/InetLinks.h"

#include <wx/progdlg.h>
#include <wx/utils.h>

namespace tinet {

namespace {

constexpr int kPollMilliseconds = 20;

wxString title()
{
    return slx::LocalText("tinet.Update.Title", "Check for updates");
}

} // namespace

tovu::P<CUpdateManager> CUpdateManager::Create()
{
    return tovu::adopt(new CUpdateManager());
}

int CUpdateManager::DoModalCheck(wxWindow* parent, int flags, const tovu::String& updateLink)
{
    // Quiet drops only the boxes for a missing address and for a current version; a failed
    // exchange is still reported and a newer version still offered.
    const bool quiet = (flags & kQuietWhenCurrent) != 0;
    const tovu::P<CInetSettings> settings =
        CInetSettings::Create(m_identity.machineKey, m_identity.userKey);
    // Trimming makes an address of blanks count as none, which ends the check before an exchange
    // starts.
    const tovu::String address =
        settings->GetString(CInetSettings::kCheckAddress, tovu::emptyString()).trim(" \t");
    if (address.isEmpty()) {
        if (!quiet)
            slx::ShowInformation(
                slx::LocalText("tinet.Update.NoAddress",
                               "No address for update checks is set up. Enter the \"Address of "
                               "the information check\" under Settings > Automatic Information."),
                parent);
        return kFailed;
    }

    const tovu::P<CCheckExchange> exchange = CCheckExchange::Start(AppendProductQuery(
        address, m_identity.product, m_identity.version, m_identity.edition, m_identity.language));
    {
        // The inner scope takes the progress box down before a result box is shown. The range of
        // 100 plays no part, as only Pulse is called.
        wxProgressDialog progress(title(),
                                  slx::LocalText("tinet.Update.Checking", "Checking for updates…"),
                                  100, parent, wxPD_APP_MODAL | wxPD_CAN_ABORT);
        while (exchange->Poll() == CCheckExchange::State::kRunning) {
            // Pulse returns false once the user has pressed Cancel; the check then ends as kFailed
            // without a box.
            if (!progress.Pulse()) {
                exchange->Cancel();
                return kFailed;
            }
            wxMilliSleep(kPollMilliseconds);
        }
    }
    // A finished exchange still fails on a status such as 404, and the status is then the reason
    // shown; otherwise it is the exchange's own error text.
    if (exchange->GetState() != CCheckExchange::State::kDone || exchange->GetStatusCode() != 200) {
        wxString reason = exchange->GetState() == CCheckExchange::State::kDone
            ? wxString::Format("HTTP status %d", exchange->GetStatusCode())
            : wxutil::ToWx(exchange->GetError());
        slx::ReportError(
            tovu::latin1Literal("Update check"),
            slx::FormatPlaceholder(
                slx::LocalText("tinet.Update.Failed", "The update check failed:\n\n%TEXT%"), "TEXT",
                reason),
            parent);
        return kFailed;
    }

    const CheckReply reply = ParseCheckReply(exchange->GetBody());
    // CompareVersions works on bytes, so the version is copied out with its explicit length.
    const tovu::P<tovu::IString> ours = tovu::toLatin1String(m_identity.version);
    const std::string version(reinterpret_cast<const char*>(ours->getData()),
                              static_cast<size_t>(ours->getByteLength()));
    // No version in the answer counts as current. With "2.4" here, "2.4.0" compares as 0 and ends
    // the check, while "2.10" gives 1 and goes on to the offer.
    if (reply.version.empty() || CompareVersions(reply.version, version) <= 0) {
        if (!quiet)
            slx::ShowInformation(
                slx::LocalText("tinet.Update.Current", "You are using the newest version."),
                parent);
        return kCurrent;
    }
    const wxString text = slx::FormatPlaceholder(
        slx::LocalText("tinet.Update.Available",
                       "Version %VERSION% is available.\n\nOpen the update page now?"),
        "VERSION", wxString::FromUTF8(reply.version));
    if (!slx::AskYesNo({.text = text, .title = title(), .yesIsDefault = true}, parent))
        return kNewerDeclined;
    const wxString page =
        reply.page.empty() ? wxutil::ToWx(updateLink) : wxString::FromUTF8(reply.page);
    // Only web pages are handed to the browser.
    if (!page.StartsWith("http://") && !page.StartsWith("https://"))
        return kNewerDeclined;
    wxLaunchDefaultBrowser(page);
    return kUpdatePageOpened;
}

} // namespace tinet
