// The body of every design page: a cover editor for one item with the list of its elements,
// the insert buttons, and the Edit, View, Insert and Element menus of the main window.
#pragma once

#include "app/wizard/flow/CWizardPage.h"

#include "app/core/CEventHubBase.h"
#include "app/core/CNotifyEvent.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicDocumentMask.h"
#include "app/document/CItemBase.h"
#include "app/document/CProject.h"
#include "app/editor/IEditorCommandPage.h"

#include "framework/core/P.h"

#include <wx/listctrl.h>

#include <vector>

class wxCustomButton;
class wxImageList;
class wxMenu;
class wxSimplebook;
class wxToggleButton;
class wxUpdateUIEvent;

namespace slx {

class CEditor;
class CThemeList;

/// Loaded from the resource panel "EditorPanel". Build it in three steps: the constructor,
/// CreateControls, SetItem; or make it for later with the subclasses' constructor that takes
/// the item, and it builds itself the first time it is shown. Menu and tool commands reach it
/// through the frame's forwarding; every command runs one operation of the editor.
class CEditorPanel : public CWizardPage, public IEditorCommandPage
{
public:
    /// Throws wxutil::CWXError when the resource or one of its named children is missing.
    CEditorPanel(int targetIndex, wxWindow* parent);
    ~CEditorPanel() override;

    /// Creates the editor, the buttons, the layers and the element list's column and images,
    /// and subscribes to the editor. Once, right after construction.
    void CreateControls();
    /// Shows the item's design with its format's preview, outline, regions and mask. A page
    /// made for later only keeps the item until it is built.
    void SetItem(const tovu::P<CItemBase>& item);
    /// False while a page made for later is still an empty panel: no controls, no editor.
    bool IsBuilt() const { return !m_buildPending; }
    /// Builds a page made for later as the three steps would have: the resource's controls,
    /// CreateControls, SetItem with its item. Nothing once built. Throws wxutil::CWXError as
    /// the constructor.
    void Build();

    /// Fired with id 0 whenever the user modified the design.
    tovu::P<CCustomEventHub> GetNotificationHub() const { return m_hub; }
    /// Rewrites the rows from the editor's document, or with `selectOnly` only their selected
    /// state. Nothing while the editor has no document.
    void UpdateElementList(bool selectOnly);
    /// The editor's selection becomes the elements of the selected rows; fires nothing.
    void SyncSelectionFromList();
    /// The translated text of a command id, with a tab and `accelerator` when that is not
    /// empty; empty for an id without text.
    static wxString GetCommandText(int id, const wxString& accelerator = wxString());
    void ZoomAll() override;
    /// Factors outside 1 .. 5 (5 excluded) are ignored.
    void SetZoomFactor(double factor) override;
    /// Nothing without a selection.
    void ZoomToSelection() override;

    bool CanLeavePage(CProject* project, int from, int to) override;
    /// Once the page shows, tells of the design's texts and pictures that could not be read
    /// (ReportUnreadableContent).
    bool CanEnterPage(CProject* project, int from, int to) override;
    /// Builds a page made for later; a failure is reported and leaves the page empty.
    void OnFirstShow() override;
    /// Not while the page waits to be built: an empty panel would take the focus itself.
    bool AcceptsFocus() const override;
    /// Tells the user, in one box, of every element of the design whose stored text could
    /// not be read in full (it shows what could be read and is saved back unchanged until
    /// edited) or whose picture could not be read (it shows nothing and is saved back
    /// unchanged until replaced), and that was not told of before. False when there was
    /// nothing to tell.
    bool ReportUnreadableContent();
    void CreateMenus(wxMenuBar* menuBar) override;
    void CreateToolBarItems(wxToolBar* toolBar) override;
    void AddAccelerators(std::vector<wxAcceleratorEntry>& entries) override;
    wxWindow* GetHintLabel() override;
    wxString GetHelpTopic() override;
    /// Brings the texts of the frame's menus up to date (Undo and Redo name the operation).
    void UpdateControls() override;

    CEditor* GetEditor() const { return m_editor; }
    wxListCtrl* GetElementList() const { return m_elementList; }
    /// The side panel's pages, themes and objects, which its two buttons switch.
    wxSimplebook* GetNotebook() const { return m_notebook; }
    CThemeList* GetThemeList() const { return m_themeList; }
    tovu::P<CItemBase> GetItem() const { return m_item; }
    int GetTargetIndex() const { return m_targetIndex; }
    /// Null until CreateMenus; owned by the menu bar.
    wxMenu* GetViewMenu() const { return m_viewMenu; }
    wxCustomButton* GetNewTextButton() const { return m_newTextButton; }
    wxCustomButton* GetNewTableButton() const { return m_newTableButton; }

    // Called by the editor's hubs; overrides change how the page reacts.
    virtual void SetupThemeArea();
    /// Stores the new editor and returns it.
    virtual CEditor* CreateEditor(wxWindow* parent);
    virtual void OnElementChanged(CNotifyEvent& event);
    virtual void OnDocumentChanged(CNotifyEvent& event);
    virtual void OnSelectionChanged(CNotifyEvent& event);
    virtual void OnElementListChanged(CNotifyEvent& event);
    virtual void OnModified(CNotifyEvent& event);
    virtual void OnElementAdded(CNotifyEvent& event);

protected:
    /// A page made for later: an empty panel that keeps `item` and builds itself when it is
    /// first shown (Build), so that a page the user never opens costs next to nothing.
    CEditorPanel(int targetIndex, wxWindow* parent, const tovu::P<CItemBase>& item);
    /// After SetItem showed the item.
    virtual void OnItemShown() {}
    /// The pop-up menus of the New Text and New Table buttons.
    static wxMenu* MakeNewTextMenu();
    static wxMenu* MakeNewTableMenu();
    /// Runs the command table's row of a menu, tool, key or button id without a position;
    /// unknown ids do nothing.
    void RunCommand(int id);

    wxCustomButton* m_newTextButton = nullptr;
    wxCustomButton* m_newTableButton = nullptr;
    /// Owned by the window tree.
    CEditor* m_editor = nullptr;
    /// Set by the design page only.
    CThemeList* m_themeList = nullptr;
    wxListCtrl* m_elementList = nullptr;
    int m_targetIndex = 0;
    tovu::P<CItemBase> m_item;
    /// Owned by the panel: the list does not own it.
    wxImageList* m_elementImages = nullptr;
    tovu::P<CGraphicDocument> m_previewLayer;
    tovu::P<CGraphicDocumentMask> m_previewMask;
    tovu::P<CGraphicDocument> m_outlineLayer;
    tovu::P<CCustomEventHub> m_hub;
    wxSimplebook* m_notebook = nullptr;
    wxToggleButton* m_themesButton = nullptr;
    wxToggleButton* m_objectsButton = nullptr;
    /// True while the panel itself changes the rows.
    bool m_listUpdating = false;
    wxMenu* m_viewMenu = nullptr;
    /// The owner's project, once the design reported to it.
    tovu::P<CProject> m_project;
    /// True while a page made for later waits for Build.
    bool m_buildPending = false;
    /// The elements of the item whose unreadable texts the user was told of.
    std::vector<tovu::P<CGraphicElement>> m_toldUnreadable;

private:
    /// The commands of the menus, tools and keys, which reach the page itself.
    void BindCommands();
    /// Looks up the resource's controls and binds their events. Throws wxutil::CWXError
    /// when one is missing.
    void FindControls();
    /// Presses the button of the side page shown, and only that one.
    void UpdateSideButtons();
    void OnCommand(wxCommandEvent& event);
    void OnNewTextButton(wxCommandEvent& event);
    void OnNewTableButton(wxCommandEvent& event);
    /// Pops `menu` up beside the button and deletes it afterwards.
    void PopupBeside(wxWindow& button, wxMenu* menu);
    void OnListSelection(wxListEvent& event);
    void OnListRightClick(wxListEvent& event);
    void OnListActivated(wxListEvent& event);
    /// Tells the project whether the design stands away from its saved state.
    void ReportDesignState();
    void OnProjectModified(CNotifyEvent& event);
    /// The resource's front menu entry: enabled with a selection.
    void OnUpdateSelection(wxUpdateUIEvent& event);
    /// Enables a command, and sets its text where it follows the editor, by its row.
    void OnUpdateCommand(wxUpdateUIEvent& event);

    wxDECLARE_EVENT_TABLE();
};

} // namespace slx
