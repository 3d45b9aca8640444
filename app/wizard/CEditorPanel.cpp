#include "app/wizard/CEditorPanel.h"

#include "app/wizard/flow/CWizard.h"

#include "app/core/CSkinManager.h"
#include "app/core/CWXError.h"
#include "app/core/ErrorReporting.h"
#include "app/core/LocalText.h"
#include "app/core/XmlConversion.h"
#include "app/document/CContent.h"
#include "app/document/CGraphicControls.h"
#include "app/document/CGraphicElement.h"
#include "app/document/CSheetItemFormat.h"
#include "app/editor/CEditor.h"
#include "app/paint/ControlUtilities.h"
#include "app/printing/wxCustomButton.h"

#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>
#include <wx/xrc/xmlres.h>

#include <array>
#include <iterator>

namespace slx {

namespace {

using Id = CEditor::CommandId;
using PanelId = CEditorPanel::PanelCommand;

struct CommandText
{
    int id;
    const char* key;
    const char* text;
};

const CommandText kCommandTexts[] = {
    {Id::kIdEdit, "slx.CEditorPanel.Edit", "Edit"},
    {Id::kIdDelete, "slx.CEditorPanel.Delete", "Delete"},
    {Id::kIdCopy, "slx.CEditorPanel.Copy", "Copy"},
    {Id::kIdPaste, "slx.CEditorPanel.Paste", "Paste"},
    {Id::kIdCut, "slx.CEditorPanel.Cut", "Cut"},
    {Id::kIdDuplicate, "slx.CEditorPanel.Duplicate", "Duplicate"},
    {Id::kIdToFront, "slx.CEditorPanel.ToFront", "Send to front"},
    {Id::kIdToBack, "slx.CEditorPanel.ToBack", "Send to back"},
    {Id::kIdAddText, "slx.CEditorPanel.AddText", "Text"},
    {Id::kIdAddImage, "slx.CEditorPanel.AddImage", "Image"},
    {Id::kIdRotateLeft, "slx.CEditorPanel.RotateLeft", "Rotate Left"},
    {Id::kIdRotateRight, "slx.CEditorPanel.RotateRight", "Rotate Right"},
    {PanelId::kIdZoomIn, "slx.CEditorPanel.ZoomPlus", "Zoom In"},
    {PanelId::kIdZoomOut, "slx.CEditorPanel.ZoomMinus", "Zoom Out"},
    {PanelId::kIdZoomAll, "slx.CEditorPanel.ZoomSelection", "Zoom all Objects"},
    {Id::kIdFlipVertical, "slx.CEditorPanel.MirrorX", "Flip vertical"},
    {Id::kIdFlipHorizontal, "slx.CEditorPanel.MirrorY", "Flip horizontal"},
    {PanelId::kIdSelectAll, "slx.CEditorPanel.SelectAll", "Select all"},
    {Id::kIdAddTableOfContents, "slx.CEditorPanel.AddTable", "Table of Contents"},
    {PanelId::kIdZoomSelection, "slx.CEditorPanel.ZoomElement", "Zoom selection"},
    {PanelId::kIdUndo, "slx.CEditorPanel.Undo", "Undo"},
    {PanelId::kIdRedo, "slx.CEditorPanel.Redo", "Redo"},
    {Id::kIdClear, "slx.CEditorPanel.Clear", "Clear"},
    {Id::kIdLoadBackground, "slx.CEditorPanel.EditBackground", "&Load Background"},
    {Id::kIdClearBackground, "slx.CEditorPanel.ClearBackground", "&Clear Background"},
    {Id::kIdAddCircularText, "slx.CEditorPanel.AddTextCircle", "Circular Text"},
    {Id::kIdAddTable, "slx.GraphicElementType.Table", "Table"},
};

/// The element images: image n belongs to graphic type n.
const char* const kElementImages[] = {
    "16x16_Fit.png",        "16x16_Fit.png",   "16x16_imagebutton.png", "16x16_TextButton.png",
    "16x16_TextButton.png", "16x16_Table.png", "16x16_Table.png",       "16x16_Fit.png",
    "16x16_Fit.png",        "16x16_Fit.png",   "16x16_Fit.png",         "16x16_Fit.png",
    "16x16_Fit.png",
};

/// No position: the editor places the new element by itself.
constexpr double kNoPosition = -1.0;

const wxBitmap* skinBitmap(const char* name)
{
    return CSkinManager::GetInstance()->GetBitmap(name);
}

/// One menu entry: the command's text and accelerator, and its picture (null for none).
void appendCommand(wxMenu& menu, int id, const char* bitmap, const char* accelerator = "")
{
    AppendMenuItem(menu, id, CEditorPanel::GetCommandText(id, accelerator),
                   bitmap ? skinBitmap(bitmap) : nullptr);
}

/// The automatic texts: one entry per content id.
void appendAutomaticTexts(wxMenu& menu)
{
    for (size_t i = 0; i < CEditor::kAutomaticTexts.size(); ++i)
        AppendMenuItem(menu, Id::kIdAutoTextFirst + static_cast<int>(i),
                       ContentIdToStr(CEditor::kAutomaticTexts[i]),
                       skinBitmap("16x16_TextButton.png"));
}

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

wxBEGIN_EVENT_TABLE(CEditorPanel, CWizardPage)
    EVT_MENU(Id::kIdEdit, CEditorPanel::OnCommand)
    EVT_MENU(Id::kIdDelete, CEditorPanel::OnCommand)
    EVT_MENU(Id::kIdCopy, CEditorPanel::OnCommand)
    EVT_MENU(Id::kIdPaste, CEditorPanel::OnCommand)
    EVT_MENU(Id::kIdCut, CEditorPanel::OnCommand)
    EVT_MENU(Id::kIdDuplicate, CEditorPanel::OnCommand)
    EVT_MENU(Id::kIdToFront, CEditorPanel::OnCommand)
    EVT_MENU(Id::kIdToBack, CEditorPanel::OnCommand)
    EVT_MENU(Id::kIdAddText, CEditorPanel::OnCommand)
    EVT_MENU(Id::kIdAddImage, CEditorPanel::OnCommand)
    EVT_MENU(Id::kIdRotateLeft, CEditorPanel::OnCommand)
    EVT_MENU(Id::kIdRotateRight, CEditorPanel::OnCommand)
    EVT_MENU(PanelId::kIdZoomIn, CEditorPanel::OnCommand)
    EVT_MENU(PanelId::kIdZoomOut, CEditorPanel::OnCommand)
    EVT_MENU_RANGE(PanelId::kIdZoomFactorFirst, PanelId::kIdZoomFactorLast, CEditorPanel::OnCommand)
    EVT_MENU(PanelId::kIdZoomAll, CEditorPanel::OnCommand)
    EVT_MENU(Id::kIdFlipVertical, CEditorPanel::OnCommand)
    EVT_MENU(Id::kIdFlipHorizontal, CEditorPanel::OnCommand)
    EVT_MENU(PanelId::kIdSelectAll, CEditorPanel::OnCommand)
    EVT_MENU(Id::kIdAddTableOfContents, CEditorPanel::OnCommand)
    EVT_MENU(PanelId::kIdZoomSelection, CEditorPanel::OnCommand)
    EVT_MENU(PanelId::kIdUndo, CEditorPanel::OnCommand)
    EVT_MENU(PanelId::kIdRedo, CEditorPanel::OnCommand)
    EVT_MENU_RANGE(Id::kIdAutoTextFirst, Id::kIdAutoTextLast, CEditorPanel::OnCommand)
    EVT_MENU(Id::kIdClear, CEditorPanel::OnCommand)
    EVT_MENU(Id::kIdLoadBackground, CEditorPanel::OnCommand)
    EVT_MENU(Id::kIdClearBackground, CEditorPanel::OnCommand)
    EVT_MENU(Id::kIdAddCircularText, CEditorPanel::OnCommand)
    EVT_MENU(Id::kIdAddTable, CEditorPanel::OnCommand)

    EVT_BUTTON(Id::kIdAddText, CEditorPanel::OnNewTextButton)
    EVT_BUTTON(Id::kIdAddTable, CEditorPanel::OnNewTableButton)
    EVT_BUTTON(Id::kIdAddImage, CEditorPanel::OnCommand)
    EVT_BUTTON(Id::kIdLoadBackground, CEditorPanel::OnCommand)

    EVT_UPDATE_UI(Id::kIdClear, CEditorPanel::OnUpdateSelection)
    EVT_UPDATE_UI(Id::kIdRotateLeft, CEditorPanel::OnUpdateSelection)
    EVT_UPDATE_UI(Id::kIdRotateRight, CEditorPanel::OnUpdateSelection)
    EVT_UPDATE_UI(Id::kIdFlipVertical, CEditorPanel::OnUpdateSelection)
    EVT_UPDATE_UI(Id::kIdFlipHorizontal, CEditorPanel::OnUpdateSelection)
    EVT_UPDATE_UI(PanelId::kIdZoomSelection, CEditorPanel::OnUpdateSelection)
    EVT_UPDATE_UI(Id::kIdCut, CEditorPanel::OnUpdateSelection)
    EVT_UPDATE_UI(Id::kIdDuplicate, CEditorPanel::OnUpdateSelection)
    EVT_UPDATE_UI(Id::kIdDelete, CEditorPanel::OnUpdateSelection)
    EVT_UPDATE_UI(Id::kIdCopy, CEditorPanel::OnUpdateSelection)
    EVT_UPDATE_UI(Id::kIdEdit, CEditorPanel::OnUpdateEdit)
    EVT_UPDATE_UI(Id::kIdToFront, CEditorPanel::OnUpdateFrontBack)
    EVT_UPDATE_UI(Id::kIdToBack, CEditorPanel::OnUpdateFrontBack)
    EVT_UPDATE_UI(PanelId::kIdSelectAll, CEditorPanel::OnUpdateSelectAll)
    EVT_UPDATE_UI(Id::kIdPaste, CEditorPanel::OnUpdatePaste)
    EVT_UPDATE_UI(PanelId::kIdUndo, CEditorPanel::OnUpdateUndoRedo)
    EVT_UPDATE_UI(PanelId::kIdRedo, CEditorPanel::OnUpdateUndoRedo)
    EVT_UPDATE_UI(Id::kIdClearBackground, CEditorPanel::OnUpdateClearBackground)
wxEND_EVENT_TABLE()

CEditorPanel::CEditorPanel(int targetIndex, wxWindow* parent) : m_targetIndex(targetIndex)
{
    if (!wxXmlResource::Get()->LoadPanel(this, parent, "EditorPanel"))
        throw wxutil::CWXError("The resource panel \"EditorPanel\" cannot be loaded.");
    m_elementList = findChild<wxListCtrl>(*this, "ElementsList");
    m_notebook = findChild<wxNotebook>(*this, "m_notebook3");
    m_notebook->SetSelection(0);
    m_hub = CCustomEventHub::Create();

    findChild<wxWindow>(*this, "ThemesButton")->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_notebook->SetSelection(0);
    });
    findChild<wxWindow>(*this, "ObjectsButton")->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_notebook->SetSelection(1);
    });
    m_elementList->Bind(wxEVT_LIST_ITEM_SELECTED, &CEditorPanel::OnListSelection, this);
    m_elementList->Bind(wxEVT_LIST_ITEM_DESELECTED, &CEditorPanel::OnListSelection, this);
    m_elementList->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &CEditorPanel::OnListRightClick, this);
    m_elementList->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CEditorPanel::OnListActivated, this);
    // The resource's front menu entry.
    Bind(wxEVT_UPDATE_UI, &CEditorPanel::OnUpdateSelection, this, XRCID("FrontMenu"));
}

CEditorPanel::~CEditorPanel()
{
    if (m_project)
        m_project->ForgetDesign(this);
    if (m_elementList)
        m_elementList->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
    delete m_elementImages;
}

void CEditorPanel::CreateControls()
{
    CreateEditor(findChild<wxWindow>(*this, "EditorPanel2"));
    wxWindow* buttonPanel = findChild<wxWindow>(*this, "ButtonPanel");

    const long style = wxCustomButton::kPush | wxCustomButton::kLabelBelow;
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
    for (wxCustomButton* button : {m_newTableButton, newImage, m_newTextButton, background})
        button->setMargins(wxSize(4, 4), false);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    for (wxCustomButton* button : {newImage, background, m_newTextButton, m_newTableButton})
        buttons->Add(button, 0, wxEXPAND);
    buttonPanel->SetSizer(buttons);

    auto* editorSizer = new wxBoxSizer(wxVERTICAL);
    editorSizer->Add(m_editor, 1, wxEXPAND);
    m_editor->GetParent()->SetSizer(editorSizer);

    m_editor->showRulers = true;
    m_editor->Refresh(false);
    // A new editor is view-only; on a design page the user edits with the mouse.
    m_editor->locked = false;
    if (m_editor->scrollBarMode != 3) {
        m_editor->scrollBarMode = 3;
        m_editor->LayoutScrollBars();
    }

    m_editor->GetElementChangedHub()->AddHandler(&CEditorPanel::OnElementChanged, this);
    m_editor->GetDocumentChangedHub()->AddHandler(&CEditorPanel::OnDocumentChanged, this);
    m_editor->GetSelectionChangedHub()->AddHandler(&CEditorPanel::OnSelectionChanged, this);
    m_editor->GetElementListChangedHub()->AddHandler(&CEditorPanel::OnElementListChanged, this);
    m_editor->GetModifiedHub()->AddHandler(&CEditorPanel::OnModified, this);
    m_editor->GetElementAddedHub()->AddHandler(&CEditorPanel::OnElementAdded, this);

    SetupThemeArea();

    m_previewLayer = CGraphicDocument::Create();
    m_previewMask = CGraphicDocumentMask::Create();
    m_outlineLayer = CGraphicDocument::Create();
    m_editor->AddDocumentLayer(m_previewLayer.get(), -1, false, m_previewMask.get());
    m_editor->AddDocumentLayer(m_outlineLayer.get(), 100, false, nullptr);

    m_elementList->InsertColumn(0, LocalText("slx.CEditorPanel.Objects", "Objects"),
                                wxLIST_FORMAT_RIGHT);
    m_elementList->SetColumnWidth(0, 170);
    m_elementImages = new wxImageList(16, 16, true, 1);
    for (const char* name : kElementImages)
        m_elementImages->Add(CSkinManager::GetInstance()->GetPicture(name));
    m_elementList->SetImageList(m_elementImages, wxIMAGE_LIST_SMALL);

    UpdateControls();
    // GTK places the panel and the notebook's pages before their sizers run again: until then
    // they keep the sizes given here. In no room at all the lists' scroll bars would get
    // negative sizes.
    SetSize(GetBestSize());
    Layout();
    for (size_t page = 0; page < m_notebook->GetPageCount(); ++page) {
        m_notebook->GetPage(page)->SetSize(m_notebook->GetClientSize());
        m_notebook->GetPage(page)->Layout();
    }
}

void CEditorPanel::SetItem(const tovu::P<CItemBase>& item)
{
    m_item = item;
    m_editor->SetDocument(item->GetDocument().get());
    if (const tovu::P<CSheetItemFormat> format = item->GetFormat()) {
        const tovu::P<CGraphicControls> regions = CGraphicControls::Create();
        if (format->AddRegions(*regions))
            m_editor->SetRegionControls(regions);
        m_previewLayer->RemoveAll();
        format->CreatePreviewShape(*m_previewLayer, 1);
        m_outlineLayer->RemoveAll();
        format->CreateOutlineShape(*m_outlineLayer, 1);
        m_previewMask->RemoveAll();
        if (format->CreateBackgroundShape(*m_previewMask, 1)) {
            const tovu::P<CGraphicDocumentMask> mask = CGraphicDocumentMask::Create();
            format->CreateBackgroundShape(*mask, 4);
            m_editor->SetMask(mask.get());
        }
        const double overlap = format->backgroundOverlap;
        m_editor->SetZoomRect(-overlap, -overlap, format->width + 2 * overlap,
                              format->height + 2 * overlap);
    }
    UpdateElementList(false);
    Refresh();
}

void CEditorPanel::UpdateElementList(bool selectOnly)
{
    const tovu::P<CGraphicContainer> document = m_editor ? m_editor->GetDocument() : nullptr;
    if (!document)
        return;
    m_listUpdating = true;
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
        if (index < 0 || index >= document->GetCount())
            continue;
        const bool selected = isSelected(*document->GetElement(static_cast<int>(index)));
        m_elementList->SetItemState(row, selected ? both : 0, both);
    }
}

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
        if (index >= 0 && index < document->GetCount())
            m_editor->Select(document->GetElement(static_cast<int>(index)), true);
    }
    m_editor->Refresh(false);
}

wxString CEditorPanel::GetCommandText(int id, const wxString& accelerator)
{
    for (const CommandText& command : kCommandTexts) {
        if (command.id != id)
            continue;
        wxString text = LocalText(command.key, command.text);
        if (!accelerator.empty())
            text += "\t" + accelerator;
        return text;
    }
    return wxString();
}

void CEditorPanel::ZoomAll()
{
    m_editor->zoomFactor = 1.0;
    m_editor->SetZoomRect(0, 0, 0, 0);
}

void CEditorPanel::SetZoomFactor(double factor)
{
    if (!(factor >= 1 && factor < 5))
        return;
    m_editor->zoomFactor = factor;
    m_editor->SetZoomRect(0, 0, 0, 0);
}

void CEditorPanel::ZoomToSelection()
{
    if (m_editor->GetSelectionCount() == 0)
        return;
    m_editor->zoomFactor = 1.0;
    const ttm::CRect bounds = m_editor->GetSelectionBounds();
    m_editor->SetZoomRect(bounds.x, bounds.y, bounds.width, bounds.height);
}

bool CEditorPanel::CanLeavePage(CProject*, int, int)
{
    return true;
}

bool CEditorPanel::CanEnterPage(CProject*, int, int)
{
    return true;
}

void CEditorPanel::CreateMenus(wxMenuBar* menuBar)
{
    auto* edit = new wxMenu;
    appendCommand(*edit, PanelId::kIdUndo, "16x16_Undo.png", "Ctrl+Z");
    appendCommand(*edit, PanelId::kIdRedo, "16x16_Redo.png", "Ctrl+Y");
    edit->AppendSeparator();
    appendCommand(*edit, Id::kIdCut, "16x16_Cut.png", "Ctrl+X");
    appendCommand(*edit, Id::kIdCopy, "16x16_Copy.png", "Ctrl+C");
    appendCommand(*edit, Id::kIdPaste, "16x16_Paste from Clipboard.png", "Ctrl+V");
    appendCommand(*edit, Id::kIdDuplicate, nullptr, "Ctrl+D");
    edit->AppendSeparator();
    appendCommand(*edit, Id::kIdDelete, "16x16_Remove (Delete).png", "Delete");
    edit->AppendSeparator();
    appendCommand(*edit, PanelId::kIdSelectAll, nullptr, "Ctrl+A");

    m_viewMenu = new wxMenu;
    appendCommand(*m_viewMenu, PanelId::kIdZoomAll, nullptr, "F8");
    appendCommand(*m_viewMenu, PanelId::kIdZoomIn, "16x16_Zoom_Plus.png", "Ctrl+U");
    appendCommand(*m_viewMenu, PanelId::kIdZoomOut, "16x16_Zoom_Minus.png", "Ctrl+J");
    appendCommand(*m_viewMenu, PanelId::kIdZoomSelection, nullptr, "F5");

    auto* insert = new wxMenu;
    appendCommand(*insert, Id::kIdAddText, "16x16_TextButton.png", "Ctrl+T");
    appendCommand(*insert, Id::kIdAddCircularText, "16x16_TextButton.png");
    auto* automatic = new wxMenu;
    appendAutomaticTexts(*automatic);
    AppendSubMenu(*insert, automatic,
                  LocalText("slx.CEditorPanel.AddTextFieldMenu", "Automatic Text"), nullptr);
    appendCommand(*insert, Id::kIdAddTable, "16x16_Table.png");
    appendCommand(*insert, Id::kIdAddTableOfContents, "16x16_Table.png");
    appendCommand(*insert, Id::kIdAddImage, "16x16_imagebutton.png", "Ctrl+I");

    auto* element = new wxMenu;
    appendCommand(*element, Id::kIdEdit, nullptr);
    element->AppendSeparator();
    appendCommand(*element, Id::kIdClear, "16x16_clear_content.png");
    element->AppendSeparator();
    appendCommand(*element, Id::kIdToFront, "16_16_frontbutton.png", "Ctrl+F");
    appendCommand(*element, Id::kIdToBack, "16x16_backbutton.png", "Ctrl+B");
    element->AppendSeparator();
    appendCommand(*element, Id::kIdRotateLeft, "16x16_RotateLeft.png", "Ctrl+L");
    appendCommand(*element, Id::kIdRotateRight, "16x16_RotateRight.png", "Ctrl+R");
    appendCommand(*element, Id::kIdFlipVertical, "16x16_mirror_x.png", "Ctrl+Q");
    appendCommand(*element, Id::kIdFlipHorizontal, "16x16_mirror_y.png", "Ctrl+W");
    element->AppendSeparator();
    appendCommand(*element, Id::kIdLoadBackground, "16x16_background.png");
    appendCommand(*element, Id::kIdClearBackground, nullptr);

    menuBar->Append(edit, LocalText("slx.CEditorPanel.EditMenu", "&Edit"));
    menuBar->Append(m_viewMenu, LocalText("slx.CEditorPanel.ViewMenu", "&View"));
    menuBar->Append(insert, LocalText("slx.CEditorPanel.InsertMenu", "&Insert"));
    menuBar->Append(element, LocalText("slx.CEditorPanel.ElementMenu", "Element"));
}

void CEditorPanel::CreateToolBarItems(wxToolBar* toolBar)
{
    const struct
    {
        int id;
        const char* bitmap;
    } tools[] = {
        {PanelId::kIdUndo, "16x16_Undo.png"},
        {PanelId::kIdRedo, "16x16_Redo.png"},
        {0, nullptr},
        {Id::kIdCut, "16x16_Cut.png"},
        {Id::kIdCopy, "16x16_Copy.png"},
        {Id::kIdPaste, "16x16_Paste from Clipboard.png"},
        {Id::kIdDuplicate, "16x16_duplicate.png"},
        {0, nullptr},
        {Id::kIdDelete, "16x16_Remove (Delete).png"},
        {0, nullptr},
        {PanelId::kIdZoomAll, "16x16_Zoom_All.png"},
        {PanelId::kIdZoomIn, "16x16_Zoom_Plus.png"},
        {PanelId::kIdZoomOut, "16x16_Zoom_Minus.png"},
        {PanelId::kIdZoomSelection, "16x16_Zoom_Selection.png"},
        {0, nullptr},
        {Id::kIdToFront, "16_16_frontbutton.png"},
        {Id::kIdToBack, "16x16_backbutton.png"},
        {0, nullptr},
        {Id::kIdRotateLeft, "16x16_RotateLeft.png"},
        {Id::kIdRotateRight, "16x16_RotateRight.png"},
        {Id::kIdFlipVertical, "16x16_mirror_x.png"},
        {Id::kIdFlipHorizontal, "16x16_mirror_y.png"},
    };
    for (const auto& tool : tools) {
        if (!tool.bitmap)
            toolBar->AddSeparator();
        else
            AddTool(*toolBar, tool.id, GetCommandText(tool.id),
                    CSkinManager::GetInstance()->GetPicture(tool.bitmap));
    }
}

void CEditorPanel::AddAccelerators(std::vector<wxAcceleratorEntry>& entries)
{
    const struct
    {
        int flags;
        int key;
        int id;
    } keys[] = {
        {wxACCEL_NORMAL, WXK_F5, PanelId::kIdZoomSelection},
        {wxACCEL_NORMAL, WXK_F8, PanelId::kIdZoomAll},
        {wxACCEL_NORMAL, WXK_DELETE, Id::kIdDelete},
        {wxACCEL_CTRL, 'Z', PanelId::kIdUndo},
        {wxACCEL_CTRL, 'Y', PanelId::kIdRedo},
        {wxACCEL_CTRL, 'X', Id::kIdCut},
        {wxACCEL_CTRL, 'C', Id::kIdCopy},
        {wxACCEL_CTRL, 'V', Id::kIdPaste},
        {wxACCEL_CTRL, 'D', Id::kIdDuplicate},
        {wxACCEL_CTRL, 'A', PanelId::kIdSelectAll},
        {wxACCEL_CTRL, 'U', PanelId::kIdZoomIn},
        {wxACCEL_CTRL, 'J', PanelId::kIdZoomOut},
        {wxACCEL_CTRL, 'E', Id::kIdEdit},
        {wxACCEL_CTRL, 'F', Id::kIdToFront},
        {wxACCEL_CTRL, 'B', Id::kIdToBack},
        {wxACCEL_CTRL, 'L', Id::kIdRotateLeft},
        {wxACCEL_CTRL, 'R', Id::kIdRotateRight},
        {wxACCEL_CTRL, 'Q', Id::kIdFlipVertical},
        {wxACCEL_CTRL, 'W', Id::kIdFlipHorizontal},
        {wxACCEL_CTRL, 'T', Id::kIdAddText},
        {wxACCEL_CTRL, 'I', Id::kIdAddImage},
    };
    for (const auto& key : keys)
        entries.emplace_back(key.flags, key.key, key.id);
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
    if (frame && frame->GetMenuBar())
        frame->DoMenuUpdates();
}

void CEditorPanel::SetupThemeArea() {}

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
    UpdateElementList(true);
}

void CEditorPanel::OnElementListChanged(CNotifyEvent&)
{
    UpdateElementList(false);
    UpdateControls();
}

void CEditorPanel::OnModified(CNotifyEvent&)
{
    CNotifyEvent modified(0, 0, 0);
    m_hub->Fire(modified);
    ReportDesignState();
}

void CEditorPanel::ReportDesignState()
{
    if (!m_project && GetOwner()) {
        m_project = GetOwner()->GetProject();
        m_project->GetModifiedHub()->AddHandler(&CEditorPanel::OnProjectModified, this);
    }
    // Before an applied change runs the history still stands where it was: the document
    // changed notification that follows reports the change.
    if (m_project && m_editor)
        m_project->SetDesignModified(this, !m_editor->IsAtSavedPoint());
}

void CEditorPanel::OnProjectModified(CNotifyEvent&)
{
    // Saved, loaded or dropped: the design's present state is the saved one now.
    if (m_editor && !m_project->IsModified())
        m_editor->MarkSaved();
}

void CEditorPanel::OnElementAdded(CNotifyEvent&) {}

wxMenu* CEditorPanel::MakeNewTextMenu()
{
    auto* menu = new wxMenu;
    appendCommand(*menu, Id::kIdAddText, "16x16_TextButton.png", "Ctrl+T");
    appendCommand(*menu, Id::kIdAddCircularText, "16x16_TextButton.png");
    menu->AppendSeparator();
    appendAutomaticTexts(*menu);
    return menu;
}

wxMenu* CEditorPanel::MakeNewTableMenu()
{
    auto* menu = new wxMenu;
    appendCommand(*menu, Id::kIdAddTable, "16x16_Table.png");
    menu->AppendSeparator();
    appendCommand(*menu, Id::kIdAddTableOfContents, "16x16_Table.png");
    return menu;
}

void CEditorPanel::RunCommand(int id)
{
    CEditor& editor = *m_editor;
    if (id >= Id::kIdAutoTextFirst && id <= Id::kIdAutoTextLast) {
        // Only the first ids of the range stand for a content id.
        const size_t index = static_cast<size_t>(id - Id::kIdAutoTextFirst);
        if (index < CEditor::kAutomaticTexts.size())
            editor.AddText(CEditor::kAutomaticTexts[index], kNoPosition, kNoPosition);
        return;
    }
    if (id >= PanelId::kIdZoomFactorFirst && id <= PanelId::kIdZoomFactorLast) {
        SetZoomFactor(id - PanelId::kIdZoomOut);
        return;
    }
    switch (id) {
    case Id::kIdEdit:
        editor.EditSelectedElement();
        break;
    case Id::kIdDelete:
        editor.DeleteSelection();
        break;
    case Id::kIdCopy:
        editor.Copy();
        break;
    case Id::kIdPaste:
        editor.Paste();
        break;
    case Id::kIdCut:
        editor.Cut();
        break;
    case Id::kIdDuplicate:
        editor.Duplicate();
        break;
    case Id::kIdToFront:
        editor.ChangeZOrder(true);
        break;
    case Id::kIdToBack:
        editor.ChangeZOrder(false);
        break;
    case Id::kIdAddText:
        editor.AddText(wxString(), kNoPosition, kNoPosition);
        break;
    case Id::kIdAddImage:
        editor.AddImage(kNoPosition, kNoPosition);
        break;
    case Id::kIdRotateLeft:
        editor.RotateSelection(-90.0);
        break;
    case Id::kIdRotateRight:
        editor.RotateSelection(90.0);
        break;
    case PanelId::kIdZoomIn:
        editor.ZoomIn();
        break;
    case PanelId::kIdZoomOut:
        editor.ZoomOut();
        break;
    case PanelId::kIdZoomAll:
        ZoomAll();
        break;
    case Id::kIdFlipVertical:
        editor.MirrorSelection(0);
        break;
    case Id::kIdFlipHorizontal:
        editor.MirrorSelection(1);
        break;
    case PanelId::kIdSelectAll:
        editor.SelectAll();
        break;
    case Id::kIdAddTableOfContents:
        editor.AddTable("$items", true, kNoPosition, kNoPosition);
        break;
    case PanelId::kIdZoomSelection:
        ZoomToSelection();
        break;
    case PanelId::kIdUndo:
        editor.Undo();
        break;
    case PanelId::kIdRedo:
        editor.Redo();
        break;
    case Id::kIdClear:
        editor.ClearSelectedElements();
        break;
    case Id::kIdLoadBackground:
        editor.ChangeBackground();
        break;
    case Id::kIdClearBackground:
        editor.ClearBackground();
        break;
    case Id::kIdAddCircularText:
        editor.AddCircularText(wxString(), kNoPosition, kNoPosition);
        break;
    case Id::kIdAddTable:
        editor.AddTable(wxString(), true, kNoPosition, kNoPosition);
        break;
    default:
        break;
    }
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

void CEditorPanel::PopupBeside(wxWindow& button, wxMenu* menu)
{
    const std::unique_ptr<wxMenu> owned(menu);
    const wxRect rect = button.GetRect();
    button.GetParent()->PopupMenu(menu, rect.GetRight() + 1, rect.GetTop());
}

void CEditorPanel::OnListSelection(wxListEvent& event)
{
    event.Skip();
    if (!m_listUpdating)
        RunReported("CEditorPanel list selection", [&] { SyncSelectionFromList(); });
}

void CEditorPanel::OnListRightClick(wxListEvent& event)
{
    RunReported("CEditorPanel list menu", [&] {
        SyncSelectionFromList();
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
    event.Enable(m_editor && m_editor->GetSelectionCount() > 0);
}

void CEditorPanel::OnUpdateEdit(wxUpdateUIEvent& event)
{
    event.Enable(m_editor && m_editor->GetSelectionCount() == 1);
}

void CEditorPanel::OnUpdateFrontBack(wxUpdateUIEvent& event)
{
    const tovu::P<CGraphicContainer> document = m_editor ? m_editor->GetDocument() : nullptr;
    const int selected = m_editor ? m_editor->GetSelectionCount() : 0;
    event.Enable(document && selected > 0 && selected < document->GetCount());
}

void CEditorPanel::OnUpdateSelectAll(wxUpdateUIEvent& event)
{
    const tovu::P<CGraphicContainer> document = m_editor ? m_editor->GetDocument() : nullptr;
    event.Enable(document && document->GetCount() > 0);
}

void CEditorPanel::OnUpdatePaste(wxUpdateUIEvent& event)
{
    event.Enable(m_editor && m_editor->CanPaste());
}

void CEditorPanel::OnUpdateUndoRedo(wxUpdateUIEvent& event)
{
    if (!m_editor)
        return;
    const bool undo = event.GetId() == PanelId::kIdUndo;
    const tovu::P<COperation> operation =
        undo ? m_editor->GetUndoOperation() : m_editor->GetRedoOperation();
    event.Enable(operation != nullptr);
    wxString text;
    if (operation)
        text = undo ? FormatPlaceholder(LocalText("slx.CEditorPanel.UndoName", "Undo: %UNDONAME%"),
                                        "UNDONAME", operation->GetName())
                    : FormatPlaceholder(LocalText("slx.CEditorPanel.RedoName", "Redo: %REDONAME%"),
                                        "REDONAME", operation->GetName());
    else
        text = undo ? LocalText("slx.CEditorPanel.UndoMenu", "Undo")
                    : LocalText("slx.CEditorPanel.RedoMenu", "Redo");
    event.SetText(text + (undo ? "\tCtrl+Z" : "\tCtrl+Y"));
}

void CEditorPanel::OnUpdateClearBackground(wxUpdateUIEvent& event)
{
    const tovu::P<CGraphicContainer> document = m_editor ? m_editor->GetDocument() : nullptr;
    event.Enable(document && document->HasBackground());
}

} // namespace slx
