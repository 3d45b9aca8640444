/*
 * Looks up an audio disc's titles in a polling loop on the calling thread: Lookup creates a
 * retriever for the disc's table of contents, then updates the status text, pumps events and calls
 * step until the retriever has finished, and finally copies the titles into the disc. While step
 * runs, the retriever may call back into this object, through chooseDisc for ambiguous matches and
 * reportError for failures, so both run nested inside Lookup. The status window's button just sets
 * m_cancelled, which the loop tests between two steps.
 */
#include "app/disc/CFreeDB.h"

#include "app/disc/CAnvilDisc.h"
#include "app/disc/CAudioCDInfo.h"
#include "app/disc/CFreeDBDiscInfo.h"
#include "app/disc/CFreeDBInfoRetriever.h"
#include "app/disc/CFreeDBSelectDiscDialog.h"
#include "app/core/LocalText.h"

#include "app/core/CSkinManager.h"
#include "app/core/EventPump.h"
#include "app/core/CStatusFrame.h"
#include "app/core/ErrorReporting.h"
#include "app/core/TextPlaceholders.h"
#include "app/core/ToolkitText.h"

#include <wx/app.h>
#include <wx/evtloop.h>

#include <memory>

namespace slx {

const char* const CFreeDB::kClientName = "TormelinVantrel2009";
const char* const CFreeDB::kClientVersion = "1.0";

namespace {

const wxBitmap* lookupPicture()
{
    return CSkinManager::GetInstance()->GetBitmap("24x24_FreeDB.png");
}

} // namespace

CFreeDB::CFreeDB(CWizard* wizard, wxWindow* parent) : m_parent(parent), m_wizard(wizard) {}

wxString CFreeDB::StateText(int state)
{
    switch (state) {
    case freedb::CFreeDBInfoRetriever::kQuery:
        return LocalText("slx.CFreeDB.StateQuery", "Querying");
    case freedb::CFreeDBInfoRetriever::kEvaluate:
        return LocalText("slx.CFreeDB.SelectResult", "Select result");
    case freedb::CFreeDBInfoRetriever::kChoose:
        return LocalText("slx.CFreeDB.StateDiscDialog", "Select disc");
    case freedb::CFreeDBInfoRetriever::kRead:
        return LocalText("slx.CFreeDB.StateRead", "Retrieving data");
    case freedb::CFreeDBInfoRetriever::kFinished:
        return LocalText("slx.CFreeDB.StateFinished", "Finished");
    default:
        // kStartQuery ends up here, so the label keeps its last text while the retriever moves on
        // to another server.
        return wxString();
    }
}

bool CFreeDB::Lookup(CAnvilDisc& disc)
{
    const tovu::P<freedb::CFreeDBDiscInfo> info = disc.GetDiscInfo();
    if (!info)
        return false;
    // The loop tests this flag before its first step, so a value left from an earlier cancelled
    // call would end this one at once.
    m_cancelled = false;
    tovu::P<freedb::CAudioCDInfo> result;
    {
        // The guard destroys the status window on every path, exceptions included. Cancel:
        // a server that never answers must not keep the user waiting for good.
        CStatusFrameGuard status(
            m_parent, lookupPicture(), LocalText("slx.CFreeDB.AccessingFreeDB", "Accessing FreeDB"),
            LocalText("slx.CFreeDB.Cancel", "Cancel"), [this] { m_cancelled = true; });
        const tovu::P<freedb::CFreeDBInfoRetriever> retriever =
            freedb::CFreeDBInfoRetriever::create(*info, tovu::latin1String(kClientName),
                                                 tovu::latin1String(kClientVersion), this);
        // Before the main loop runs, a loop of our own waits.
        std::unique_ptr<wxGUIEventLoop> ownLoop;
        std::unique_ptr<wxEventLoopActivator> activate;
        wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        if (!loop) {
            ownLoop = std::make_unique<wxGUIEventLoop>();
            // Declared after ownLoop and therefore destroyed first: the previously active loop is
            // restored before ours is deleted.
            activate = std::make_unique<wxEventLoopActivator>(ownLoop.get());
            loop = ownLoop.get();
        }
        for (;;) {
            const wxString text = StateText(retriever->getState());
            if (!text.empty() && text != status->label->GetLabel())
                status.SetText(text);
            // Queued events too, which the wait below does not deliver.
            PumpEvents(QueuedEvents::Deliver);
            // Waits for the window system or the timeout, so the poll never spins.
            loop->DispatchTimeout(10);
            // Tested between the event pump and the step, so a click just delivered starts no
            // further network work or dialog.
            if (m_cancelled)
                return false;
            if (retriever->step())
                break;
        }
        // May be null, for example after no match or a dismissed choice; the disc is then left
        // untouched.
        result = tovu::P<freedb::CAudioCDInfo>(retriever->getResult());
    }
    if (!result)
        return false;
    disc.SetText(0, wxutil::ToWx(result->getTitle()));
    if (!disc.AreContentsRead())
        disc.ReadContents();
    // The result numbers every track of the table of contents, data tracks included.
    for (int i = 0; i < disc.GetItemCount(); ++i) {
        const tovu::P<CAnvilDiscItem> item = disc.GetItem(i);
        // Track numbers count from 0 here. With a result of 10 tracks, items 0 to 9 get a title,
        // while an item numbered 10 or a negative one keeps its text.
        if (item->track >= 0 && item->track < result->getTrackCount())
            item->SetText(0, wxutil::ToWx(result->getTrack(item->track)->getTitle()));
    }
    return true;
}

void CFreeDB::reportError(const tovu::CException& error, const tovu::String& context)
{
    // What failed, then why.
    ReportException(context, error,
                    FormatPlaceholder(LocalText("slx.CFreeDB.LookupFailed",
                                                "The disc information could not be looked "
                                                "up.\n\n%REASON%"),
                                      "REASON", wxutil::ToWx(error.getDescription())));
}

tovu::P<freedb::CFreeDBDiscDesc> CFreeDB::chooseDisc(const tovu::P<tovu::IEnum>& matches,
                                                     bool exact)
{
    // Shows the status window again on every path.
    const CStatusWindowsHidden hidden;
    CFreeDBSelectDiscDialog dialog(m_wizard, m_parent);
    m_dialog = &dialog;
    // Clears m_dialog even when ChooseDisc throws. Being declared after the dialog, it runs before
    // the dialog is destroyed, so abortChoice cannot reach a dead object.
    struct Forget
    {
        CFreeDBSelectDiscDialog*& dialog;
        ~Forget() { dialog = nullptr; }
    } forget{m_dialog};
    return dialog.ChooseDisc(matches, exact);
}

void CFreeDB::abortChoice()
{
    // EndModal is valid only for a dialog shown modally. Ending the modal loop lets the chooseDisc
    // call that waits in it return.
    if (m_dialog && m_dialog->IsModal())
        m_dialog->EndModal(wxID_ABORT);
}

} // namespace slx
