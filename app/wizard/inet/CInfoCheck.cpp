/*
 * Runs the automatic check from a timer on the GUI thread. StartAllAuto decides from the settings
 * whether a check is due and starts an exchange; the timer polls it until it ends, and Finish then
 * stores the answer or records the error. m_exchange is set only while a check runs, which is what
 * IsRunning reports and what keeps a second check from starting. The identity has to be filled in
 * before StartAllAuto or DoConfig, since it names the settings keys.
 */
#include "app/wizard/inet/CInfoCheck.h"

#include "app/wizard/inet/CInetSettings.h"
#include "app/wizard/inet/CInfoCheckSettingsDialog.h"
#include "app/wizard/inet/CheckReply.h"
#include "app/wizard/inet/InetLinks.h"

#include "framework/platform/ILogManager.h"

#include "framework/core/CException.h"

#include <wx/timer.h>

#include <ctime>
#include <functional>

namespace tinet {

namespace {

const char* const kChannel = "tinet";

/// A timer that calls back into a framework object, which cannot own a toolkit handler.
class CallbackTimer : public wxTimer
{
public:
    // The callback holds a bare pointer to the CInfoCheck, which is sound because that object owns
    // the timer.
    explicit CallbackTimer(std::function<void()> callback) : m_callback(std::move(callback)) {}
    void Notify() override { m_callback(); }

private:
    std::function<void()> m_callback;
};

void logInfo(const tovu::String& text)
{
    if (const tovu::P<tovu::ILogManager> log = tovu::ILogManager::global)
        log->info(tovu::latin1Literal(kChannel), text);
}

} // namespace

tovu::P<CInfoCheck> CInfoCheck::Create()
{
    return tovu::adopt(new CInfoCheck());
}

CInfoCheck::CInfoCheck() = default;

CInfoCheck::~CInfoCheck()
{
    Stop();
}

int CInfoCheck::StartAllAuto()
{
    if (m_exchange)
        return 0;
    const tovu::P<CInetSettings> settings =
        CInetSettings::Create(m_identity.machineKey, m_identity.userKey);
    const tovu::String address =
        settings->GetString(CInetSettings::kCheckAddress, tovu::emptyString()).trim(" \t");
    if (address.isEmpty() || settings->GetInt64(CInetSettings::kAutoCheck, 1) == 0)
        return 0;
    const int64_t interval =
        settings->GetInt64(CInetSettings::kCheckIntervalDays, kDefaultIntervalDays) * 86400;
    const int64_t last = settings->GetInt64(CInetSettings::kLastCheck, 0);
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    // With 7 days the interval is 604800 seconds: an answer 3 days old (259200) means no check,
    // one 8 days old (691200) means a check. A time of 0 means no answer yet, and a time in the
    // future, as after the clock was set back, does not hold the check up.
    if (last > 0 && last <= now && now - last < interval)
        return 0;
    m_exchange = CCheckExchange::Start(AppendProductQuery(
        address, m_identity.product, m_identity.version, m_identity.edition, m_identity.language));
    // An address that is refused shows up at once as a failed state. The exchange is dropped so
    // that IsRunning stays false and a later call can try again.
    if (m_exchange->GetState() == CCheckExchange::State::kFailed) {
        m_lastError = m_exchange->GetError();
        m_exchange = nullptr;
        logInfo("The information check did not start: " + m_lastError);
        return -1;
    }
    if (!m_timer)
        m_timer = std::make_unique<CallbackTimer>([this] { OnPoll(); });
    m_timer->Start(kPollMilliseconds);
    return 0;
}

void CInfoCheck::OnPoll()
{
    if (m_exchange && m_exchange->Poll() != CCheckExchange::State::kRunning)
        Finish();
}

void CInfoCheck::Finish()
{
    // Stop clears m_exchange, so this reference keeps the exchange alive for the lines below. Its
    // Cancel changes nothing here, as the exchange is no longer running.
    const tovu::P<CCheckExchange> exchange = m_exchange;
    Stop();
    // Only status 200 is an answer; a redirect such as 301 counts as a failure. kLastCheck is left
    // alone then, so the next StartAllAuto finds the check still due.
    if (exchange->GetState() != CCheckExchange::State::kDone || exchange->GetStatusCode() != 200) {
        m_lastError = exchange->GetState() == CCheckExchange::State::kDone ? tovu::latin1String(
                          ("HTTP status " + std::to_string(exchange->GetStatusCode())).c_str())
                                                                           : exchange->GetError();
        logInfo("The information check failed: " + m_lastError);
        return;
    }
    m_lastError = tovu::emptyString();
    const CheckReply reply = ParseCheckReply(exchange->GetBody());
    try {
        const tovu::P<CInetSettings> settings =
            CInetSettings::Create(m_identity.machineKey, m_identity.userKey);
        settings->SetString(
            CInetSettings::kLatestVersion,
            tovu::utf8StringN(reply.version.data(), static_cast<int>(reply.version.size())));
        settings->SetString(
            CInetSettings::kNews,
            tovu::utf8StringN(reply.news.data(), static_cast<int>(reply.news.size())));
        // Written last: if storing the version or the news raises, the time does not move on and
        // the check stays due.
        settings->SetInt64(CInetSettings::kLastCheck, static_cast<int64_t>(std::time(nullptr)));
    } catch (const tovu::CException& exception) {
        m_lastError = exception.getDescription();
        logInfo("The answer of the information check was not kept: " + m_lastError);
        return;
    }
    if (!reply.version.empty()) {
        const tovu::P<tovu::IString> ours = tovu::toLatin1String(m_identity.version);
        const std::string version(reinterpret_cast<const char*>(ours->getData()),
                                  static_cast<size_t>(ours->getByteLength()));
        // A newer version is only logged here; the settings dialog shows the stored one.
        if (CompareVersions(reply.version, version) > 0)
            logInfo(tovu::utf8String(("Version " + reply.version + " is available.").c_str()));
    }
}

// Starts no check itself: StartAllAuto reads the settings afresh, so changes count from its next
// call.
bool CInfoCheck::DoConfig(wxWindow* parent)
{
    CInfoCheckSettingsDialog dialog(parent, m_identity);
    dialog.Centre(wxBOTH);
    return dialog.ShowModal() == wxID_OK;
}

// Leaves m_lastError as it was, so a stopped check is not reported as a failed one.
void CInfoCheck::Stop()
{
    // Only stopped: Stop may run inside the timer's own notification.
    if (m_timer)
        m_timer->Stop();
    if (m_exchange)
        m_exchange->Cancel();
    m_exchange = nullptr;
}

} // namespace tinet
