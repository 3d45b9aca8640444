/*
 * Runs a design page: a graphics editor, a list of the design's elements, switchable side pages
 * and buttons that add elements. A page made with an item starts as an empty window; Build later
 * loads the contents, finds the controls, creates the editor and only then shows the item. Editor
 * notifications refresh the list and the menus, while selecting in the list changes the editor's
 * selection, with m_listUpdating breaking the circle. Menu and button commands meet in RunCommand,
 * which leaves the work to the command table. The modified state runs both ways: the page reports
 * the design to the project, and a saved project marks the editor as saved.
 */
#include "app/wizard/CEditorPanel.h"

#include "app/wizard/flow/CWizard.h"

#include "app/core/CSkinManager.h"
#include "app/core/CWXError.h"
#include "app/core/ErrorReporting.h"
#include "app/core/LocalText.h"
#include "app/core/ResourceControls.h"
#include "app/core/TextPlaceholders.h"
#include "app/document/CGraphicControls.h"
#include "app/document/CGraphicElement.h"
#include "app/document/CSheetItemFormat.h"
#include "app/editor/CEditor.h"
#include "app/editor/CEditorCommandTable.h"
#include "app/printing/wxCustomButton.h"

#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/tglbtn.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <memory>

namespace slx {

namespace {

using Id = CEditor::CommandId;
using Table = CEditorCommandTable;

/// The element images: image n belongs to graphic type n.
const char* const kElementImages[] = {
    "16x16_Fit.png",        "16x16_Fit.png",   "16x16_imagebutton.png", "16x16_TextButton.png",
    "16x16_TextButton.png", "16x16_Table.png", "16x16_Table.png",       "16x16_Fit.png",
    "16x16_Fit.png",        "16x16_Fit.png",   "16x16_Fit.png",         "16x16_Fit.png",
    "16x16_Fit.png",
};

/// No position: the editor places the new element by itself.
constexpr double kNoPosition = -1.0;

// Looks a window up by its resource name. A missing window and one of another type both end in the
// exception, so callers use the result without a test.
template <class T>
T* findChild(wxWindow& panel, const char* name)
{
    T* child = dynamic_cast<T*>(panel.FindWindow(XRCID(name)));
    if (!child)
        throw wxutil::CWXError(wxString("The resource panel \"EditorPanel\" has no window \"")
                               + name + "\".");
    return child;
}

bool isSelected(const CGraphicElement& element)
{
    return (element.GetEditFlags() & CGraphicBase::kSelected) != 0;
}

} // namespace

// The text and table buttons open a menu of choices first; the image and background buttons run
// their command straight away.
wxBEGIN_EVENT_TABLE(CEditorPanel, CWizardPage)
    EVT_BUTTON(Id::kIdAddText, CEditorPanel::OnNewTextButton)
    EVT_BUTTON(Id::kIdAddTable, CEditorPanel::OnNewTableButton)
    EVT_BUTTON(Id::kIdAddImage, CEditorPanel::OnCommand)
    EVT_BUTTON(Id::kIdLoadBackground, CEditorPanel::OnCommand)
wxEND_EVENT_TABLE()

CEditorPanel::CEditorPanel(int targetIndex, wxWindow* parent)
    : m_targetIndex(targetIndex), m_hub(CCustomEventHub::Create())
{
    if (!wxXmlResource::Get()->LoadPanel(this, parent, "EditorPanel"))
        throw wxutil::CWXError("The resource panel \"EditorPanel\" cannot be loaded.");
    // Only the windows of the resource are found here. The editor does not exist until
    // CreateControls runs, and SetItem can do no more than store its item before that.
    FindControls();
    BindCommands();
}

// Makes just the bare window and keeps the item for Build. Commands are bound from now on, so
// RunCommand and OnUpdateCommand can be reached before there is an editor and have to test for it.
CEditorPanel::CEditorPanel(int targetIndex, wxWindow* parent, const tovu::P<CItemBase>& item)
    : m_targetIndex(targetIndex),
      m_item(item),
      m_hub(CCustomEventHub::Create()),
      m_buildPending(true)
{
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "EditorPanel");
    BindCommands();
}

void CEditorPanel::Build()
{
    if (IsBuilt())
        return;
    // Making the controls moves the focus into them (the resource's book focuses its page).
    // It goes back where it was, the empty page passing it on to its first control; where
    // there was none, to the notebook that holds the page, from which the page takes it when
    // it is selected. So the focus is where a page built earlier would have it.
    wxWindow* const focus = FindFocus();
    LoadPanelContents(*this, "EditorPanel");
    // Loaded once, whatever follows.
    m_buildPending = false;
    // The order is fixed: CreateControls fills the list and sizes the book that FindControls looks
    // up, and SetItem needs the editor that CreateControls makes, returning early without one.
    FindControls();
    CreateControls();
    if (m_item)
        SetItem(m_item);
    if (FindFocus() != focus) {
        // Out of the page first: a page that holds the focus keeps it where it is.
        if (wxWindow* parent = GetParent())
            parent->SetFocus();
        if (focus)
            focus->SetFocus();
    }
    // Built where it is shown (its tab was clicked): the clicked notebook takes the focus after
    // this, and the page then passes it on, as a page built earlier does when selected.
    if (IsShownOnScreen())
        CallAfter([this] {
            // This runs after the click has been handled, and the focus may have moved on by then;
            // it is taken only while it still rests on the notebook.
            if (FindFocus() == GetParent())
                SetFocus();
        });
}

void CEditorPanel::FindControls()
{
    m_elementList = findChild<wxListCtrl>(*this, "ElementsList");
    m_notebook = findChild<wxSimplebook>(*this, "m_notebook3");
    m_notebook->SetSelection(0);

    // The two buttons are the one switch of the side panel's pages: the pressed one names
    // the page shown, and pressing it again keeps it.
    m_themesButton = findChild<wxToggleButton>(*this, "ThemesButton");
    m_objectsButton = findChild<wxToggleButton>(*this, "ObjectsButton");
    const std::pair<wxToggleButton*, const char*> switches[] = {{m_themesButton, "ThemesPage"},
                                                                {m_objectsButton, "ObjectsPage"}};
    for (const auto& [button, pageName] : switches)
        button->Bind(wxEVT_TOGGLEBUTTON, [this, name = pageName](wxCommandEvent&) {
            // The page is found by its window and not by a fixed index, so the order of the pages
            // in the resource does not matter.
            const int page = m_notebook->FindPage(findChild<wxWindow>(*this, name));
            if (page != wxNOT_FOUND)
                m_notebook->SetSelection(size_t(page));
            // Pressing the button of the page already shown pops it up without a page change, so
            // no page event would press it again; this call does.
            UpdateSideButtons();
        });
    m_notebook->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
        event.Skip();
        UpdateSideButtons();
    });
    // The first page was selected before the handler above was bound, so the buttons are set once
    // by hand.
    UpdateSideButtons();
    m_elementList->Bind(wxEVT_LIST_ITEM_SELECTED, &CEditorPanel::OnListSelection, this);
    m_elementList->Bind(wxEVT_LIST_ITEM_DESELECTED, &CEditorPanel::OnListSelection, this);
    m_elementList->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &CEditorPanel::OnListRightClick, this);
    m_elementList->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CEditorPanel::OnListActivated, this);
}

// Sets both buttons from the page on show. SetValue sends no toggle event, so this cannot lead
// back into the button handlers. With no page shown, both buttons are up.
void CEditorPanel::UpdateSideButtons()
{
    const wxWindow* shown = m_notebook->GetCurrentPage();
    m_themesButton->SetValue(shown && shown->GetName() == "ThemesPage");
    m_objectsButton->SetValue(shown && shown->GetName() == "ObjectsPage");
}

// Binds the commands the table gives to the page, with the same scope that RunCommand passes
// later. Commands the table does not give to the page are left unbound here.
void CEditorPanel::BindCommands()
{
    for (const Table::Command& command : Table::Commands()) {
        if (!Table::Answers(command, Table::Scope::Page))
            continue;
        // A command may cover a run of ids. With id 100 and lastId 104 the handlers get 100 to
        // 104; with lastId 0 the range is 100 to 100.
        const int last = command.lastId ? command.lastId : command.id;
        Bind(wxEVT_MENU, &CEditorPanel::OnCommand, this, command.id, last);
        // Only a command with a changing state or text needs the update queries; others keep what
        // the menu gave them.
        if (command.enabled || command.stateText)
            Bind(wxEVT_UPDATE_UI, &CEditorPanel::OnUpdateCommand, this, command.id, last);
    }
    // The resource's front menu entry.
    Bind(wxEVT_UPDATE_UI, &CEditorPanel::OnUpdateSelection, this, XRCID("FrontMenu"));
}

CEditorPanel::~CEditorPanel()
{
    // m_project is taken up by ReportDesignState. The project knows the design by its document
    // pointer, so it has to drop that entry before the page lets go of the item.
    if (m_project && m_item)
        m_project->ForgetDesign(m_item->GetDocument().get());
    // SetImageList only lends the images to the list, unlike AssignImageList. The list therefore
    // lets go of them first, and the page deletes them itself.
    if (m_elementList)
        m_elementList->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
    delete m_elementImages;
}

void CEditorPanel::CreateControls()
{
    // The editor has to come first: the sizer, the settings, the notification handlers and the
    // layers below all work on m_editor.
    CreateEditor(findChild<wxWindow>(*this, "EditorPanel2"));
    wxWindow* buttonPanel = findChild<wxWindow>(*this, "ButtonPanel");

    const long style = wxCustomButton::kPush | wxCustomButton::kLabelBelow;
    // The button carries its command's id as window id, so a click finds the matching entry of the
    // event table without a handler of its own.
    auto makeButton = [&](int id, const char* key, const char* label, const char* bitmap) {
        return new wxCustomButton(buttonPanel, id, LocalText(key, label),
                                  CSkinManager::GetInstance()->GetPicture(bitmap),
                                  wxDefaultPosition, wxDefaultSize, style, "wxCustomButton");
    };
    // The key of New Table holds a tab: the lookup uses it as it is.
    m_newTableButton = makeButton(Id::kIdAddTable, "slx.CE\tditorPanel.ButtonTable", "New Table",
                                  "TableButton.png");
    wxCustomButton* newImage =
        makeButton(Id::kIdAddImage, "slx.CEditorPanel.ButtonImage", "New Image", "imagebutton.png");
    m_newTextButton =
        makeButton(Id::kIdAddText, "slx.CEditorPanel.ButtonText", "New Text", "TextButton.png");
    wxCustomButton* background =
        makeButton(Id::kIdLoadBackground, "slx.CEditorPanel.ButtonBackground", "Background",
                   "BackgroundButton.png");
    // The false leaves the button sizes alone, because the sizer below stretches them to the
    // panel's width.
    for (wxCustomButton* button : {m_newTableButton, newImage, m_newTextButton, background})
        button->setMargins(wxSize(4, 4), false);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    // This order, not the order of creation, decides the places from top to bottom: image,
    // background, text, table.
    for (wxCustomButton* button : {newImage, background, m_newTextButton, m_newTableButton})
        buttons->Add(button, 0, wxEXPAND);
    buttonPanel->SetSizer(buttons);

    auto* editorSizer = new wxBoxSizer(wxVERTICAL);
    editorSizer->Add(m_editor, 1, wxEXPAND);
    // The sizer goes to the window that holds the editor, not to this page, whose own layout comes
    // from the resource.
    m_editor->GetParent()->SetSizer(editorSizer);

    m_editor->showRulers = true;
    m_editor->Refresh(false);
    // A new editor is view-only; on a design page the user edits with the mouse.
    m_editor->locked = false;
    if (m_editor->scrollBarMode != 3) {
        m_editor->scrollBarMode = 3;
        m_editor->LayoutScrollBars();
    }

    // The handlers are in place before SetItem gives the editor a document, so whatever the hubs
    // fire from then on reaches this page.
    m_editor->GetElementChangedHub()->AddHandler(&CEditorPanel::OnElementChanged, this);
    m_editor->GetDocumentChangedHub()->AddHandler(&CEditorPanel::OnDocumentChanged, this);
    m_editor->GetSelectionChangedHub()->AddHandler(&CEditorPanel::OnSelectionChanged, this);
    m_editor->GetElementListChangedHub()->AddHandler(&CEditorPanel::OnElementListChanged, this);
    m_editor->GetModifiedHub()->AddHandler(&CEditorPanel::OnModified, this);
    m_editor->GetElementAddedHub()->AddHandler(&CEditorPanel::OnElementAdded, this);

    SetupThemeArea();

    // The page keeps the two layers and the mask for as long as it lives and gives the editor
    // plain pointers to them. SetItem empties and refills these same objects, so a new item needs
    // no new layers.
    m_previewLayer = CGraphicDocument::Create();
    m_previewMask = CGraphicDocumentMask::Create();
    m_outlineLayer = CGraphicDocument::Create();
    m_editor->AddDocumentLayer(m_previewLayer.get(), -1, false, m_previewMask.get());
    m_editor->AddDocumentLayer(m_outlineLayer.get(), 100, false, nullptr);

    m_elementList->InsertColumn(0, LocalText("slx.CEditorPanel.Objects", "Objects"),
                                wxLIST_FORMAT_RIGHT);
    m_elementList->SetColumnWidth(0, 170);
    m_elementImages = new wxImageList(16, 16, true, 1);
    // The images go in by table order because UpdateElementList passes an element's type as the
    // image index: type 2 gets the image button picture, type 5 the table picture.
    for (const char* name : kElementImages)
        m_elementImages->Add(CSkinManager::GetInstance()->GetPicture(name));
    m_elementList->SetImageList(m_elementImages, wxIMAGE_LIST_SMALL);

    UpdateControls();
    // GTK places the panel and the notebook's pages before their sizers run again: until then
    // they keep the sizes given here. In no room at all the lists' scroll bars would get
    // negative sizes. A page built where it is already shown keeps the room it was given.
    if (!IsShownOnScreen())
        SetSize(GetBestSize());
    Layout();
    // Pages that are not selected get the book's client size as well, so each is laid out before
    // it is first shown.
    for (size_t page = 0; page < m_notebook->GetPageCount(); ++page) {
        m_notebook->GetPage(page)->SetSize(m_notebook->GetClientSize());
        m_notebook->GetPage(page)->Layout();
    }
}

// Puts a design on show. On a page not built yet it only stores the item, and Build calls it again
// with that item. Once there is an editor, `item` must not be null.
void CEditorPanel::SetItem(const tovu::P<CItemBase>& item)
{
    m_item = item;
    // The elements already named in a warning belong to the former design; the new one starts with
    // nothing told.
    m_toldUnreadable.clear();
    if (!m_editor)
        return;
    m_editor->SetDocument(item->GetDocument().get());
    // The pictures of the project's other designs count with this one's against what the
    // file may hold (the theme editor gives its theme's instead).
    m_editor->GetModel()->SetPicturesBeside([this, design = item->GetDocument().get()] {
        // Owner and project are asked for at each call, not when the function is handed over.
        // While either is absent the answer is an empty tally.
        return GetOwner() && GetOwner()->GetProject()
            ? GetOwner()->GetProject()->TallyPictures(design)
            : CPictureTally();
    });
    if (const tovu::P<CSheetItemFormat> format = item->GetFormat()) {
        const tovu::P<CGraphicControls> regions = CGraphicControls::Create();
        if (format->AddRegions(*regions))
            m_editor->SetRegionControls(regions);
        // Both layers and the preview mask outlive the item, so each is emptied before it is
        // filled; otherwise the shapes of successive items would pile up.
        m_previewLayer->RemoveAll();
        format->CreatePreviewShape(*m_previewLayer, 1);
        m_outlineLayer->RemoveAll();
        format->CreateOutlineShape(*m_outlineLayer, 1);
        m_previewMask->RemoveAll();
        // The preview layer's mask and the editor's own are separate objects. The editor gets a
        // new one only when the format has a background shape.
        if (format->CreateBackgroundShape(*m_previewMask, 1)) {
            const tovu::P<CGraphicDocumentMask> mask = CGraphicDocumentMask::Create();
            format->CreateBackgroundShape(*mask, 4);
            m_editor->SetMask(mask.get());
        }
        const double overlap = format->backgroundOverlap;
        // The view takes in the overlap on all four sides. With a width of 120 and an overlap of 3
        // it starts at -3 and is 126 wide.
        m_editor->SetZoomRect(-overlap, -overlap, format->width + 2 * overlap,
                              format->height + 2 * overlap);
    }
    UpdateElementList(false);
    Refresh();
    OnItemShown();
    // A design that replaces the one on show is shown at once.
    if (IsShownOnScreen())
        CallAfter([this] { ReportUnreadableContent(); });
}

// Brings the list in line with the document. With `selectOnly` the rows stay and just their
// selection follows the editor; otherwise they are all made anew. Without an editor or a document
// the list is left as it is.
void CEditorPanel::UpdateElementList(bool selectOnly)
{
    const tovu::P<CGraphicContainer> document = m_editor ? m_editor->GetDocument() : nullptr;
    if (!document)
        return;
    // Clearing rows and setting their state make the list send selection events. While this flag
    // is set OnListSelection ignores them; otherwise a half-filled list would overwrite the
    // editor's selection.
    m_listUpdating = true;
    // The destructor clears the flag on each way out, the early return and an exception included.
    // A flag left set would cut the list off from the editor for good.
    struct Reset
    {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_listUpdating};

    const long both = wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED;
    if (!selectOnly) {
        m_elementList->DeleteAllItems();
        for (int i = 0; i < document->GetCount(); ++i) {
            const tovu::P<CGraphicElement> element = document->GetElement(i);
            const long row = m_elementList->InsertItem(m_elementList->GetItemCount(),
                                                       element->GetName(), element->GetType());
            // The row remembers the element's index in the document; SyncSelectionFromList reads
            // it back to find the element.
            m_elementList->SetItemData(row, i);
            if (element->HasTag("theme"))
                m_elementList->SetItemTextColour(row, wxColour(128, 128, 128));
            if (isSelected(*element))
                m_elementList->SetItemState(row, both, both);
        }
        return;
    }
    for (long row = 0; row < m_elementList->GetItemCount(); ++row) {
        const long index = static_cast<long>(m_elementList->GetItemData(row));
        // A row can be older than the last change of the document, so its index is checked against
        // the present count before use.
        if (index < 0 || index >= document->GetCount())
            continue;
        const bool selected = isSelected(*document->GetElement(static_cast<int>(index)));
        // The last argument names the bits that may change: with 0 as the state, both selection
        // and focus are cleared.
        m_elementList->SetItemState(row, selected ? both : 0, both);
    }
}

// Makes the editor's selection anew from the list instead of adjusting it: everything is
// deselected, then each selected row adds its element. No selected row leaves nothing selected in
// the editor.
void CEditorPanel::SyncSelectionFromList()
{
    m_editor->ClearSelection(true);
    const tovu::P<CGraphicContainer> document = m_editor->GetDocument();
    if (!document)
        return;
    for (long row = 0; row < m_elementList->GetItemCount(); ++row) {
        if (!(m_elementList->GetItemState(row, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED))
            continue;
        const long index = static_cast<long>(m_elementList->GetItemData(row));
        // The list may be behind the document, so a row whose index no longer fits is passed over.
        if (index >= 0 && index < document->GetCount())
            m_editor->Select(document->GetElement(static_cast<int>(index)), true);
    }
    m_editor->Refresh(false);
}

wxString CEditorPanel::GetCommandText(int id, const wxString& accelerator)
{
    return Table::GetText(id, accelerator);
}

void CEditorPanel::ZoomAll()
{
    m_editor->zoomFactor = 1.0;
    // The empty rectangle takes the place of one set by ZoomToSelection.
    m_editor->SetZoomRect(0, 0, 0, 0);
}

void CEditorPanel::SetZoomFactor(double factor)
{
    // Accepts 1 up to but not including 5, so 4.9 passes and 5 does not. Written as a negated
    // range test it also turns away NaN, for which both comparisons are false. A refused factor
    // leaves the view unchanged.
    if (!(factor >= 1 && factor < 5))
        return;
    m_editor->zoomFactor = factor;
    m_editor->SetZoomRect(0, 0, 0, 0);
}

void CEditorPanel::ZoomToSelection()
{
    if (m_editor->GetSelectionCount() == 0)
        return;
    // A factor left by SetZoomFactor, say 3, goes back to 1 before the selection's bounds become
    // the zoom rectangle. With nothing selected the view stays as it was.
    m_editor->zoomFactor = 1.0;
    const ttm::CRect bounds = m_editor->GetSelectionBounds();
    m_editor->SetZoomRect(bounds.x, bounds.y, bounds.width, bounds.height);
}

// Leaving the page is never refused here; the question about unsaved changes belongs to the
// closing of the frame.
bool CEditorPanel::CanLeavePage(CProject*, int, int)
{
    return true;
}

bool CEditorPanel::CanEnterPage(CProject*, int, int)
{
    // After the page change, over the page that shows the design.
    CallAfter([this] { ReportUnreadableContent(); });
    return true;
}

// Warns once about elements whose text or picture could not be read, gathering them all into one
// box. True means that a box was shown; without a design, or with nothing new to tell, it returns
// false.
bool CEditorPanel::ReportUnreadableContent()
{
    const tovu::P<CGraphicDocument> design = m_item ? m_item->GetDocument() : nullptr;
    if (!design)
        return false;
    wxString texts;
    wxString pictures;
    for (int i = 0; i < design->GetCount(); ++i) {
        const tovu::P<CGraphicElement> element = design->GetElement(i);
        // An element named before is skipped, so showing the page again or pasting brings up only
        // new ones. SetItem empties this record.
        if (std::find(m_toldUnreadable.begin(), m_toldUnreadable.end(), element)
            != m_toldUnreadable.end())
            continue;
        const bool text = element->HasUnreadableText();
        const bool picture = element->HasUnreadablePicture();
        if (!text && !picture)
            continue;
        // Noted before the box opens: events still run under it, and another queued call of this
        // method would otherwise name the same element again.
        m_toldUnreadable.push_back(element);
        // Each entry starts after a blank line. An element called Logo adds its name in quotes, a
        // colon and the reason, ready to follow the sentence that introduces the list.
        const wxString name = "\n\n\"" + element->GetName() + "\": ";
        if (text)
            texts += name + element->GetUnreadableTextReason();
        if (picture)
            pictures += name + element->GetUnreadablePictureReason();
    }
    if (texts.empty() && pictures.empty())
        return false;
    wxString message;
    if (!texts.empty())
        message = FormatPlaceholder(
            LocalText("slx.CEditorPanel.UnreadableTexts",
                      "Texts of this design could not be read in full:%LIST%\n\nThey show what "
                      "could be read and are saved back unchanged until you edit them."),
            "LIST", texts);
    if (!pictures.empty()) {
        // An element can be in both lists, and both parts share one box; the blank line goes in
        // only when a part on texts stands before this one.
        if (!message.empty())
            message += "\n\n";
        message += FormatPlaceholder(
            LocalText("slx.CEditorPanel.UnreadablePictures",
                      "Pictures of this design could not be read:%LIST%\n\nThey show nothing "
                      "and are saved back unchanged until you replace them."),
            "LIST", pictures);
    }
    // When both kinds occur, the title speaks of the texts.
    ShowWarning(message,
                texts.empty()
                    ? LocalText("slx.CEditorPanel.UnreadablePicturesTitle", "Unreadable pictures")
                    : LocalText("slx.CEditorPanel.UnreadableTextsTitle", "Unreadable texts"),
                wxGetTopLevelParent(this));
    return true;
}

bool CEditorPanel::AcceptsFocus() const
{
    // Before Build the page is an empty window with nothing to work in, so it refuses the focus.
    return IsBuilt() && CWizardPage::AcceptsFocus();
}

// Builds a page made with an item when it is first shown, which spares the cost for pages never
// opened. A page built earlier is left as it is.
void CEditorPanel::OnFirstShow()
{
    if (!IsBuilt())
        RunReported("CEditorPanel build", [&] { Build(); });
}

void CEditorPanel::CreateMenus(wxMenuBar* menuBar)
{
    for (const Table::MenuBarMenu& entry : Table::MenuBar()) {
        wxMenu* menu = Table::MakeMenu(entry.place);
        // The pointer is kept for later use only; Append gives the menu to the bar, which deletes
        // it.
        if (entry.place == Table::Place::ViewMenu)
            m_viewMenu = menu;
        menuBar->Append(menu, LocalText(entry.title.key, entry.title.english));
    }
}

void CEditorPanel::CreateToolBarItems(wxToolBar* toolBar)
{
    Table::AddTools(*toolBar);
}

void CEditorPanel::AddAccelerators(std::vector<wxAcceleratorEntry>& entries)
{
    Table::AddAccelerators(entries);
}

wxWindow* CEditorPanel::GetHintLabel()
{
    return nullptr;
}

wxString CEditorPanel::GetHelpTopic()
{
    return "slx_editor";
}

void CEditorPanel::UpdateControls()
{
    // GTK sizes a menu before the update pass that runs when it opens, so a text changed
    // only then is cut short and loses its shortcut: the texts change here, beforehand.
    auto* frame = dynamic_cast<wxFrame*>(wxGetTopLevelParent(this));
    // DoMenuUpdates sends the update queries at once, and those for page commands end in
    // OnUpdateCommand. Nothing happens while the page is in no frame or the frame has no menu bar.
    if (frame && frame->GetMenuBar())
        frame->DoMenuUpdates();
}

void CEditorPanel::SetupThemeArea() {}

// Stores the editor in m_editor, which is what CreateControls goes on to use, not the returned
// pointer. The parent window deletes the editor along with its other children.
CEditor* CEditorPanel::CreateEditor(wxWindow* parent)
{
    m_editor = new CEditor(parent);
    return m_editor;
}

void CEditorPanel::OnElementChanged(CNotifyEvent&)
{
    UpdateElementList(false);
}

void CEditorPanel::OnDocumentChanged(CNotifyEvent&)
{
    UpdateControls();
    ReportDesignState();
}

void CEditorPanel::OnSelectionChanged(CNotifyEvent&)
{
    UpdateControls();
    // Only the rows' states change here. Making the rows anew would pull them away under the
    // user's click when the selection came from the list.
    UpdateElementList(true);
}

void CEditorPanel::OnElementListChanged(CNotifyEvent&)
{
    UpdateElementList(false);
    UpdateControls();
    // Pasted elements whose texts or pictures cannot be read in full are named as a design's
    // are when it is shown.
    if (IsShownOnScreen())
        CallAfter([this] { ReportUnreadableContent(); });
}

// Tells the page's own listeners through m_hub with a fresh event, then brings the project up to
// date.
void CEditorPanel::OnModified(CNotifyEvent&)
{
    CNotifyEvent modified(0, 0, 0);
    m_hub->Fire(modified);
    ReportDesignState();
}

// Joins the project on the first call that finds an owner; as m_project is set then, the handler
// is added only once. The project is told the opposite of IsAtSavedPoint, so a design standing at
// its saved point counts as unmodified.
void CEditorPanel::ReportDesignState()
{
    if (!m_project && GetOwner()) {
        m_project = GetOwner()->GetProject();
        m_project->GetModifiedHub()->AddHandler(&CEditorPanel::OnProjectModified, this);
    }
    // Before an applied change runs the history still stands where it was: the document
    // changed notification that follows reports the change.
    if (m_project && m_editor && m_item)
        m_project->SetDesignModified(m_item->GetDocument().get(), !m_editor->IsAtSavedPoint());
}

// Runs only through the hub joined in ReportDesignState, so m_project is set by then. While the
// project still has changes, the editor's saved point stays where it is.
void CEditorPanel::OnProjectModified(CNotifyEvent&)
{
    // Saved, loaded or dropped: the design's present state is the saved one now.
    if (m_editor && !m_project->IsModified())
        m_editor->MarkSaved();
}

void CEditorPanel::OnElementAdded(CNotifyEvent&) {}

wxMenu* CEditorPanel::MakeNewTextMenu()
{
    return Table::MakeMenu(Table::Place::NewTextMenu);
}

wxMenu* CEditorPanel::MakeNewTableMenu()
{
    return Table::MakeMenu(Table::Place::NewTableMenu);
}

// The way into the command table for both menus and buttons. It does nothing before the editor
// exists, since the target needs references to the editor and its model.
void CEditorPanel::RunCommand(int id)
{
    if (!m_editor)
        return;
    Table::Target target{*m_editor->GetModel(), *m_editor,   m_editor,
                         kNoPosition,           kNoPosition, this};
    Table::Run(id, Table::Scope::Page, target);
}

void CEditorPanel::OnCommand(wxCommandEvent& event)
{
    RunReported("CEditorPanel command", [&] { RunCommand(event.GetId()); });
}

void CEditorPanel::OnNewTextButton(wxCommandEvent& event)
{
    PopupBeside(*static_cast<wxWindow*>(event.GetEventObject()), MakeNewTextMenu());
}

void CEditorPanel::OnNewTableButton(wxCommandEvent& event)
{
    PopupBeside(*static_cast<wxWindow*>(event.GetEventObject()), MakeNewTableMenu());
}

// Takes over `menu` and deletes it on return. PopupMenu waits until the menu is closed and leaves
// ownership with the caller.
void CEditorPanel::PopupBeside(wxWindow& button, wxMenu* menu)
{
    const std::unique_ptr<wxMenu> owned(menu);
    // GetRect is in the parent's coordinates, so the parent opens the menu. A button at x 10 with
    // a width of 80 has its right edge at 89, and the menu starts at 90, just beside it.
    const wxRect rect = button.GetRect();
    button.GetParent()->PopupMenu(menu, rect.GetRight() + 1, rect.GetTop());
}

void CEditorPanel::OnListSelection(wxListEvent& event)
{
    // The list's own handling goes on in either case; only the editor is left out while
    // UpdateElementList is at work.
    event.Skip();
    if (!m_listUpdating)
        RunReported("CEditorPanel list selection", [&] { SyncSelectionFromList(); });
}

void CEditorPanel::OnListRightClick(wxListEvent& event)
{
    RunReported("CEditorPanel list menu", [&] {
        // The selection goes over first, because the menu is filled from the editor and has to fit
        // the rows selected in the list.
        SyncSelectionFromList();
        // The event's point counts from the list's corner but the editor opens the menu, so the
        // point goes by way of screen coordinates to the editor's. The menu can live on the stack,
        // as PopupMenu returns only after it closes.
        const wxPoint screen = m_elementList->ClientToScreen(event.GetPoint());
        const wxPoint at = m_editor->ScreenToClient(screen);
        wxMenu menu;
        m_editor->FillContextMenu(menu, -1, -1, false);
        m_editor->PopupMenu(&menu, at);
    });
}

void CEditorPanel::OnListActivated(wxListEvent&)
{
    if (!m_listUpdating)
        RunReported("CEditorPanel edit element", [&] { m_editor->EditSelectedElement(); });
}

void CEditorPanel::OnUpdateSelection(wxUpdateUIEvent& event)
{
    // Before Build there is no editor, and the front menu is then disabled just as it is with
    // nothing selected.
    event.Enable(m_editor && m_editor->GetSelectionCount() > 0);
}

void CEditorPanel::OnUpdateCommand(wxUpdateUIEvent& event)
{
    // The query can arrive before the editor exists; the table is then asked with a null model.
    Table::Update(event.GetId(), m_editor ? m_editor->GetModel().get() : nullptr, event);
}

} // namespace slx
