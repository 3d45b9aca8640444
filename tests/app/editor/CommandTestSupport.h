// Helpers of the editor command tests: a user who answers as told, a design under edit
// without a window, and small elements with their geometry checks.
#pragma once

#include "app/editor/commands/CEditorCommands.h"
#include "app/editor/commands/CEditorModel.h"
#include "app/editor/commands/IEditorUser.h"

#include "app/core/CNotifyEvent.h"
#include "app/core/CStatusFrame.h"
#include "app/core/ToolkitText.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CGraphicHotspot.h"
#include "app/document/CGraphicImage.h"
#include "app/document/CGraphicRectangle.h"
#include "app/document/CGraphicText.h"
#include "app/document/GraphicElements.h"
#include "app/editor/dialogs/CDecodeStatus.h"
#include "app/editor/operations/COperation.h"
#include "tests/app/document/DocumentTestSupport.h"

#include "framework/core/P.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/mstream.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/timer.h>
#include <wx/xrc/xmlres.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace slx::testing_support {

/// Stands in for an element editor: names the element it fills.
class FillOperation : public COperation
{
public:
    static tovu::P<COperation> Create() { return tovu::adopt(new FillOperation()); }
    bool Do() override
    {
        for (const tovu::P<CGraphicElement>& element : m_elements)
            element->SetName("edited");
        return true;
    }
    void Undo() override {}

private:
    FillOperation() : COperation(nullptr, "Edit") {}
};

/// Answers the commands as the test sets and notes what they told.
class FakeUser : public IEditorUser
{
public:
    bool IsThemeEditor() const override { return themeEditor; }
    tovu::P<COperation> MakeEditOperation(const tovu::P<CGraphicElement>&) override
    {
        ++editorRuns;
        return cancelEditor ? nullptr : FillOperation::Create();
    }
    wxString AskForPictureFile(const wxString& title, const char*, int) override
    {
        ++pictureQuestions;
        pictureTitle = title;
        return pictureFile;
    }
    bool AskForContentId(wxString& contentId) override
    {
        shownContentId = contentId;
        if (!confirmContentId)
            return false;
        contentId = typedContentId;
        return true;
    }
    void RunWithStatus(const wxString& text, const std::function<void()>& work) override
    {
        statusTexts.push_back(text.utf8_string());
        work();
    }
    /// The editor's own watch: a decode that runs long shows its window.
    bool RunDecode(const std::function<void()>& work, const wxString& text) override
    {
        ++decodeRuns;
        decodeTexts.push_back(text.utf8_string());
        return CDecodeStatus::Run(nullptr, work, text);
    }
    void ShowInformation(const wxString& text) override { told.push_back(text.utf8_string()); }
    void ReportError(const wxString& text) override { errors.push_back(text.utf8_string()); }
    void ReportException(const tovu::CException& error, const wxString& text) override
    {
        errors.push_back(text.empty() ? wxutil::ToWx(error.getDescription()).utf8_string()
                                      : text.utf8_string());
    }

    bool themeEditor = false;
    bool cancelEditor = false;
    int editorRuns = 0;
    wxString pictureFile;
    int pictureQuestions = 0;
    wxString pictureTitle;
    bool confirmContentId = true;
    wxString typedContentId;
    wxString shownContentId;
    int decodeRuns = 0;
    /// What the decode status said, a text each decode.
    std::vector<std::string> decodeTexts;
    std::vector<std::string> statusTexts;
    std::vector<std::string> told;
    std::vector<std::string> errors;
};

/// Records every notification of a model's seven hubs as one line of names; Note adds what
/// else a test wants in the same line.
class HubRecorder : public wxEvtHandler
{
public:
    explicit HubRecorder(CEditorModel& model)
    {
        model.GetElementChangedHub()->AddHandler(&HubRecorder::OnElementChanged, this);
        model.GetDocumentChangedHub()->AddHandler(&HubRecorder::OnDocumentChanged, this);
        model.GetSelectionChangedHub()->AddHandler(&HubRecorder::OnSelectionChanged, this);
        model.GetElementListChangedHub()->AddHandler(&HubRecorder::OnElementListChanged, this);
        model.GetModifiedHub()->AddHandler(&HubRecorder::OnModified, this);
        model.GetElementAddedHub()->AddHandler(&HubRecorder::OnElementAdded, this);
        model.GetControlCommandHub()->AddHandler(&HubRecorder::OnControlCommand, this);
    }

    void Note(const char* name) { m_line += (m_line.empty() ? "" : " ") + std::string(name); }
    /// The names recorded since the last call.
    std::string Take()
    {
        std::string taken;
        taken.swap(m_line);
        return taken;
    }

    int lastId = 0;
    void* lastObject = nullptr;
    /// Runs inside the modified notification.
    std::function<void()> onModified;

private:
    void Record(const char* name, CNotifyEvent& event)
    {
        Note(name);
        lastId = event.GetId();
        lastObject = event.GetElement();
    }
    void OnElementChanged(CNotifyEvent& event) { Record("element", event); }
    void OnDocumentChanged(CNotifyEvent& event) { Record("document", event); }
    void OnSelectionChanged(CNotifyEvent& event) { Record("selection", event); }
    void OnElementListChanged(CNotifyEvent& event) { Record("list", event); }
    void OnModified(CNotifyEvent& event)
    {
        Record("modified", event);
        if (onModified)
            onModified();
    }
    void OnElementAdded(CNotifyEvent& event) { Record("added", event); }
    void OnControlCommand(CNotifyEvent& event) { Record("command", event); }

    std::string m_line;
};

/// The entries of a menu on one line: labels, "-" for separators, "[...]" for submenus,
/// "(off)" after disabled entries.
inline std::string MenuEntries(const wxMenu& menu)
{
    std::string line;
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (!line.empty())
            line += " | ";
        if (item->IsSeparator()) {
            line += "-";
            continue;
        }
        line += item->GetItemLabelText().utf8_string();
        if (item->GetSubMenu())
            line += " [" + MenuEntries(*item->GetSubMenu()) + "]";
        if (!item->IsEnabled())
            line += " (off)";
    }
    return line;
}

/// Clearing and pasting copy elements through their factories; pictures are PNG files.
inline void RegisterElementsAndPictures()
{
    RegisterGraphicElements();
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();
}

/// A design under edit without any window, with its modified notifications counted.
class DesignFixture : public wxEvtHandler
{
public:
    DesignFixture()
    {
        RegisterElementsAndPictures();
        document = CGraphicDocument::Create();
        model->SetDocument(document.get());
        model->GetModifiedHub()->AddHandler(&DesignFixture::OnModified, this);
    }

    tovu::P<CGraphicElement> Add(const tovu::P<CGraphicElement>& element)
    {
        document->AddElement(element);
        return element;
    }
    void SelectOnly(const std::vector<tovu::P<CGraphicElement>>& elements)
    {
        model->ClearSelection(false);
        for (const tovu::P<CGraphicElement>& element : elements)
            model->Select(element, false);
    }
    wxString UndoName() const
    {
        const tovu::P<COperation> operation = model->GetUndoOperation();
        return operation ? operation->GetName() : wxString("<none>");
    }
    /// CaseRegionControls as the model's regions.
    tovu::P<CGraphicControls> CaseRegions();

    tovu::P<CEditorModel> model = CEditorModel::Create();
    FakeUser user;
    CEditorCommands commands{*model, user};
    tovu::P<CGraphicDocument> document;
    int modifiedCount = 0;

private:
    void OnModified(CNotifyEvent&) { ++modifiedCount; }
};

inline tovu::P<CGraphicRectangle> Box(double x, double y, double width, double height)
{
    return CGraphicRectangle::Create(wxPen(*wxBLACK), wxBrush(*wxBLUE), x, y, width, height);
}

inline tovu::P<CGraphicImage> Picture(double x, double y, double width, double height,
                                      int pixelsWide, int pixelsHigh)
{
    return CGraphicImage::Create(ttm::CRect(x, y, width, height),
                                 wxBitmap(wxImage(pixelsWide, pixelsHigh)));
}

inline tovu::P<CGraphicHotspot> Region(const char* tag, const char* label, double x, double y,
                                       double width, double height)
{
    tovu::P<CGraphicHotspot> region = CGraphicHotspot::Create(x, y, width, height);
    region->SetName(tag);
    region->SetTag(tag, true);
    region->SetLabel(label);
    return region;
}

inline tovu::P<CGraphicText> TextElement(const char* text, double x, double y)
{
    const tovu::P<CGraphicText> element = CGraphicText::Create();
    wxRichTextBuffer buffer;
    buffer.AddParagraph(text);
    element->SetRichTextBuffer(buffer);
    element->SetSize(40, 10);
    element->SetTopLeft(x, y);
    return element;
}

/// While it lives, every decode counts as long: the status window of a decode appears at
/// once and, when `cancel` is set, its Cancel is pressed as soon as it is there (and `when`
/// holds), at the next event the window's work lets be handled; a timer makes one every few
/// milliseconds.
class DecodeCancel : public wxEventFilter
{
public:
    DecodeCancel()
        : m_showAfter(CDecodeStatus::showAfter),
          m_drawnShowAfter(CDecodeStatus::drawnShowAfter),
          m_interval(CDecodeWatch::interval),
          m_tick(&m_ticked)
    {
        CDecodeStatus::showAfter = std::chrono::milliseconds(0);
        CDecodeStatus::drawnShowAfter = std::chrono::milliseconds(0);
        CDecodeWatch::interval = std::chrono::milliseconds(0);
        wxXmlResource::Get()->InitAllHandlers();
        EXPECT_TRUE(wxXmlResource::Get()->Load(kResourceFile));
        wxEvtHandler::AddFilter(this);
        m_tick.Start(5);
    }
    ~DecodeCancel() override
    {
        m_tick.Stop();
        wxEvtHandler::RemoveFilter(this);
        wxXmlResource::Get()->Unload(kResourceFile);
        CDecodeStatus::showAfter = m_showAfter;
        CDecodeStatus::drawnShowAfter = m_drawnShowAfter;
        CDecodeWatch::interval = m_interval;
    }
    DecodeCancel(const DecodeCancel&) = delete;
    DecodeCancel& operator=(const DecodeCancel&) = delete;

    int FilterEvent(wxEvent&) override
    {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* frame = dynamic_cast<CStatusFrame*>(window);
            auto* button = frame ? frame->FindWindow(wxID_CANCEL) : nullptr;
            if (!button || !frame->IsShown())
                continue;
            // Each decode's window is made anew (the last one hidden, its deletion due).
            if (frame != m_last)
                ++windows;
            m_last = frame;
            shown = true;
            text = frame->label->GetLabel();
            if (cancel && (!when || when())) {
                cancel = false;
                if (beforeCancel)
                    beforeCancel();
                ++pressed;
                wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
                click.SetEventObject(button);
                button->ProcessWindowEvent(click);
            }
        }
        return Event_Skip;
    }

    bool cancel = true;
    /// Cancel is pressed once this answers true; unset, at once.
    std::function<bool()> when;
    /// The windows seen one after another.
    int windows = 0;
    /// Called once the window is up, before its Cancel is pressed.
    std::function<void()> beforeCancel;
    bool shown = false;
    /// What the window said.
    wxString text;
    int pressed = 0;

private:
    /// The status window's resource.
    const wxString kResourceFile = wxString(SKIN_DIR) + "/slx.xrc";
    std::chrono::milliseconds m_showAfter;
    std::chrono::milliseconds m_drawnShowAfter;
    std::chrono::milliseconds m_interval;
    const wxWindow* m_last = nullptr;
    wxEvtHandler m_ticked;
    wxTimer m_tick;
};

/// A PNG that takes its decoder a while: many rows.
inline std::string SlowPng()
{
    return EncodePicture(wxImage(3000, 2000), wxBITMAP_TYPE_PNG);
}

/// Files of a picture that takes its decoder a while in each form a file may hold but PNG and
/// JPEG, named by their forms: read in many pieces.
inline std::vector<std::pair<std::string, std::string>> SlowPictureFiles()
{
    wxInitAllImageHandlers();
    wxImage noisy(1500, 1000);
    for (int i = 0; i < 1500 * 1000 * 3; ++i)
        noisy.GetData()[i] = static_cast<unsigned char>(i * 2654435761u >> 24);
    return {{"slow.bmp", RunLengthBmp(1500, 1000)},
            {"slow.gif", UncompressedGif(1500, 1000)},
            {"slow.tif", EncodePicture(noisy, wxBITMAP_TYPE_TIFF)}};
}

/// Regions Back, Spine and Front of a case, side by side over (0, 0, 273, 183).
inline tovu::P<CGraphicControls> CaseRegionControls()
{
    tovu::P<CGraphicControls> regions = CGraphicControls::Create();
    regions->AddElement(Region("back", "Back", 0, 0, 130, 183));
    regions->AddElement(Region("spine", "Spine", 130, 0, 13, 183));
    regions->AddElement(Region("front", "Front", 143, 0, 130, 183));
    return regions;
}

inline tovu::P<CGraphicControls> DesignFixture::CaseRegions()
{
    const tovu::P<CGraphicControls> regions = CaseRegionControls();
    model->SetRegionControls(regions);
    return regions;
}

inline void ExpectCentre(const CGraphicBase& element, double x, double y)
{
    EXPECT_NEAR(x, element.GetCenter().x, 1e-9);
    EXPECT_NEAR(y, element.GetCenter().y, 1e-9);
}

inline void ExpectSize(const CGraphicBase& element, double width, double height)
{
    EXPECT_NEAR(width, element.GetSize().x, 1e-9);
    EXPECT_NEAR(height, element.GetSize().y, 1e-9);
}

} // namespace slx::testing_support
