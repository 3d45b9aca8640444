/*
 * Shows a project's disc content in text fields, radio buttons and a grid, and writes it back when
 * the page is left. EnterPage copies the content into the controls through SetContent; edits then
 * touch only those copies and a table that the panel owns and lends to the grid. Edits lead to
 * SetModified, which notes that the content must be applied, and LeavePage carries the copies into
 * the project and applies them to the designs. The controls may be made late, so much of the code
 * first calls EnsureBuilt or tests for the grid or table. While m_filling is set, change events do
 * not count as edits.
 */
#include "app/disc/CContentPanel.h"

#include "app/disc/CAnvil.h"
#include "app/disc/CAnvilDisc.h"
#include "app/disc/CContentGridTable.h"
#include "app/disc/CFreeDB.h"
#include "app/disc/CStatusProgress.h"
#include "app/disc/ContentGridSteps.h"
#include "app/disc/ContentImport.h"
#include "app/disc/DiscSelection.h"
#include "app/disc/IDiscSelector.h"

#include "app/core/CSkinManager.h"
#include "app/core/CWXError.h"
#include "app/core/Enumerations.h"
#include "app/core/ErrorReporting.h"
#include "app/core/LocalText.h"
#include "app/core/ResourceControls.h"
#include "app/core/TextPlaceholders.h"
#include "app/core/Questions.h"
#include "app/document/CProject.h"
#include "app/core/ControlUtilities.h"
#include "app/wizard/flow/CWizard.h"

#include "framework/core/CException.h"

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>

namespace slx {

namespace {

// SetUpControls uses the results without a null test, so a control the resource lacks has to
// surface here as an error.
template <class T>
T* findControl(wxWindow& panel, const char* name)
{
    return FindResourceControl<T>(panel, "panel", "ContentPanel", name);
}

/// Null when the skin has no such picture.
const wxBitmap* skinBitmap(const char* name)
{
    return CSkinManager::GetInstance()->GetBitmap(name);
}

} // namespace

// With Build::WhenEntered only the bare panel window is made, and m_grid stays null until
// EnsureBuilt loads the contents.
CContentPanel::CContentPanel(wxWindow* parent, Build when)
{
    if (when == Build::WhenEntered) {
        // Checked now although nothing is loaded yet, so that a missing panel fails in the
        // constructor and not when the page is first entered.
        if (!wxXmlResource::Get()->GetResourceNode("ContentPanel"))
            throw wxutil::CWXError("The resource panel \"ContentPanel\" cannot be loaded.");
        Create(parent, XRCID("ContentPanel"), wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
               "ContentPanel");
        return;
    }
    if (!wxXmlResource::Get()->LoadPanel(this, parent, "ContentPanel"))
        throw wxutil::CWXError("The resource panel \"ContentPanel\" cannot be loaded.");
    SetUpControls();
}

// Cheap to call again: once the grid exists, or one attempt has failed, nothing is loaded any
// more.
bool CContentPanel::EnsureBuilt()
{
    // Loaded once, whatever follows.
    if (!IsBuilt() && !m_buildTried) {
        m_buildTried = true;
        RunReported("Build the page Enter Data", [this] {
            LoadPanelContents(*this, "ContentPanel");
            SetUpControls();
        });
    }
    // m_grid is the answer, whatever RunReported met: a control missing before the grid is found
    // leaves it null.
    return IsBuilt();
}

void CContentPanel::SetUpControls()
{
    m_title = findControl<wxTextCtrl>(*this, "TitleTextCtrl");
    m_subtitle = findControl<wxTextCtrl>(*this, "SubtitleTextCtrl");
    m_audio = findControl<wxRadioButton>(*this, "AudioRadioButton");
    m_data = findControl<wxRadioButton>(*this, "DataRadioButton");
    m_video = findControl<wxRadioButton>(*this, "VideoRadioButton");
    m_backup = findControl<wxRadioButton>(*this, "BackupRadioButton");
    m_new = findControl<wxButton>(*this, "NewButton");
    m_moveUp = findControl<wxButton>(*this, "MoveUpButton");
    m_moveDown = findControl<wxButton>(*this, "MoveDownButton");
    m_remove = findControl<wxButton>(*this, "RemoveButton");
    m_import = findControl<wxButton>(*this, "ImportButton");
    m_importLastProject = findControl<wxButton>(*this, "ImportLastProjectButton");
    m_importLastProjectLabel = findControl<wxWindow>(*this, "ImportLastProjectLabel");
    const int clearId = findControl<wxButton>(*this, "ClearButton")->GetId();
    // Set last: a page is built once it has its grid.
    m_grid = findControl<wxGrid>(*this, "ItemsGrid");
    m_importLastProject->Hide();
    SetUpContentGrid(*m_grid);

    // One handler serves the four buttons; it asks GetSelectedType for the new type instead of
    // looking at the event.
    for (wxRadioButton* button : {m_audio, m_video, m_data, m_backup})
        Bind(wxEVT_RADIOBUTTON, &CContentPanel::OnTypeSelected, this, button->GetId());
    Bind(wxEVT_TEXT, &CContentPanel::OnTextChanged, this, m_title->GetId());
    Bind(wxEVT_TEXT, &CContentPanel::OnTextChanged, this, m_subtitle->GetId());
    Bind(wxEVT_SIZE, &CContentPanel::OnSize, this);
    m_grid->Bind(wxEVT_GRID_CELL_CHANGED, &CContentPanel::OnCellChanged, this);
    // Buttons and menu entries share the buttons' ids, so one binding serves both.
    const std::pair<int, void (CContentPanel::*)(wxCommandEvent&)> commands[] = {
        {m_new->GetId(), &CContentPanel::OnNewItem},
        {m_remove->GetId(), &CContentPanel::OnRemoveItem},
        {m_moveUp->GetId(), &CContentPanel::OnMoveUp},
        {m_moveDown->GetId(), &CContentPanel::OnMoveDown},
        {m_import->GetId(), &CContentPanel::OnImportDisc},
        {kCommandImportContent, &CContentPanel::OnImportDisc},
        {clearId, &CContentPanel::OnClear},
    };
    for (const auto& [id, handler] : commands) {
        Bind(wxEVT_BUTTON, handler, this, id);
        Bind(wxEVT_MENU, handler, this, id);
    }
    // The menu entries share these ids, so each handler enables or greys the button and its menu
    // entry alike.
    Bind(wxEVT_UPDATE_UI, &CContentPanel::OnUpdateRemove, this, m_remove->GetId());
    Bind(wxEVT_UPDATE_UI, &CContentPanel::OnUpdateMoveUp, this, m_moveUp->GetId());
    Bind(wxEVT_UPDATE_UI, &CContentPanel::OnUpdateMoveDown, this, m_moveDown->GetId());
}

CContentPanel::~CContentPanel()
{
    // The grid is a child window and outlives this body, so it must let go of the table before the
    // table is deleted. The grid is null when the page was never built.
    if (m_grid)
        m_grid->SetTable(nullptr, false);
    delete m_table;
    m_table = nullptr;
}

// A null project leaves the controls as they are.
void CContentPanel::EnterPage(CProject* project)
{
    if (!EnsureBuilt())
        return;
    // Setting a text control's value sends wxEVT_TEXT; with the flag set, OnTextChanged does not
    // take that for typing.
    m_filling = true;
    m_importLastProject->Hide();
    m_importLastProjectLabel->Hide();
    if (project)
        SetContent(*project->GetContent());
    m_filling = false;
}

// Without a table no content was ever shown, so there is nothing to write back.
void CContentPanel::LeavePage(CProject* project)
{
    if (!project || !m_table)
        return;
    // A cell still being typed in belongs to the rows that are written. Its editor stays open
    // while the page does (a save): the page's OnHide closes it.
    m_grid->SaveEditControlValue();
    const tovu::P<CContent> content = project->GetContent();
    // An import can change the type as well as the radio buttons can.
    if (content->type != GetSelectedType())
        m_typeChanged = true;
    content->title = m_title->GetValue();
    content->subtitle = m_subtitle->GetValue();
    content->type = GetSelectedType();
    m_table->SaveContent(*content);
    // The columns are derived from the content, so this waits until the new type and rows are in
    // it.
    if (m_typeChanged) {
        for (int target = 0; target < CProject::kTargetCount; ++target)
            project->GetDocument(target)->UpdateTableColumns(*content);
        m_typeChanged = false;
    }
    if (m_applyPending) {
        // Cleared before the attempt: if applying fails, leaving the page again does not repeat it
        // until another edit sets the flag.
        m_applyPending = false;
        // A refused table of contents keeps its rows; the page is left all the same.
        RunReported("Apply the content", [&] { project->ApplyContent(); });
    }
}

void CContentPanel::OnHide()
{
    // A page made for later can be hidden before it has a grid.
    if (m_grid)
        m_grid->DisableCellEditControl();
}

void CContentPanel::SetInitialFocus()
{
    if (!IsBuilt())
        return;
    m_title->SetFocus();
    UpdateColumnWidths();
}

// The entries take their ids from the buttons, so the page has to be built first; if that fails,
// no menus are added. The menu bar takes ownership of the menus appended to it.
void CContentPanel::CreateMenus(wxMenuBar* menuBar)
{
    if (!EnsureBuilt())
        return;
    auto* items = new wxMenu;
    AppendMenuItem(*items, m_new->GetId(), LocalText("slx.CContentPanel.NewItem", "New Row"),
                   skinBitmap("16x16_New.png"));
    AppendMenuItem(*items, m_remove->GetId(), LocalText("slx.CContentPanel.RemoveItem", "Remove"),
                   skinBitmap("16x16_Remove (Delete).png"));
    items->AppendSeparator();
    AppendMenuItem(*items, m_moveUp->GetId(), LocalText("slx.CContentPanel.MoveUp", "Move Up"),
                   skinBitmap("16x16_up.png"), "Ctrl+Up");
    AppendMenuItem(*items, m_moveDown->GetId(),
                   LocalText("slx.CContentPanel.MoveDown", "Move Down"),
                   skinBitmap("16x16_Down.png"), "Ctrl+Down");
    menuBar->Append(items, LocalText("slx.CContentPanel.Items", "It&ems"));
    auto* import = new wxMenu;
    AppendMenuItem(*import, kCommandImportContent,
                   LocalText("slx.CContentPanel.ImportContent", "Import Content"),
                   skinBitmap("16x16_Import.png"));
    menuBar->Append(import, LocalText("slx.CContentPanel.Import", "Im&port"));
}

// m_applyPending is kept apart from the owner's flag because LeavePage resets it alone, for
// instance during a save. Passing false also drops a pending apply.
void CContentPanel::SetModified(bool modified)
{
    CWizardPage::SetModified(modified);
    m_applyPending = modified;
}

wxString CContentPanel::GetHelpTopic()
{
    return "slx_content";
}

// Outside EnterPage m_filling is not set, so filling the texts here counts as a modification;
// ImportDisc wants that anyway.
void CContentPanel::SetContent(const CContent& content)
{
    if (!EnsureBuilt())
        return;
    m_title->SetValue(content.title);
    m_subtitle->SetValue(content.subtitle);
    m_audio->SetValue(content.type == ContentType::Audio);
    m_data->SetValue(content.type == ContentType::Data);
    m_video->SetValue(content.type == ContentType::Video);
    m_backup->SetValue(content.type == ContentType::Backup);
    // An open editor belongs to the rows replaced.
    m_grid->DisableCellEditControl();
    // The grid holds a plain pointer to the table, so it is detached before the delete and given
    // the new table once the rows are loaded.
    m_grid->SetTable(nullptr, false);
    delete m_table;
    m_table = new CContentGridTable;
    m_table->LoadContent(content);
    m_grid->SetTable(m_table, false, wxGrid::wxGridSelectCells);
    UpdateColumnWidths();
    // A new table starts with the columns Title and Duration; this puts in those of the content's
    // type.
    ApplyContentType(content.type);
}

int CContentPanel::GetSelectedType() const
{
    if (m_audio->GetValue())
        return ContentType::Audio;
    if (m_video->GetValue())
        return ContentType::Video;
    if (m_backup->GetValue())
        return ContentType::Backup;
    // Data is also the answer when none of the four buttons is set.
    return ContentType::Data;
}

// Needs a table. The rows stay in it; only the columns change.
void CContentPanel::ApplyContentType(int type)
{
    // The grid takes its column count from the table when the table is set. Detaching it first and
    // setting it again keeps that count in step with, say, a change from two columns to one.
    m_grid->SetTable(nullptr, false);
    m_table->SetContentType(type);
    m_grid->SetTable(m_table, false, wxGrid::wxGridSelectCells);
    m_grid->ForceRefresh();
    UpdateColumnWidths();
    UpdateCellAlignment(*m_grid, *m_table);
}

// Size events can arrive before a content was shown, hence the tests.
void CContentPanel::UpdateColumnWidths()
{
    if (m_table && m_grid)
        slx::UpdateColumnWidths(*m_grid, *m_table, GetClientSize().x);
}

// Only rows count: a title or subtitle alone raises no question.
bool CContentPanel::ConfirmDiscard()
{
    if (m_grid->GetNumberRows() == 0)
        return true;
    return AskYesNo({.text = LocalText("slx.CContentPanel.ReallyImport",
                                       "If you continue your inputs will be discarded. Continue?"),
                     .title = LocalText("slx.CContentPanel.Warning", "Warning"),
                     .warning = true},
                    GetTopLevelParent(this));
}

// The new content is put together completely before SetContent shows it, so an exception on the
// way leaves the page's rows as they were.
void CContentPanel::ImportDisc()
{
    if (!ConfirmDiscard())
        return;
    wxWindow* parent = GetTopLevelParent(this);
    const tovu::P<CAnvil> session = CAnvil::GetInstance();
    session->CloseDiscs();
    // An owner that can select discs itself is preferred; otherwise the general selection is used
    // with the top-level window as parent.
    auto* selector = dynamic_cast<IDiscSelector*>(GetOwner());
    const tovu::P<CAnvilDisc> disc =
        selector ? selector->SelectDisc(session) : SelectDisc(session, parent);
    // No disc was chosen: the page keeps its content and is not marked modified.
    if (!disc)
        return;
    {
        // The block ends the progress display before the title lookup starts.
        CStatusProgress progress(
            parent, LocalText("slx.CContent.ImportDiscContent", "Importing Disc Content"));
        disc->ReadContents(&progress);
    }
    if (disc->HasAudio() && !disc->HasOwnTitles()) {
        // Without titles the disc's own texts are used: a failed lookup only costs the titles.
        try {
            CFreeDB lookup(GetOwner(), parent);
            lookup.Lookup(*disc);
        } catch (const tovu::CException& error) {
            LogException(tovu::latin1Literal("Disc lookup"), error);
        }
    }
    tovu::P<CContent> content;
    {
        CStatusProgress progress(parent);
        content = ImportContentFromDisc(disc, &progress);
    }
    SetContent(*content);
    // The type needs no flag here, since LeavePage compares it with the project's.
    SetModified(true);
}

void CContentPanel::OnTypeSelected(wxCommandEvent&)
{
    if (m_filling || !m_table)
        return;
    RunReported("Change content type", [this] {
        SetModified(true);
        m_typeChanged = true;
        ApplyContentType(GetSelectedType());
    });
}

void CContentPanel::OnTextChanged(wxCommandEvent&)
{
    if (!m_filling)
        SetModified(true);
}

void CContentPanel::OnCellChanged(wxGridEvent& event)
{
    event.Skip();
    if (!m_filling)
        SetModified(true);
}

void CContentPanel::OnSize(wxSizeEvent& event)
{
    // Skipped so that the window's default size handling still runs.
    event.Skip();
    UpdateColumnWidths();
}

void CContentPanel::OnNewItem(wxCommandEvent&)
{
    if (!m_table)
        return;
    RunReported("New content item", [this] {
        // The row count before the insertion is the index of the new last row. InsertRows is used
        // because the table refuses AppendRows.
        const int row = m_grid->GetNumberRows();
        m_grid->InsertRows(row, 1);
        UpdateCellAlignment(*m_grid, *m_table);
        const tovu::P<CContentItem> item = m_table->GetItem(row);
        // Row index 2 becomes "Title 3", matching row labels that count from 1.
        item->title =
            FormatPlaceholder(LocalText("slx.CContentPanel.TitleX", "Title %NUM%"), "NUM", row + 1);
        item->hasTitle = true;
        // Duration and size are both set, whatever the current type shows, so the row has a value
        // in either column after a change of type.
        item->duration = 0;
        item->hasDuration = true;
        item->size = 0;
        item->hasSize = true;
        m_grid->MakeCellVisible(row, 0);
        // The editor opens in the cursor's cell, so the cursor has to be on the new row first.
        m_grid->SetGridCursor(row, 0);
        m_grid->SetFocus();
        m_grid->EnableCellEditControl();
        SetModified(true);
    });
}

void CContentPanel::OnRemoveItem(wxCommandEvent&)
{
    RunReported("Remove content item", [this] {
        // Marked modified only when a row was really removed.
        if (RemoveCursorItem(*m_grid))
            SetModified(true);
    });
}

void CContentPanel::OnMoveUp(wxCommandEvent&)
{
    if (!m_table)
        return;
    RunReported("Move content item", [this] {
        // The last argument is the direction: -1 moves the row up, 1 moves it down.
        if (MoveCursorItem(*m_grid, *m_table, -1))
            SetModified(true);
    });
}

void CContentPanel::OnMoveDown(wxCommandEvent&)
{
    if (!m_table)
        return;
    RunReported("Move content item", [this] {
        if (MoveCursorItem(*m_grid, *m_table, 1))
            SetModified(true);
    });
}

void CContentPanel::OnClear(wxCommandEvent&)
{
    if (!m_table)
        return;
    RunReported("Clear content", [this] {
        if (!ConfirmDiscard())
            return;
        // Closed first, since an open editor would otherwise write into a row that is gone. Title,
        // subtitle and type are kept.
        m_grid->DisableCellEditControl();
        m_table->Clear();
        m_grid->ForceRefresh();
        SetModified(true);
    });
}

void CContentPanel::OnImportDisc(wxCommandEvent&)
{
    RunReported("Import content", [this] { ImportDisc(); });
}

void CContentPanel::OnUpdateRemove(wxUpdateUIEvent& event)
{
    // The grid needs no test: this handler is bound only after the grid was found.
    event.Enable(m_grid->GetNumberRows() > 0);
}

void CContentPanel::OnUpdateMoveUp(wxUpdateUIEvent& event)
{
    // With three rows, a cursor on row 1 or 2 can move up, on row 0 it cannot.
    event.Enable(m_grid->GetNumberRows() >= 2 && m_grid->GetGridCursorRow() > 0);
}

void CContentPanel::OnUpdateMoveDown(wxUpdateUIEvent& event)
{
    const int rows = m_grid->GetNumberRows();
    // A negative cursor row means that no cell is current. With three rows, rows 0 and 1 can move
    // down; row 2 fails 2 < 2.
    event.Enable(rows >= 2 && m_grid->GetGridCursorRow() >= 0
                 && m_grid->GetGridCursorRow() < rows - 1);
}

} // namespace slx
