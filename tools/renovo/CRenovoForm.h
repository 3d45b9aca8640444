// The live updater's window: a three-page wizard (check, list, finish) over one update session.
#pragma once

#include "tools/common/CBaseLocalizedForm.h"
#include "tools/common/CImageList.h"
#include "tools/renovo/CUpdateSession.h"
#include "tools/renovo/IUpdateObserver.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv {
class CButton;
class CCheckBox;
class CLabel;
class CListView;
class CPanel;
class CProgressBar;
} // namespace qv

namespace renovo {

/// Sent by an updater started with "/U" to the window of a running one; it has no action.
constexpr UINT kRenovoSignalMessage = WM_USER + 2;

class CRenovoForm : public qv::CBaseLocalizedForm, private IUpdateObserver
{
public:
    struct CommandLine
    {
        /// "/Q": the window is not shown at the start.
        bool quiet = false;
        /// "/U": signal a running updater and end.
        bool signal = false;
    };

    static constexpr const wchar_t* kTitle = L"Pendravel Quenthalix Live Update";
    /// Below HKEY_LOCAL_MACHINE at the product's registry path and "Settings": the PEM public key
    /// the index is signed with, and the one plain-HTTP server allowed (tests on this machine).
    static constexpr const wchar_t* kPublicKeyValue = L"UpdatePublicKey";
    static constexpr const wchar_t* kLoopbackServerValue = L"UpdateLoopbackServer";
    static constexpr const wchar_t* kProductProgram = L"quenthalix.exe";

    /// Parameters after the program, compared case-sensitively; "/U" ends the scan.
    static CommandLine scanCommandLine(const std::vector<std::wstring>& parameters);

    explicit CRenovoForm(const CommandLine& commandLine);
    ~CRenovoForm() override;

protected:
    void createControls() override;
    void afterCreate() override;

private:
    enum class Step { Check = 0, List = 1, Finish = 2 };

    void formCreate();
    /// Whether an update server is set: an index address that is no placeholder, and a public key.
    bool updateServerConfigured() const;
    /// The welcome page without a server: what is missing and how to set it; Next stays disabled.
    void showNoUpdateServer();
    void signalRunningUpdater();
    void endWithoutWindow(int exitCode);
    void showPage(Step step);

    void nextClick();
    void cancelClick();
    bool closeQuery();
    void formDestroy();

    bool checkForUpdates();
    bool listUpdates();
    void downloadUpdates();
    /// The finish page tells how many of the selected updates could not be downloaded.
    void showFinishInfo();
    void installUpdates();
    void startProgram(const std::wstring& path);

    int messageBox(std::wstring_view text, UINT flags);
    /// The final report: "finished", and how many updates failed when some did.
    static std::wstring reportSummary(const CUpdateSession::Report& report);
    /// The installed names, the failed ones with their reasons, the closing line.
    static std::wstring reportDetails(const CUpdateSession::Report& report);
    std::unique_ptr<CUpdateSession> makeSession();
    int rowOfEntry(int entry) const;

    // IUpdateObserver
    void wait(HANDLE news, DWORD milliseconds) override;
    void phaseChanged(CHttpDownload::Phase phase) override;
    void bytesReceived(uint64_t received) override;
    void packageStarted(int entry) override;
    void packageFinished(int entry) override;

    CommandLine m_commandLine;
    std::wstring m_programFolder;
    std::wstring m_updateFolder;
    std::wstring m_liveUpdateUrl;
    std::wstring m_errorFormat;
    std::wstring m_noUpdatesText;
    Step m_step = Step::Check;
    bool m_busy = false;
    bool m_cancelled = false;
    bool m_installing = false;
    int32_t m_expectedSize = 0;
    std::unique_ptr<CUpdateSession> m_session;
    qv::CImageList m_images{16, 16};

    qv::CButton* m_back = nullptr;
    qv::CButton* m_next = nullptr;
    qv::CButton* m_cancel = nullptr;
    std::vector<qv::CControl*> m_pages[3];
    qv::CPanel* m_groupStatus = nullptr;
    qv::CLabel* m_status = nullptr;
    qv::CProgressBar* m_statusProgress = nullptr;
    qv::CListView* m_updates = nullptr;
    qv::CLabel* m_description = nullptr;
    qv::CLabel* m_count = nullptr;
    qv::CProgressBar* m_download = nullptr;
    qv::CCheckBox* m_run = nullptr;
};

} // namespace renovo
