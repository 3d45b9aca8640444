// Editing an element through its editor from the editor window: the text editor on a double
// click or the Edit command, a picture file for an image, the table editor's change, the
// surroundings shown behind a table, and new elements filled before they are inserted.
#include "app/core/CNotifyEvent.h"
#include "app/document/CGraphicDocument.h"
#include "app/document/CPictureTally.h"
#include "app/document/CReadBudget.h"
#include "app/document/CGraphicImage.h"
#include "app/document/CGraphicRectangle.h"
#include "app/document/CGraphicTable.h"
#include "app/document/CGraphicTableContent.h"
#include "app/document/CGraphicText.h"
#include "app/document/CGraphicTextCircle.h"
#include "app/document/GraphicElements.h"
#include "app/document/GraphicType.h"
#include "app/document/pictures/KeptPicture.h"
#include "app/editor/CEditor.h"
#include "app/editor/dialogs/CEditTableDialog.h"
#include "app/editor/dialogs/CEditTextDialog.h"
#include "app/editor/operations/COperation.h"
#include "tests/app/document/DocumentTestSupport.h"
#include "tests/app/editor/CommandTestSupport.h"
#include "tests/app/editor/DialogTestSupport.h"
#include "tests/app/support/WxTestSupport.h"
#include "tests/app/wizard/ProgramLanguage.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/timer.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace slx {
namespace {

using dialogtest::MakeBuffer;

/// An editor whose table editor answers as a test says.
class TableEditor : public CEditor
{
public:
    // The parent owns the editor, as wxWidgets does with child windows, so tests keep a plain
    // pointer and destroy the frame.
    explicit TableEditor(wxWindow* parent) : CEditor(parent) {}

    /// Changes the copy and answers; unset, the table editor of the editor runs.
    std::function<bool(CGraphicTable& copy)> answerTable;
    // The table passed in beside the copy at the last run answered by answerTable. It stays unset
    // while the real table editor runs, so a test checks it to see that the editor named the
    // selected table itself and not its copy.
    tovu::P<CGraphicTable> editedTable;

    // Sends the menu command straight to the editor and returns when its handler has. A modal
    // editor opened by the command has therefore run and ended by then, so whatever is to answer
    // it must be set up before the call.
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(this);
        ProcessWindowEvent(event);
    }

    /// The runs of work under a status window that ended, steps of a work included.
    int decodeRunsEnded = 0;
    // Counts after the base class returns. When one run is nested in another, the inner one is
    // counted while the outer still goes on, and a test can tell from the count that a first step
    // is over although the whole work is not.
    bool RunDecode(const std::function<void()>& work, const wxString& text) override
    {
        const bool done = CEditor::RunDecode(work, text);
        ++decodeRunsEnded;
        return done;
    }

protected:
    bool RunTableEditor(const tovu::P<CGraphicTable>& table,
                        const tovu::P<CGraphicTable>& copy) override
    {
        // The copy is changed in place by the answer, and the returned bool stands for OK or
        // Cancel. What then happens to the table is left to the editor, which is the part under
        // test.
        if (!answerTable)
            return CEditor::RunTableEditor(table, copy);
        editedTable = table;
        // Were the copy the table itself, a cancelled edit would already have altered the
        // document.
        EXPECT_NE(table.get(), copy.get());
        return answerTable(*copy);
    }
};

/// The text editor window whose run is going on, or null.
CEditTextDialog* OpenTextEditor()
{
    // Looks through wxWidgets' list of top-level windows. A dialog that has ended its run can stay
    // in that list until its deletion is carried out, hence the tests for a modal run and against
    // pending deletion.
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<CEditTextDialog*>(window))
            if (dialog->IsModal() && !dialog->IsBeingDeleted())
                return dialog;
    return nullptr;
}

/// Answers the text editor that opens while it lives from inside its run: `script` gets it and
/// ends the run. A run that is not ended in time fails the test and is hidden.
class TextEditorAnswer
{
public:
    // The answer counts for as long as the object lives. Tests give it a block of its own where a
    // second editor follows, so that two scripts are not waiting for the same window.
    explicit TextEditorAnswer(std::function<void(CEditTextDialog&)> script)
        : answers(std::move(script))
    {
        // The timer fires from the dialog's own event loop, the one place that still runs while
        // the test is blocked in the modal call. Hiding a modal dialog ends its run, so the test
        // goes on to its checks instead of hanging.
        stuck.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
            if (CEditTextDialog* dialog = OpenTextEditor()) {
                ADD_FAILURE() << "the text editor's run did not end";
                dialog->Hide();
            }
        });
        // Multiplying before dividing gives one and a half times the patience; 3 / 2 taken first
        // would be 1 in whole numbers. The longer time lets waits bounded by kPatience give up
        // first, with their own message.
        stuck.StartOnce(3 * testsupport::kPatience / 2);
    }

    // Stays true once a text editor has been answered, so it can be asked after the run is over as
    // well as in a test that expects no editor at all.
    bool Opened() const { return answers.opened > 0; }

private:
    dialogtest::EditorAnswers answers;
    // Declared after `answers` and so destroyed before it: the timer is stopped before the object
    // that answers the editor goes.
    wxTimer stuck;
};

// The click is processed at the button itself and, being a command event, travels up to the dialog
// when the button does not handle it. `id` must belong to a window in the dialog, as the result of
// FindWindow is used directly.
void Press(wxWindow& dialog, int id)
{
    wxCommandEvent click(wxEVT_BUTTON, id);
    dialog.FindWindow(id)->ProcessWindowEvent(click);
}

/// Writes `text` over the editor's text and accepts.
std::function<void(CEditTextDialog&)> WriteAndAccept(const wxString& text)
{
    // The text is captured by value because the script runs later, when the argument of
    // WriteAndAccept may be gone. A failed ASSERT leaves just this script without ending the run;
    // the timer of TextEditorAnswer then closes the dialog.
    return [text](CEditTextDialog& dialog) {
        auto* control = dynamic_cast<wxRichTextCtrl*>(dialog.FindWindow(CEditTextDialog::ID_TEXT));
        ASSERT_NE(nullptr, control);
        control->SelectAll();
        control->DeleteSelection();
        control->WriteText(text);
        Press(dialog, CEditTextDialog::ID_OK);
    };
}

std::function<void(CEditTextDialog&)> Cancel()
{
    // Returns a script rather than pressing at once, since no dialog exists yet when a test sets
    // up its answer.
    return [](CEditTextDialog& dialog) { Press(dialog, CEditTextDialog::ID_CANCEL); };
}

/// Answers the file dialog with a path and records the messages of the boxes shown.
class PictureChoice : public wxModalDialogHook
{
public:
    // From here until the destructor, modal dialogs that consult wxWidgets' hooks are answered by
    // Enter and not shown. One object per attempt keeps the recorded titles and messages to that
    // attempt alone.
    explicit PictureChoice(const std::string& path) : path(wxString::FromUTF8(path)) { Register(); }
    ~PictureChoice() override { Unregister(); }

    // An empty path stands for a user who cancels the file dialog.
    wxString path;
    // One entry for each file dialog met, so its size also tells how often the user was asked.
    // Titles are recorded before the path is looked at and are there for a cancelled choice too.
    std::vector<wxString> fileTitles;
    std::vector<wxString> messages;

protected:
    // A result other than wxID_NONE makes ShowModal return that value without opening the dialog,
    // so none of the tests waits for a user here.
    int Enter(wxDialog* dialog) override
    {
        if (auto* files = dynamic_cast<wxFileDialog*>(dialog)) {
            fileTitles.push_back(files->GetMessage());
            if (path.empty())
                return wxID_CANCEL;
            // GTK's chooser takes the path over while its folder loads.
            files->SetPath(path);
            EXPECT_TRUE(testsupport::WaitFor("the file chooser to take the path",
                                             [&] { return files->GetPath() == path; }));
            return wxID_OK;
        }
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog))
            messages.push_back(box->GetMessage());
        // Message boxes are confirmed after their text is noted, and other dialogs that reach the
        // hook get the same OK. No text or table editor should therefore be expected to open while
        // a PictureChoice lives.
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

// Gives an empty string for an element that is not a text and for a text without a buffer, so a
// comparison with the expected words fails with a readable message instead of crashing.
wxString TextOf(const CGraphicElement& element)
{
    const auto* text = dynamic_cast<const CGraphicText*>(&element);
    return text && text->GetRichTextBuffer() ? text->GetRichTextBuffer()->GetText() : wxString();
}

// Places the text at x 20 to 120 and y 30 to 50. The tests double click at (40, 45), which lies
// inside this box but clear of its corners and of its centre (70, 40), where handles would take
// the click.
tovu::P<CGraphicText> Text(const tovu::P<CGraphicText>& text, const wxString& content)
{
    text->SetSize(100, 20);
    text->SetTopLeft(20, 30);
    text->SetRichTextBuffer(*MakeBuffer({content}));
    return text;
}

// Each test gets a shown frame with an editor and an empty document of 200 x 150. Deriving from
// wxEvtHandler lets the fixture's own method serve as the handler for the editor's change events.
class ElementEditorsTest : public testing::Test, public wxEvtHandler
{
protected:
    void SetUp() override
    {
        RegisterGraphicElements();
        // Image handlers are registered once for the whole process. The PNG handler stands for the
        // lot, so later tests in the same run skip the registration.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxInitAllImageHandlers();
        frame = new wxFrame(nullptr, wxID_ANY, "design", wxPoint(100, 100), wxSize(600, 500));
        editor = new TableEditor(frame);
        editor->SetSize(0, 0, 580, 460);
        editor->locked = false;
        document = CGraphicDocument::Create();
        document->SetContentBox(ttm::CRect(0, 0, 200, 150));
        editor->SetDocument(document.get());
        frame->Show();
        dialogtest::Settle(100);
        // Added last, after the document is set and the window has settled, so that changes
        // reported during the set-up do not count.
        editor->GetElementChangedHub()->AddHandler(&ElementEditorsTest::OnElementChanged, this);
    }
    void TearDown() override
    {
        // Destroy on a top-level window defers the deletion to the event loop, so the loop gets a
        // moment to carry it out. The editor goes with the frame as its child, while `document` is
        // still held by the fixture.
        frame->Destroy();
        dialogtest::Settle(50);
    }

    void OnElementChanged(CNotifyEvent&) { ++elementChanged; }

    // Hands back its argument, so a test can create, add and keep an element in one expression.
    tovu::P<CGraphicElement> Add(const tovu::P<CGraphicElement>& element)
    {
        document->AddElement(element);
        return element;
    }

    /// A press, a release and a double click at the document point, as the mouse sends them;
    /// away from the handles, which lie over the selection's anchors and centre.
    void DoubleClick(const ttm::CPoint& at)
    {
        editor->Refresh();
        editor->Update();
        // The point is given in document units and turned into window pixels by the current view;
        // the cast drops the fraction. Tests can thus name positions in the same numbers they used
        // to place the elements.
        const ttm::CPoint window = editor->GetViewMatrix().transformPoint(at);
        for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK}) {
            wxMouseEvent event(type);
            event.SetPosition(wxPoint(static_cast<int>(window.x), static_cast<int>(window.y)));
            event.SetEventObject(editor);
            editor->GetEventHandler()->ProcessEvent(event);
        }
    }

    wxString UndoName() const
    {
        const tovu::P<COperation> operation = editor->GetUndoOperation();
        return operation ? operation->GetName() : wxString("<none>");
    }

    // Both windows belong to wxWidgets and are not deleted by the fixture; after TearDown neither
    // pointer may be used.
    wxFrame* frame = nullptr;
    TableEditor* editor = nullptr;
    tovu::P<CGraphicDocument> document;
    int elementChanged = 0;
};

// Texts.

TEST_F(ElementEditorsTest, TextsAreEditedInTheTextEditorAsOneUndoableChange)
{
    struct Case
    {
        const char* name;
        bool circle;
        bool byCommand;
    };
    const Case cases[] = {
        {"double click on a text", false, false},
        {"Edit command on a text", false, true},
        {"double click on a circular text", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document->Clear();
        document->SetContentBox(ttm::CRect(0, 0, 200, 150));
        const tovu::P<CGraphicText> text = Text(
            c.circle ? tovu::P<CGraphicText>(CGraphicTextCircle::Create()) : CGraphicText::Create(),
            "old text");
        text->SetContentId("$title");
        Add(text);
        editor->SetDocument(document.get());
        // Reset after the text is added and the document set, so the count below covers the edit
        // alone.
        elementChanged = 0;

        wxString contentIdSeen;
        // Runs inside the dialog's modal loop. The content id is read first because accepting ends
        // the run, and the dialog may not be touched after that.
        TextEditorAnswer answer([&](CEditTextDialog& dialog) {
            contentIdSeen = dialog.contentId;
            WriteAndAccept("new text")(dialog);
        });
        if (c.byCommand) {
            // The command acts on the selection, so the text has to be selected first. The double
            // click goes without this: its own press picks the text under the pointer.
            editor->Select(text, true);
            editor->Command(CEditor::kIdEdit);
        } else {
            DoubleClick(ttm::CPoint(40, 45));
        }
        EXPECT_TRUE(answer.Opened());
        EXPECT_EQ("$title", contentIdSeen);
        EXPECT_EQ("new text", TextOf(*text));
        EXPECT_TRUE(text->IsModified());
        EXPECT_EQ("Change Text", UndoName());
        // One accepted edit gives one notification, however many steps it took to replace the
        // text.
        EXPECT_EQ(1, elementChanged);

        editor->Undo();
        EXPECT_EQ("old text", TextOf(*text));
        // Undo brings back the modified flag along with the words, and the empty undo history
        // after it shows that the edit was a single operation.
        EXPECT_FALSE(text->IsModified());
        EXPECT_EQ(nullptr, editor->GetUndoOperation());
    }
}

TEST_F(ElementEditorsTest, AnUnchangedTextConfirmedIsStillRecordedAndCancelRecordsNothing)
{
    const tovu::P<CGraphicText> text = Text(CGraphicText::Create(), "kept");
    Add(text);
    editor->Select(text, true);
    {
        // The block ends this answer before the next one is made; otherwise the cancelling script
        // would still be waiting when the second editor opens.
        TextEditorAnswer answer(Cancel());
        editor->EditSelectedElement();
        EXPECT_TRUE(answer.Opened());
    }
    EXPECT_EQ(nullptr, editor->GetUndoOperation());
    EXPECT_EQ(0, elementChanged);
    EXPECT_FALSE(text->IsModified());

    {
        TextEditorAnswer answer(
            [](CEditTextDialog& dialog) { Press(dialog, CEditTextDialog::ID_OK); });
        editor->EditSelectedElement();
    }
    EXPECT_EQ("Change Text", UndoName());
    EXPECT_EQ("kept", TextOf(*text));
    // The flag is set though the words are the same: pressing OK counts as the change, with no
    // comparison of the old and new text.
    EXPECT_TRUE(text->IsModified());
}

TEST_F(ElementEditorsTest, NothingOpensWithoutExactlyOneEditableSelectedElement)
{
    const tovu::P<CGraphicText> first = Text(CGraphicText::Create(), "one");
    const tovu::P<CGraphicText> second = Text(CGraphicText::Create(), "two");
    // Moves the second text to y 80 to 100, so a double click at (40, 45) can hit the first one
    // alone.
    second->SetTopLeft(20, 80);
    Add(first);
    Add(second);
    // An element editor opened by mistake is closed, failing the test.
    TextEditorAnswer guard([](CEditTextDialog& dialog) {
        ADD_FAILURE() << "a text editor opened";
        Press(dialog, CEditTextDialog::ID_CANCEL);
    });

    // Tried with nothing selected, then with both texts selected through the command. Neither is a
    // single element to edit, and the guard notes any editor that opens.
    editor->EditSelectedElement();
    editor->Select(first, false);
    editor->Select(second, true);
    editor->Command(CEditor::kIdEdit);
    // Not editable: the double click leaves it alone.
    editor->ClearSelection(true);
    // Clears just this one flag and keeps the others. The text can still be selected, which is why
    // the double click is expected to leave one selected element although it opens nothing.
    first->SetEditFlags(first->GetEditFlags() & ~CGraphicBase::kDoubleClickEdits);
    DoubleClick(ttm::CPoint(40, 45));
    EXPECT_EQ(1, editor->GetSelectionCount());
    // Shapes have no editor.
    const tovu::P<CGraphicElement> box =
        Add(CGraphicRectangle::Create(wxPen(*wxBLACK), wxBrush(*wxRED), 150, 100, 20, 20));
    editor->ClearSelection(false);
    editor->Select(box, true);
    editor->Command(CEditor::kIdEdit);

    // Gives an editor that opens late, from a queued event, the time to appear before the guard is
    // asked.
    dialogtest::Settle(200);
    EXPECT_FALSE(guard.Opened());
    EXPECT_EQ(nullptr, editor->GetUndoOperation());
    EXPECT_EQ(0, elementChanged);
}

TEST_F(ElementEditorsTest, TheTextEditorOpensOverTheDesign)
{
    Add(Text(CGraphicText::Create(), "A text to edit"));
    editor->Refresh();
    dialogtest::SaveScreenshot(*frame, "element-design");
    // The checks and the screenshot are made from within the run, as the dialog is on screen only
    // until the press on Cancel; DoubleClick returns after that.
    TextEditorAnswer answer([&](CEditTextDialog& dialog) {
        EXPECT_EQ(frame, dialog.GetParent());
        dialogtest::SaveScreenshot(dialog, "element-text-editor");
        Press(dialog, CEditTextDialog::ID_CANCEL);
    });
    DoubleClick(ttm::CPoint(40, 45));
    EXPECT_TRUE(answer.Opened());
}

// Images.

TEST_F(ElementEditorsTest, APictureFileReplacesTheImageFittedToItsProportions)
{
    const ScratchFolder scratch;
    ASSERT_TRUE(
        wxImage(6000, 2000).SaveFile(wxString::FromUTF8(scratch / "wide.png"), wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(
        wxImage(6000, 2000).SaveFile(wxString::FromUTF8(scratch / "wide.bmp"), wxBITMAP_TYPE_BMP));
    // Its top half transparent; just past the size, of the same proportions.
    wxImage clear(3003, 1001);
    clear.InitAlpha();
    // Alpha holds one byte per pixel, row by row from the top, so the first 3003 * 500 bytes are
    // the upper 500 of the 1001 rows. The rest stays opaque from InitAlpha.
    std::fill_n(clear.GetAlpha(), 3003 * 500, 0);
    ASSERT_TRUE(clear.SaveFile(wxString::FromUTF8(scratch / "clear.png"), wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(
        wxImage(30, 60).SaveFile(wxString::FromUTF8(scratch / "tall.png"), wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(
        wxImage(30, 60).SaveFile(wxString::FromUTF8(scratch / "tall.bmp"), wxBITMAP_TYPE_BMP));
    struct Case
    {
        const char* file;
        // The expected element size, starting from a box of 100 x 100. A picture of 6000 x 2000 is
        // 3 to 1, so it fills the width and becomes 100 x 33.3; one of 30 x 60 is 1 to 2, so it
        // fills the height and becomes 50 x 100.
        double width, height;
        wxSize pixels;
        /// "own": the file's bytes; "jpg" or "png": encoded anew in that form; null: its
        /// pixels alone.
        const char* bytes;
    };
    // The element keeps its centre and whichever side the picture fills. A PNG (or JPEG) of
    // at most 3000 pixels each way keeps its own pixels and bytes, another form its pixels
    // (read at the reduction that still covers 3000 pixels: the wide BMP at half); a larger
    // picture is scaled down to 3000 pixels and kept as the bytes a save would encode it in
    // (PNG where it has alpha).
    const Case cases[] = {
        {"wide.png", 100, 100.0 / 3, wxSize(3000, 1000), "jpg"},
        {"wide.bmp", 100, 100.0 / 3, wxSize(3000, 1000), nullptr},
        {"clear.png", 100, 100.0 / 3, wxSize(3000, 1000), "png"},
        {"tall.png", 50, 100, wxSize(30, 60), "own"},
        {"tall.bmp", 50, 100, wxSize(30, 60), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        document->Clear();
        const tovu::P<CGraphicImage> image =
            CGraphicImage::Create(ttm::CRect(10, 20, 100, 100), wxBitmap(wxImage(8, 8)));
        image->SetName("old.png");
        Add(image);
        editor->SetDocument(document.get());
        editor->Select(image, true);

        // Made anew in each pass, so exactly one title is expected every time.
        PictureChoice choice(scratch / c.file);
        editor->Command(CEditor::kIdEdit);
        ASSERT_EQ(1u, choice.fileTitles.size());
        EXPECT_EQ("Open image old.png", choice.fileTitles[0]);
        EXPECT_TRUE(choice.messages.empty());
        EXPECT_EQ("Change Image", UndoName());
        EXPECT_EQ(c.pixels, image->GetBitmap().GetSize());
        // A kept picture has to exist exactly where the case names bytes. Stopping here on a
        // mismatch also protects the checks below, which use the picture without asking again.
        ASSERT_EQ(image->GetPicture() != nullptr, c.bytes != nullptr);
        if (c.bytes && std::string(c.bytes) == "own") {
            EXPECT_EQ(*image->GetPicture()->GetBytes(), ScratchFolder::read(scratch / c.file));
        } else if (c.bytes) {
            EXPECT_EQ(c.bytes, image->GetPicture()->GetExtension());
            EXPECT_EQ(c.pixels, image->GetPicture()->GetSize());
        }
        EXPECT_NEAR(c.width, image->GetSize().x, 1e-9);
        EXPECT_NEAR(c.height, image->GetSize().y, 1e-9);
        // The centre of the first box: 10 + 100 / 2 = 60 across and 20 + 100 / 2 = 70 down. Both
        // stay put while the sides change.
        EXPECT_NEAR(60, image->GetCenter().x, 1e-9);
        EXPECT_NEAR(70, image->GetCenter().y, 1e-9);
        EXPECT_EQ(c.file, image->GetName());
        EXPECT_TRUE(image->IsModified());
        EXPECT_EQ(1, elementChanged);
        // The handles follow the new size.
        EXPECT_NEAR(70 + c.height / 2, editor->GetHandle(6)->GetCenter().y, 1e-9);

        editor->Undo();
        EXPECT_EQ(wxSize(8, 8), image->GetBitmap().GetSize());
        EXPECT_EQ("old.png", image->GetName());
        EXPECT_NEAR(100, image->GetSize().y, 1e-9);
        EXPECT_FALSE(image->IsModified());
        // Starts the count afresh, as the next pass again expects a single change.
        elementChanged = 0;
    }
}

/// The `number`th photograph of an 8-megapixel phone, 3264 x 2448 pixels of light and grain
/// in a JPEG, each unlike the others: scaled to 3000 pixels and encoded anew it takes half a
/// megabyte.
std::string PhonePhoto(int number)
{
    // Built at the first call and kept, which spares drawing eight million pixels per photograph.
    // The squares add up in it, so a photograph depends on the calls before it and the numbers
    // should be asked for in rising order.
    static wxImage scene = [] {
        wxImage image(3264, 2448, false);
        // A fixed seed gives the same grain in every run, so the sizes of the encoded files do not
        // vary from one run to the next.
        std::minstd_rand grain(94);
        unsigned char* pixel = image.GetData();
        for (int y = 0; y < 2448; ++y) {
            for (int x = 0; x < 3264; ++x) {
                // One random number feeds all three channels, five bits each, adding 0 to 31. The
                // gradients reach 163 at most (3263 / 20, 2447 / 15 and 5710 / 35), so no sum
                // passes 194 and the cast to a byte never wraps.
                const unsigned noise = grain();
                *pixel++ = static_cast<unsigned char>(x / 20 + (noise & 31));
                *pixel++ = static_cast<unsigned char>(y / 15 + (noise >> 5 & 31));
                *pixel++ = static_cast<unsigned char>((x + y) / 35 + (noise >> 10 & 31));
            }
        }
        return image;
    }();
    // One white square more than the photograph before.
    scene.SetRGB(wxRect(100 * number, 0, 64, 64), 255, 255, 255);
    return testing_support::EncodePicture(scene, wxBITMAP_TYPE_JPEG);
}

TEST_F(ElementEditorsTest, ABookletOfPhonePhotographsInsertedFromFilesIsTaken)
{
    // Scaled to 3000 pixels, each holds 6.75 million: 23 hold more than a file of no bytes
    // may hold, but their bytes make room for them.
    constexpr int kPhotos = 23;
    // Checks the premise of the test: 3264 x 2448 scaled to 3000 wide is 2250 high, 6,750,000
    // pixels, and 23 of those make 155,250,000. Were the base allowance raised above that, the
    // test would pass without showing anything, so it stops here instead.
    ASSERT_GT(kPhotos * uint64_t(3000 * 2250), CReadBudget::kBasePixels);
    editor->GetModel()->SetPicturesBeside([] { return CPictureTally(); });
    const ScratchFolder scratch;
    for (int number = 0; number < kPhotos; ++number) {
        SCOPED_TRACE(number);
        const std::string file = scratch / ("photo" + std::to_string(number) + ".jpg");
        ScratchFolder::write(file, PhonePhoto(number));
        PictureChoice choice(file);
        editor->Command(CEditor::kIdAddImage);
        ASSERT_EQ(1u, choice.fileTitles.size());
        // The message after << is evaluated when the assertion fails, and then there is at least
        // one entry, so front() is not called on an empty list.
        ASSERT_TRUE(choice.messages.empty()) << choice.messages.front().utf8_string();
        ASSERT_EQ(number + 1, document->GetCount());
    }
    CPictureTally pictures;
    document->TallyPictures(pictures);
    // Together with the next check and the premise at the top, this shows that the limit has grown
    // past the base allowance: the tally is above the base, and the limit is no lower than the
    // tally.
    EXPECT_GE(pictures.GetPixels(), kPhotos * uint64_t(3000 * 2250));
    EXPECT_LE(pictures.GetPixels(), pictures.GetPixelLimit());

    // The last one goes with an undo and comes back with a redo, as it was.
    const tovu::P<CGraphicElement> last = document->GetElement(kPhotos - 1);
    // Held to be compared after the redo. The last check compares the pointers, so the redo must
    // bring back this very picture and not one read or encoded again.
    const auto kept = dynamic_cast<CGraphicImage&>(*last).GetPicture();
    ASSERT_TRUE(kept && kept->GetBytes());
    editor->Undo();
    EXPECT_EQ(kPhotos - 1, document->GetCount());
    editor->Redo();
    ASSERT_EQ(kPhotos, document->GetCount());
    EXPECT_EQ(kept, dynamic_cast<CGraphicImage&>(*document->GetElement(kPhotos - 1)).GetPicture());
}

TEST_F(ElementEditorsTest, AFileThatGivesNoPictureIsNamedAndNothingIsRecorded)
{
    const ScratchFolder scratch;
    const std::string broken = scratch / "broken.png";
    // The name promises a PNG but the content is plain text, so the failure comes from reading the
    // file and not from a missing one.
    ScratchFolder::write(broken, "not a picture");
    const tovu::P<CGraphicImage> image =
        CGraphicImage::Create(ttm::CRect(10, 20, 100, 100), wxBitmap(wxImage(8, 8)));
    Add(image);
    editor->Select(image, true);
    // The first pass chooses the broken file, the second cancels the dialog. The first must leave
    // nothing behind, as the second checks the same image, the same empty undo history and the
    // same count of zero.
    for (const std::string& file : {broken, std::string()}) {
        SCOPED_TRACE(file);
        PictureChoice choice(file);
        // Inside the image's box (10 to 110 by 20 to 120) and well away from its centre at (60,
        // 70).
        DoubleClick(ttm::CPoint(30, 40));
        ASSERT_EQ(1u, choice.fileTitles.size());
        EXPECT_EQ("Open image", choice.fileTitles[0]);
        EXPECT_EQ(file.empty() ? 0u : 1u, choice.messages.size());
        if (!choice.messages.empty()) {
            EXPECT_TRUE(choice.messages[0].Contains(wxString::FromUTF8(broken)));
        }
        EXPECT_EQ(nullptr, editor->GetUndoOperation());
        EXPECT_EQ(wxSize(8, 8), image->GetBitmap().GetSize());
        EXPECT_NEAR(100, image->GetSize().y, 1e-9);
        EXPECT_EQ(0, elementChanged);
    }
}

// The picture chooser names the image it replaces; for an image without a name of its own
// its title reads whole, without the gap where the name would stand, in each language.
TEST_F(ElementEditorsTest, ThePictureChooserNamesTheImageOrReadsWholeWithoutAName)
{
    const struct
    {
        const char* language;
        // Null leaves the image without a name: SetName is then not called at all.
        const char* name;
        const char* title;
    } cases[] = {
        {"en-us", "old.png", "Open image old.png"},
        {"en-us", nullptr, "Open image"},
        {"de-de", "old.png", "Bild old.png \u00f6ffnen"},
        {"de-de", nullptr, "Bild \u00f6ffnen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.name ? " named" : " unnamed"));
        // Lives for one pass of the loop, so the language it selects has to be in place before the
        // title is built by the command below. If it could not be selected, comparing titles would
        // say nothing, hence the ASSERT.
        const wizardtest::ProgramLanguage language(c.language);
        ASSERT_TRUE(language.selected);
        document->Clear();
        const tovu::P<CGraphicImage> image =
            CGraphicImage::Create(ttm::CRect(10, 20, 100, 100), wxBitmap(wxImage(8, 8)));
        if (c.name)
            image->SetName(c.name);
        Add(image);
        editor->SetDocument(document.get());
        editor->Select(image, true);
        // Cancels the dialog, which is enough here: the title is recorded before the answer, and
        // the image stays as it was.
        PictureChoice choice("");
        editor->Command(CEditor::kIdEdit);
        ASSERT_EQ(1u, choice.fileTitles.size());
        // The expected titles are UTF-8 bytes, and the German ones hold an umlaut; converting them
        // explicitly makes the comparison independent of the locale in use.
        EXPECT_EQ(wxString::FromUTF8(c.title), choice.fileTitles[0]);
    }
}

// Tables.

TEST_F(ElementEditorsTest, ATableIsChangedFromTheEditedCopyInOneStep)
{
    // Runs the same steps on a plain table and on a table of contents, which keeps the cells its
    // Create gives it. The type check further down ensures that taking over the copy does not turn
    // one kind into the other.
    for (const bool contents : {false, true}) {
        SCOPED_TRACE(contents ? "table of contents" : "table");
        document->Clear();
        tovu::P<CGraphicTable> table = CGraphicTable::Create();
        if (contents) {
            table = CGraphicTableContent::Create();
        } else {
            table->InitCells(2, 1);
            table->GetColumn(0)->SetWidth(50);
        }
        table->SetSize(100, 50);
        table->SetTopLeft(20, 30);
        Add(table);
        editor->SetDocument(document.get());
        editor->Select(table, true);
        // Read after the table got its size and was handed to the editor, so these are the values
        // the edit starts from and the undo must restore.
        const double width = table->GetColumn(0)->GetWidth();
        const int columns = table->GetColumnCount();

        // The order matters for the checks: column 0 is widened to 77 first, then a new column
        // goes in before it and pushes it to index 1, where the width of 77 is looked for.
        editor->answerTable = [](CGraphicTable& copy) {
            copy.GetColumn(0)->SetWidth(77);
            copy.InsertColumn(0, 12);
            return true;
        };
        DoubleClick(ttm::CPoint(40, 45));
        EXPECT_EQ(table, editor->editedTable);
        EXPECT_EQ("Change Table", UndoName());
        EXPECT_EQ(columns + 1, table->GetColumnCount());
        EXPECT_EQ(77, table->GetColumn(1)->GetWidth());
        EXPECT_TRUE(table->IsModified());
        EXPECT_EQ(contents ? GraphicType::TableContent : GraphicType::Table, table->GetType());

        editor->Undo();
        EXPECT_EQ(columns, table->GetColumnCount());
        EXPECT_EQ(width, table->GetColumn(0)->GetWidth());
        EXPECT_FALSE(table->IsModified());

        // A cancelled table editor changes nothing.
        editor->Select(table, true);
        // The copy is altered before the answer is no, so a width of 5 in the table would mean
        // that the cancelled copy had been used after all.
        editor->answerTable = [](CGraphicTable& copy) {
            copy.GetColumn(0)->SetWidth(5);
            return false;
        };
        editor->Command(CEditor::kIdEdit);
        EXPECT_EQ("<none>", UndoName());
        EXPECT_EQ(width, table->GetColumn(0)->GetWidth());
    }
}

TEST_F(ElementEditorsTest, ADoubleClickedTableIsChangedInTheTableEditor)
{
    const tovu::P<CGraphicTable> table = CGraphicTable::Create();
    table->InitCells(2, 2);
    table->GetColumn(0)->SetWidth(50);
    table->GetColumn(1)->SetWidth(50);
    table->SetSize(100, 50);
    table->SetTopLeft(20, 30);
    Add(table);
    editor->SetDocument(document.get());
    editor->Select(table, true);

    bool opened = false;
    // Queued before the double click, because that call does not return until the table editor has
    // ended. The queued work runs from the event loop meanwhile and waits for the dialog, in case
    // its turn comes before the dialog is shown.
    frame->CallAfter([&] {
        EXPECT_TRUE(testsupport::WaitFor("the table editor to show", [] {
            for (wxWindow* window : wxTopLevelWindows)
                if (dynamic_cast<CEditTableDialog*>(window) && window->IsShown())
                    return true;
            return false;
        }));
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CEditTableDialog*>(window);
                dialog && dialog->IsShown()) {
                opened = true;
                // Adds a row through the dialog's own command, 2 becoming 3, and then ends the run
                // with OK as the OK button would.
                wxCommandEvent add(wxEVT_MENU, CEditTableDialog::ID_ADD_ROW);
                dialog->ProcessWindowEvent(add);
                dialog->EndModal(wxID_OK);
            }
    });
    DoubleClick(ttm::CPoint(40, 45));
    EXPECT_TRUE(opened);
    EXPECT_EQ("Change Table", UndoName());
    EXPECT_EQ(3, table->GetRowCount());
    editor->Undo();
    EXPECT_EQ(2, table->GetRowCount());
}

TEST_F(ElementEditorsTest, TheTablePreviewSharesTheLayersBehindAndTheDocument)
{
    const tovu::P<CGraphicDocument> behind = CGraphicDocument::Create();
    const tovu::P<CGraphicElement> paper =
        CGraphicRectangle::Create(wxPen(*wxBLACK), wxBrush(*wxWHITE), -5, -5, 300, 200);
    behind->AddElement(paper);
    const tovu::P<CGraphicDocument> level = CGraphicDocument::Create();
    level->AddElement(CGraphicRectangle::Create(wxPen(*wxBLACK), wxBrush(*wxWHITE), 0, 0, 1, 1));
    // Two layers go in beside the document, at -1 and at 0. The preview is expected to hold 3
    // elements: the paper of the layer at -1 and the document's own two. The small rectangle of
    // the layer at 0 must not appear.
    editor->AddDocumentLayer(behind.get(), -1, false, nullptr);
    editor->AddDocumentLayer(level.get(), 0, false, nullptr);
    const tovu::P<CGraphicElement> a =
        Add(CGraphicRectangle::Create(wxPen(*wxBLACK), wxBrush(*wxRED), 10, 10, 20, 20));
    const tovu::P<CGraphicElement> b =
        Add(CGraphicRectangle::Create(wxPen(*wxBLACK), wxBrush(*wxRED), 50, 40, 30, 30));

    struct Case
    {
        const char* name;
        bool contentBox;
        ttm::CRect box;
    };
    // The second box is the union of the two red rectangles: one covers (10, 10) to (30, 30), the
    // other (50, 40) to (80, 70), which gives 70 x 60 from (10, 10). The paper behind is larger
    // than either expected box but must not widen it.
    const Case cases[] = {
        {"with a content box", true, ttm::CRect(0, 0, 200, 150)},
        {"without one: the elements' box", false, ttm::CRect(10, 10, 70, 60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.contentBox) {
            // A document without a content box that takes over the same elements. This case comes
            // second because it exchanges the editor's document for good.
            const tovu::P<CGraphicDocument> plain = CGraphicDocument::Create();
            plain->AppendElements(*document);
            editor->SetDocument(plain.get());
        }
        const tovu::P<CGraphicDocument> preview = editor->CreateTablePreview();
        ASSERT_EQ(3, preview->GetCount());
        // Compares pointers: the preview shows the elements themselves, in drawing order from the
        // back, and not copies of them.
        EXPECT_EQ(paper, preview->GetElement(0));
        EXPECT_EQ(a, preview->GetElement(1));
        EXPECT_EQ(b, preview->GetElement(2));
        ASSERT_TRUE(preview->HasContentBox());
        const ttm::CRect box = preview->GetBounds();
        EXPECT_NEAR(c.box.x, box.x, 1e-9);
        EXPECT_NEAR(c.box.y, box.y, 1e-9);
        EXPECT_NEAR(c.box.width, box.width, 1e-9);
        EXPECT_NEAR(c.box.height, box.height, 1e-9);
    }
}

// New elements.

TEST_F(ElementEditorsTest, NewElementsAreFilledByTheirEditorBeforeTheOneInsertion)
{
    const ScratchFolder scratch;
    ASSERT_TRUE(
        wxImage(6000, 2000).SaveFile(wxString::FromUTF8(scratch / "wide.png"), wxBITMAP_TYPE_PNG));
    {
        // The answer must be in place before AddText, which runs the text editor before it
        // returns.
        TextEditorAnswer answer(WriteAndAccept("hello"));
        const tovu::P<CGraphicElement> text = editor->AddText(wxString(), 80, 40);
        ASSERT_NE(nullptr, text);
        EXPECT_EQ("hello", TextOf(*text));
    }
    EXPECT_EQ("Add Text", UndoName());
    {
        PictureChoice choice(scratch / "wide.png");
        const tovu::P<CGraphicElement> image = editor->AddImage(-1, -1);
        ASSERT_NE(nullptr, image);
        EXPECT_EQ("wide.png", image->GetName());
        // The new image takes the proportions of its file: 6000 x 2000 is 3 to 1, so a width of 50
        // goes with a height of 16.7.
        EXPECT_NEAR(50, image->GetSize().x, 1e-9);
        EXPECT_NEAR(50.0 / 3, image->GetSize().y, 1e-9);
    }
    EXPECT_EQ("Add Image", UndoName());
    ASSERT_EQ(2, document->GetCount());
    // Two undos empty the document and the history, so filling an element in its editor left no
    // step of its own beside the insertion.
    editor->Undo();
    editor->Undo();
    EXPECT_EQ(0, document->GetCount());
    EXPECT_EQ(nullptr, editor->GetUndoOperation());
}

// A picture larger than a design takes is read and then fitted under one status window, which
// stands for both: its Cancel in either step inserts nothing and says nothing.
TEST_F(ElementEditorsTest, APictureCancelledWhileItIsReadOrFittedInsertsNothingAndSaysNothing)
{
    const ScratchFolder scratch;
    // Noise, which takes its scaling and encoding a while; read at half its size, still larger
    // than a design keeps.
    wxImage noise(7000, 2000, false);
    // Fills all 42,000,000 bytes without a random generator. The product is taken first, then
    // shifted, and the cast keeps the lowest eight bits of the result: i = 1 gives 158, i = 2
    // gives 316 and so 60.
    for (size_t i = 0; i < size_t(7000) * 2000 * 3; ++i)
        noise.GetData()[i] = static_cast<unsigned char>(i * 2654435761u >> 24);
    // Kept with its bytes, decoded again for the fit; kept as its pixels, read back from its
    // bitmap.
    for (const char* file : {"noise.png", "noise.bmp"}) {
        // No type is passed, so the file's extension decides between PNG and BMP.
        ASSERT_TRUE(noise.SaveFile(wxString::FromUTF8(scratch / file)));
        for (const bool inTheFit : {false, true}) {
            SCOPED_TRACE(std::string(file)
                         + (inTheFit ? ", cancelled in the fit" : ", in the read"));
            PictureChoice choice(scratch / file);
            testing_support::DecodeCancel decodes;
            // The read is a step of the insert: its run ends before the fit begins.
            const int ended = editor->decodeRunsEnded;
            // RunDecode counts a run when it has ended, so a higher count while a window is still
            // up means that the read is over and the enclosing work goes on. That is the moment
            // for the cancel in the fit.
            if (inTheFit)
                decodes.when = [&] { return editor->decodeRunsEnded > ended; };
            EXPECT_EQ(nullptr, editor->AddImage(-1, -1));
            // One press and one window for both steps: a second window for the fit would raise the
            // second count, and a cancel that did not stop the work would let an image through.
            EXPECT_EQ(1, decodes.pressed);
            EXPECT_EQ(1, decodes.windows);
            EXPECT_TRUE(choice.messages.empty());
            EXPECT_EQ(0, document->GetCount());
            EXPECT_EQ(nullptr, editor->GetUndoOperation());
        }
    }
}

TEST_F(ElementEditorsTest, ACancelledEditorInsertsNothing)
{
    {
        // Each answer has its own block, so it is gone before the next kind of element is tried.
        TextEditorAnswer answer(Cancel());
        EXPECT_EQ(nullptr, editor->AddText(wxString(), 80, 40));
        EXPECT_TRUE(answer.Opened());
    }
    {
        TextEditorAnswer answer(Cancel());
        EXPECT_EQ(nullptr, editor->AddCircularText(wxString(), -1, -1));
    }
    {
        PictureChoice choice("");
        EXPECT_EQ(nullptr, editor->AddImage(-1, -1));
    }
    EXPECT_EQ(0, document->GetCount());
    EXPECT_EQ(nullptr, editor->GetUndoOperation());
    // An element that was made for its editor and then given up must not stay selected either.
    EXPECT_EQ(0, editor->GetSelectionCount());
}

} // namespace
} // namespace slx
