/*
 * Builds the main window and moves it between the pages of the flow. The constructor creates the
 * frame, notebook, buttons and fixed pages but registers just the target page; CreatePages later
 * replaces the page list with one made from the current project. Next, Back and a click on a
 * notebook tab end in SetPage, which takes the old window out of m_pageArea, puts the new one in
 * and refreshes bars, buttons and focus. m_busy is set during SetPage and CreatePages so that tab
 * changes they cause do not start another page change. The frame is held by a weak reference that
 * turns null once the frame is gone.
 */
#include "app/wizard/CStandAloneWizard.h"

#include "app/disc/CContentPanel.h"
#include "app/disc/DiscSelection.h"
#include "app/printing/CPrintPanel.h"
#include "app/wizard/CEditorFrame.h"
#include "app/wizard/CEditorPanelItem.h"
#include "app/wizard/CTargetPanel.h"
#include "app/wizard/CHeaderWindow.h"
#include "app/wizard/CWhatNextPanel.h"
#include "app/wizard/flow/CWizardPage.h"
#include "app/core/LocalText.h"

#include "app/core/CSkinManager.h"
#include "app/core/IProgramServices.h"
#include "app/core/CWXError.h"
#include "app/core/Enumerations.h"
#include "app/core/TextPlaceholders.h"
#include "app/document/CProject.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/log.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textwrapper.h>
#include <wx/xrc/xmlres.h>

namespace slx {

namespace {

// The cast gives null both for a missing window and for one of another type, so either case raises
// CWXError. The constructor does not catch it.
wxButton* findButton(wxWindow& panel, const char* name)
{
    auto* button = dynamic_cast<wxButton*>(panel.FindWindow(name));
    if (!button)
        throw wxutil::CWXError(wxString("The resource panel \"WizardPanel\" has no button \"")
                               + name + "\".");
    return button;
}

/// Makes a page and hides it; without the resource file (reported at start-up) there is none.
template <typename Page, typename... Arguments>
Page* createPage(wxWindow* parent, Arguments... arguments)
{
    // Silences the toolkit's log until the function returns, so a page that cannot load adds no
    // message of its own.
    wxLogNull noLog;
    try {
        auto* page = new Page(parent, arguments...);
        page->Hide();
        return page;
    } catch (const wxutil::CWXError&) {
        // Null stands for a page that could not be built; AddTargetPage and CreatePages leave such
        // a page out of the flow. Other exception types pass through.
        return nullptr;
    }
}

constexpr int kNotebookId = 10003;

/// The whole text of a hint label and the width it was last wrapped to; owned by the label.
struct HintWrap : public wxClientData
{
    // The unbroken original is kept because the label's own text holds the inserted line breaks;
    // wrapping that again for a wider label would keep the old breaks.
    wxString text;
    /// -1 until the text is wrapped.
    int width = -1;
    /// True while the label changes its own text, and while a rewrap waits to run.
    bool wrapping = false;
    // Set from the size event until the queued call runs, so a burst of resizes queues one rewrap.
    bool pending = false;
};

/// Collects the lines of a wrapped text.
class HintLines : public wxTextWrapper
{
public:
    wxString lines;

protected:
    // The wrapper reports a line break between two lines and none after the last, so a text that
    // fits in one line comes back unchanged.
    void OnOutputLine(const wxString& line) override { lines += line; }
    void OnNewLine() override { lines += '\n'; }
};

/// Wraps the hint to the width the page's sizer gave its label, and lays the page out again
/// when that changes the label's lines. Breaks the lines as wxStaticText::Wrap does.
void wrapHint(wxStaticText& label)
{
    // The label must already carry its HintWrap, which showHint attaches before it calls this.
    auto* wrap = static_cast<HintWrap*>(label.GetClientObject());
    const int width = label.GetSize().x;
    // The same text at the same width gives the same lines. showHint sets the width to -1 to get
    // past this test with a new text.
    if (width == wrap->width)
        return;
    wxString shown = wrap->text;
    // Without a width there is nothing to wrap to: the text is shown whole until a size event
    // brings a real width.
    if (width > 0) {
        HintLines lines;
        lines.Wrap(&label, wrap->text, width);
        shown = lines.lines;
    }
    // Stored before the next test, so that a width which leaves the lines as they are is not
    // worked out again.
    wrap->width = width;
    if (shown == label.GetLabel())
        return;
    // SetLabel and Layout can resize the label. The flag makes the size handler ignore the events
    // sent during these two calls, which would otherwise queue a rewrap from within the rewrap.
    wrap->wrapping = true;
    label.SetLabel(shown);
    label.GetParent()->Layout();
    wrap->wrapping = false;
}

/// Shows the hint in the label. The label never widens its page: its width is the one its
/// sizer gives it, and the hint is wrapped again whenever that width changes.
void showHint(wxStaticText& label, const wxString& text)
{
    auto* wrap = static_cast<HintWrap*>(label.GetClientObject());
    // The first hint for a label attaches the data and binds the size handler; later hints find
    // the data and do not bind a second time.
    if (!wrap) {
        wrap = new HintWrap;
        label.SetClientObject(wrap);
        // A least width of 1 keeps the sizer from taking the long text's own width as the minimum;
        // -1 leaves the height to the text.
        label.SetMinSize(wxSize(1, -1));
        label.Bind(wxEVT_SIZE, [&label](wxSizeEvent& event) {
            event.Skip();
            auto* wrap = static_cast<HintWrap*>(label.GetClientObject());
            // A change of height alone needs no new line breaks.
            if (wrap->wrapping || wrap->pending || event.GetSize().x == wrap->width)
                return;
            // Not inside the layout that resized the label.
            wrap->pending = true;
            // Queued on the label, so the call is dropped if the label is destroyed first.
            // wrapHint reads the size when it runs: after resizes to 300, 280 and 260 it wraps
            // once, to 260.
            label.CallAfter([&label] {
                static_cast<HintWrap*>(label.GetClientObject())->pending = false;
                wrapHint(label);
            });
        });
    }
    // Only a changed text forces a new wrap, so UpdateButtons can pass the same hint again at
    // little cost.
    if (text != wrap->text) {
        wrap->text = text;
        wrap->width = -1;
    }
    wrapHint(label);
}

} // namespace

CStandAloneWizard::CStandAloneWizard()
{
    auto* frame = new CEditorFrame(*this);
    // Set before the rest is built: BindMenuCommands and UpdateTitle below read m_frame.
    m_frame = frame;
    if (const wxIcon* icon = CSkinManager::GetInstance()->GetMainIcon(); icon && icon->IsOk())
        frame->SetIcon(*icon);

    m_notebook =
        new wxNotebook(frame, kNotebookId, wxDefaultPosition, wxSize(100, 100), 0, "notebook");
    m_notebook->Hide();
    // SetImageList leaves the list with its owner, whereas AssignImageList would make the notebook
    // delete it. AddDesignPages uses the item type as the index into this list.
    m_notebook->SetImageList(CSkinManager::GetInstance()->GetItemTypeImageList());
    m_notebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CStandAloneWizard::OnNotebookPageChanged, this);

    // Five rows in one column, counted from 0: title band, tool bar, line, page area, buttons. Row
    // 3, the page area, takes the spare height, so the order of the Add calls below must match.
    auto* grid = new wxFlexGridSizer(5, 1, 0, 0);
    grid->AddGrowableCol(0);
    grid->AddGrowableRow(3);
    m_pageArea = new wxBoxSizer(wxHORIZONTAL);
    // An empty sizer counts as hidden and its row would not grow: the spacer keeps the page
    // area in place while no page is shown.
    m_pageArea->AddSpacer(0);
    m_header = new CHeaderWindow(frame, "header");
    CreateToolBarWindow(frame);
    auto* line = new wxStaticLine(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                  wxLI_HORIZONTAL, "staticLine");
    // Made without a window at first: either LoadPanel creates the window from the resource, or
    // the fallback branch calls Create on this same object.
    m_buttonPanel = new wxPanel;
    if (wxXmlResource::Get()->LoadPanel(m_buttonPanel, frame, "WizardPanel")) {
        m_next = findButton(*m_buttonPanel, "NextButton");
        m_back = findButton(*m_buttonPanel, "PrevButton");
        m_quit = findButton(*m_buttonPanel, "QuitButton");
        m_help = findButton(*m_buttonPanel, "HelpButton");
    } else {
        // Without the resource file the program still offers its buttons.
        m_buttonPanel->Create(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                              "WizardPanel");
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        m_help = new wxButton(m_buttonPanel, wxID_ANY, "Help", wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, "HelpButton");
        m_back = new wxButton(m_buttonPanel, wxID_ANY, "Back", wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, "PrevButton");
        m_next = new wxButton(m_buttonPanel, wxID_ANY, "Next", wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, "NextButton");
        m_quit = new wxButton(m_buttonPanel, wxID_ANY, "Quit", wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, "QuitButton");
        row->Add(m_help, 0, wxALL, 5);
        // The stretch pushes Back, Next and Quit to the right edge and leaves Help on the left.
        row->AddStretchSpacer();
        for (wxButton* button : {m_back, m_next, m_quit})
            row->Add(button, 0, wxALL, 5);
        m_buttonPanel->SetSizer(row);
    }
    // The hubs are kept in a member so that the destructor can drop them before it destroys the
    // frame.
    m_buttonHubs.push_back(CButtonEventHub::Create(m_next, &CStandAloneWizard::OnNext, this));
    m_buttonHubs.push_back(CButtonEventHub::Create(m_back, &CStandAloneWizard::OnBack, this));
    m_buttonHubs.push_back(CButtonEventHub::Create(m_quit, &CStandAloneWizard::OnQuit, this));
    m_buttonHubs.push_back(CButtonEventHub::Create(m_help, &CStandAloneWizard::OnHelp, this));
    BindMenuCommands();

    // Shown once a page has a neighbour to go to.
    m_next->Hide();
    m_back->Hide();

    grid->Add(m_header, 0, wxEXPAND);
    grid->Add(m_toolBar, 0, wxEXPAND);
    grid->Add(line, 0, wxEXPAND);
    grid->Add(m_pageArea, 1, wxEXPAND | wxALL, 5);
    grid->Add(m_buttonPanel, 0, wxEXPAND);

    // The four pages are children of the frame and are destroyed with it; the members do not own
    // them.
    m_target = createPage<CTargetPanel>(frame);
    // Built when first entered: the program starts on Choose Target.
    m_content = createPage<CContentPanel>(frame, CContentPanel::Build::WhenEntered);
    m_print = createPage<CPrintPanel>(frame);
    m_whatNext = createPage<CWhatNextPanel>(frame);

    UpdateTitle();
    AddTargetPage();
    frame->SetSizer(grid);
    frame->Layout();
}

CStandAloneWizard::~CStandAloneWizard()
{
    // The hubs go first because Destroy on a frame just schedules the deletion: the window
    // outlives this call for a while, and its buttons and menus must no longer reach this object.
    // If the user has closed the frame already, m_frame is null and nothing is left to destroy.
    m_buttonHubs.clear();
    m_menuHub = nullptr;
    if (m_frame) {
        m_frame->SetActivePage(nullptr);
        m_frame->Hide();
        m_frame->Destroy();
    }
}

void CStandAloneWizard::Show()
{
    SetPage(0, false);
    if (!m_frame)
        return;
    m_frame->Show();
    m_frame->Raise();
}

wxFrame* CStandAloneWizard::GetFrame() const
{
    return m_frame.get();
}

// Returns true at once for the page already current unless forced, and false when the base class
// refuses the change; in both cases the window stays as it is. Otherwise the old page is taken
// down completely before the new one is set up.
bool CStandAloneWizard::SetPage(int index, bool force)
{
    if (index == GetCurrentPageIndex() && !force)
        return true;
    // Read before the base class call, which changes the current index.
    const int oldIndex = GetCurrentPageIndex();
    if (!CWizard::SetPage(index, force))
        return false;
    // The SetSelection call below makes the notebook report a tab change, which
    // OnNotebookPageChanged would otherwise turn into a nested page change.
    m_busy = true;
    tovu::P<CWizardPageInfo> oldInfo = GetPageInfo(oldIndex);
    const tovu::P<CWizardPageInfo> newInfo = GetPageInfo(GetCurrentPageIndex());
    if (oldInfo) {
        SetActivePage(nullptr);
        // Two pages of one notebook share its window: it stays, only the tab changes.
        const bool sharesWindow =
            newInfo && newInfo != oldInfo && newInfo->window == oldInfo->window;
        // Going from one design tab to another, both infos name m_notebook as their window, so it
        // is not taken out and put back. A forced change to the same page also has equal windows
        // but must pass through here, hence the test that the infos differ.
        if (!sharesWindow) {
            oldInfo->page->OnHide();
            oldInfo->window->Hide();
            // Detach removes the window from the sizer without destroying it, so it can be added
            // again later.
            m_pageArea->Detach(oldInfo->window);
            m_pageArea->Layout();
        }
        // On a forced reload the page was just taken down; forgetting the old info makes the
        // window test below succeed, so the page is put back and shown.
        if (oldInfo == newInfo)
            oldInfo = nullptr;
    }
    if (newInfo) {
        CWizardPage* page = newInfo->page;
        // OnFirstShow runs before the bars are rebuilt, so a page that builds itself there is
        // ready when asked for its menus and tools.
        if (!newInfo->shownOnce) {
            page->OnFirstShow();
            newInfo->shownOnce = true;
        }
        CreateMenuBar();
        CreateToolBar();
        UpdateAccelerators();
        SetActivePage(page);
        if (!oldInfo || oldInfo->window != newInfo->window) {
            m_pageArea->Add(newInfo->window, 1, wxEXPAND | wxALL, 5);
            // Fills the controls through their validators while the window is still hidden, so the
            // user does not see old values change.
            newInfo->window->TransferDataToWindow();
            newInfo->window->Show();
            m_pageArea->Layout();
            page->OnShow();
        }
        // The hint is wrapped to the width the page has in its place.
        UpdateButtons();
        // Pages outside the notebook carry a null notebook and -1 and skip this step.
        if (newInfo->notebook && newInfo->notebookPage >= 0) {
            newInfo->notebook->Show();
            newInfo->notebook->SetSelection(newInfo->notebookPage);
        }
        // Once the page is shown: GTK would otherwise hold the focus in an unrealized control.
        page->SetInitialFocus();
        // Keys reach the frame's shortcuts (F1) only through a focused window of the frame.
        wxWindow* focus = wxWindow::FindFocus();
        if (!focus || wxGetTopLevelParent(focus) != m_frame.get())
            newInfo->window->SetFocus();
    }
    UpdateControls();
    m_busy = false;
    return true;
}

void CStandAloneWizard::ShowHelpTopic(const wxString& topic)
{
    if (IProgramServices* services = CurrentProgramServices())
        services->ShowHelp(topic);
}

void CStandAloneWizard::UpdateControls()
{
    // Save project as is enabled once the project has a file name; until then the plain Save
    // command asks for one, see RunMenuCommand.
    if (m_frame && m_saveAsItem)
        m_saveAsItem->Enable(!GetProject()->GetFileName().empty());
    if (const tovu::P<CWizardPageInfo> info = GetPageInfo(GetCurrentPageIndex()))
        info->page->UpdateControls();
}

void CStandAloneWizard::UpdateButtons()
{
    const tovu::P<CWizardPageInfo> current = GetPageInfo(GetCurrentPageIndex());
    if (!current)
        return;
    // A negative index means there is no enabled page in that direction; the button is then hidden
    // and its tool tip emptied.
    const int next = GetNextEnabledPage();
    const int previous = GetPreviousEnabledPage();
    const bool appeared =
        (!m_next->IsShown() && next >= 0) || (!m_back->IsShown() && previous >= 0);
    m_next->Show(next >= 0);
    m_back->Show(previous >= 0);
    // A button that was hidden has no place in the row yet, so the panel is laid out when one
    // appears; hiding one needs no new layout.
    if (appeared)
        m_buttonPanel->Layout();
    const tovu::P<CWizardPageInfo> nextInfo = GetPageInfo(next);
    const tovu::P<CWizardPageInfo> previousInfo = GetPageInfo(previous);
    m_next->SetToolTip(nextInfo ? nextInfo->title : wxString());
    m_back->SetToolTip(previousInfo ? previousInfo->title : wxString());
    // Set on each call, so these texts replace the labels from the resource panel or the fallback.
    m_next->SetLabel(LocalText("slx.CFrameWizard.Next", "&Next >>"));
    m_back->SetLabel(LocalText("slx.CFrameWizard.Prev", "<< &Back"));
    // The cast covers both a page without a hint label and one whose label is another kind of
    // window: no hint is shown then.
    if (auto* hint = dynamic_cast<wxStaticText*>(current->page->GetHintLabel()))
        showHint(*hint, current->hint);
}

void CStandAloneWizard::CreatePages()
{
    m_busy = true;
    // While a design page is shown the notebook sits in the page area. It is hidden during the
    // rebuild and shown again with a new layout, so its tabs are not seen coming and going.
    const bool notebookInArea = m_pageArea->GetItem(m_notebook) != nullptr;
    if (notebookInArea)
        m_pageArea->Show(m_notebook, false);
    // The page being left is told while its info and window still exist.
    if (const tovu::P<CWizardPageInfo> info = GetPageInfo(GetCurrentPageIndex()))
        info->page->OnHide();
    // The page infos point at the notebook's pages, so the list is emptied before the notebook
    // deletes them.
    RemoveAllPages();
    m_notebook->Hide();
    m_notebook->DeleteAllPages();
    AddTargetPage();
    if (m_content)
        AddPage(m_content, m_content, nullptr, -1,
                LocalText("slx.CWindowWizard.EnterData", "Enter Data"),
                LocalText("slx.CWindowWizard.EnterDataHint",
                          "Enter texts that can automatically be placed into your designs. If you "
                          "enter this information (title, subtitle, ...) then it can be inserted "
                          "into your design by the program. You do not have to enter all the data "
                          "if you think it is not necessary."));
    AddDesignPages();
    if (m_print)
        AddPage(m_print, m_print, nullptr, -1, LocalText("slx.CWindowWizard.Print", "Print"),
                LocalText("slx.CWindowWizard.PrintHint",
                          "You can print each sheet with the print button above it and choose if "
                          "you want to print it colored and/or with cutmarks."));
    if (m_whatNext)
        AddPage(m_whatNext, m_whatNext, nullptr, -1,
                LocalText("slx.CWindowWizard.WhatNext", "What next?"),
                LocalText("slx.CWindowWizard.WhatNextHint",
                          "Please choose how you want to continue your work. You can start a new "
                          "design, save the current one or load an existing one from a file."));
    m_busy = false;
    if (notebookInArea) {
        m_pageArea->Show(m_notebook, true);
        m_pageArea->Layout();
    }
}

// Used by the constructor for the starting flow and by CreatePages for the full one. A page
// outside the notebook is its own window, so it is passed twice, with null and -1 for the notebook
// and tab.
void CStandAloneWizard::AddTargetPage()
{
    if (!m_target)
        return;
    AddPage(m_target, m_target, nullptr, -1,
            LocalText("slx.CWindowWizard.ChooseTarget", "Choose Target"),
            LocalText("slx.CWindowWizard.ChooseTargetHint",
                      "You can design multiple formats or types of covers. Please select which "
                      "type of cover you want to design, and which paper format you want to use."));
}

// Adds one tab for each item that has a format, from the enabled documents. An enabled document
// with two such items followed by one with a single item gives tabs 0, 1 and 2.
void CStandAloneWizard::AddDesignPages()
{
    const CProject& project = *GetProject();
    for (int target = 0; target < CProject::kTargetCount; ++target) {
        const tovu::P<CDocument> document = project.GetDocument(target);
        if (!document || !document->enabled)
            continue;
        for (int i = 0; i < document->GetItemCount(); ++i) {
            const tovu::P<CItem> item = document->GetItem(i);
            const tovu::P<CSheetItemFormat> format = item ? item->GetFormat() : nullptr;
            if (!format)
                continue;
            const int type = format->GetType();
            const wxString name = ItemTypeToStr(type);
            // Built when first shown: the user sees one page at a time.
            auto* page = new CEditorPanelItem(target, m_notebook, item);
            // False keeps the selection where it is; SetPage chooses the tab. The item type serves
            // as the image index.
            m_notebook->AddPage(page, name, false, type);
            const wxString hint = FormatPlaceholder(
                LocalText("slx.CWindowWizard.DesignYourCover",
                          "Place your images and texts on your cover. You can also add "
                          "predefined tables with the data that you have entered before."),
                "ITEMTYPE", name);
            // The count minus one is the index of the tab just added: after the third tab, 3 - 1 =
            // 2. It differs from i, which restarts with each document and also counts skipped
            // items. OnNotebookPageChanged looks pages up by this number.
            AddPage(m_notebook, page, m_notebook, int(m_notebook->GetPageCount()) - 1, name, hint);
        }
    }
}

void CStandAloneWizard::UpdateTitle()
{
    if (!m_frame)
        return;
    const CProject& project = *GetProject();
    wxString name = project.GetFileName();
    if (name.empty())
        name = LocalText("slx.CFrameWizard.unnamed", "unnamed");
    // The sign is appended to the name, so with the default texts a new, changed project gives
    // "[unnamed *]" after the program's name.
    if (project.IsModified())
        name += LocalText("slx.CFrameWizard.ChangedSign", " *");
    m_frame->SetTitle(FormatPlaceholders(
        LocalText("slx.CFrameWizard.FrameLabel", "%APPNAME% [%PROJECTFILE%]"), "APPNAME",
        wxTheApp ? wxTheApp->GetAppName() : wxString(), "PROJECTFILE", name));
}

void CStandAloneWizard::SetActivePage(CWizardPage* page)
{
    if (m_frame)
        m_frame->SetActivePage(page);
}

tovu::P<CAnvilDisc> CStandAloneWizard::SelectDisc(const tovu::P<CAnvil>& session)
{
    // The qualified name selects the free function; the plain name would find this method.
    return slx::SelectDisc(session, GetFrame());
}

void CStandAloneWizard::OnNext(wxCommandEvent&)
{
    SetPage(GetNextEnabledPage(), false);
}

void CStandAloneWizard::OnBack(wxCommandEvent&)
{
    SetPage(GetPreviousEnabledPage(), false);
}

void CStandAloneWizard::OnQuit(wxCommandEvent&)
{
    Quit();
}

void CStandAloneWizard::OnNotebookPageChanged(wxBookCtrlEvent& event)
{
    event.Skip();
    // Notebooks inside a design page report their own tab changes through this one.
    if (m_busy || event.GetEventObject() != m_notebook)
        return;
    // Turns the tab index into the flow index, which also counts the pages before the designs:
    // with the target and data pages in front, tab 0 is flow page 2.
    for (int i = 0; i < GetPageCount(); ++i) {
        const tovu::P<CWizardPageInfo> info = GetPageInfo(i);
        if (info->notebook && info->notebookPage == event.GetSelection()) {
            SetPage(i, false);
            return;
        }
    }
}

void CStandAloneWizard::OnHelp(wxCommandEvent&)
{
    ShowHelp();
}

} // namespace slx
