// Helpers of the page-flow tests: the staged skin and resources, pages that record what the
// flow asks of them, and scripted answers to the dialogs a command opens.
#pragma once

#include "app/core/CStandardPaths.h"
#include "app/document/CProject.h"
#include "app/wizard/flow/CWizard.h"
#include "app/wizard/flow/CWizardPage.h"
#include "tests/app/support/WxTestSupport.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include <sys/fsuid.h>
#include <unistd.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace flowtest {

/// Runs file operations of this thread without the super-user's right to write anywhere, so
/// that a read-only folder stays read-only for the test.
class WithoutOverride
{
public:
    WithoutOverride() : m_root(::geteuid() == 0)
    {
        if (m_root)
            ::setfsuid(65534);
    }
    ~WithoutOverride()
    {
        if (m_root)
            ::setfsuid(0);
    }
    WithoutOverride(const WithoutOverride&) = delete;
    WithoutOverride& operator=(const WithoutOverride&) = delete;

private:
    bool m_root;
};

/// Makes the staging tree the program's base folder (skin pictures) and loads its resources.
class StagedResources : public testing::Environment
{
public:
    void SetUp() override
    {
        wxSetEnv(wxutil::CStandardPaths::kBaseFolderVariable, STAGE_DIR);
        wxInitAllImageHandlers();
        wxXmlResource::Get()->InitAllHandlers();
        ASSERT_TRUE(wxXmlResource::Get()->Load(ResourceFile()));
    }
    void TearDown() override { wxXmlResource::Get()->Unload(ResourceFile()); }

    static wxString ResourceFile() { return wxString(STAGE_DIR) + "/skins/vantrel2009/slx.xrc"; }
};

/// A page that writes each operation the flow calls into a shared log ("A Leave", "B CanEnter
/// 0>1") and refuses leaving or entering when told.
class RecordingPage : public slx::CWizardPage
{
public:
    RecordingPage(wxWindow* parent, const std::string& name, std::vector<std::string>& log)
        : slx::CWizardPage(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                           name),
          m_name(name),
          m_log(log)
    {}

    bool CanLeavePage(slx::CProject*, int from, int to) override
    {
        Log("CanLeave " + std::to_string(from) + ">" + std::to_string(to));
        return !refuseLeave;
    }
    bool CanEnterPage(slx::CProject*, int from, int to) override
    {
        Log("CanEnter " + std::to_string(from) + ">" + std::to_string(to));
        return !refuseEnter;
    }
    void LeavePage(slx::CProject* project) override
    {
        Log("Leave");
        if (onLeave)
            onLeave(*project);
    }
    void EnterPage(slx::CProject*) override { Log("Enter"); }
    void OnFirstShow() override { Log("FirstShow"); }
    wxString GetHelpTopic() override { return "slx_" + m_name; }

    bool refuseLeave = false;
    bool refuseEnter = false;
    /// Runs when the page stores its inputs.
    std::function<void(slx::CProject&)> onLeave;

private:
    void Log(const std::string& text) { m_log.push_back(m_name + " " + text); }

    std::string m_name;
    std::vector<std::string>& m_log;
};

/// Answers the modal dialogs of one command in order: each step names the kind of dialog
/// expected ("question", "error", "open", "save"), its answer and, for file dialogs, the
/// chosen path. A dialog beyond the script or of another kind fails the test.
class ScriptedDialogs : public wxModalDialogHook
{
public:
    struct Step
    {
        Step(std::string kind_, int answer_ = wxID_OK, std::string path_ = {})
            : kind(std::move(kind_)), answer(answer_), path(std::move(path_))
        {}

        std::string kind;
        int answer;
        std::string path;
    };

    explicit ScriptedDialogs(std::vector<Step> steps) : m_steps(steps.begin(), steps.end())
    {
        Register();
    }
    ~ScriptedDialogs() override
    {
        Unregister();
        EXPECT_TRUE(m_steps.empty())
            << m_steps.size() << " dialogs were not shown, first " << m_steps.front().kind;
    }

    /// The messages of the message boxes shown.
    const std::vector<wxString>& GetMessages() const { return m_messages; }

protected:
    int Enter(wxDialog* dialog) override
    {
        const std::string kind = KindOf(dialog);
        if (m_steps.empty()) {
            ADD_FAILURE() << "unexpected " << kind << " dialog";
            return wxID_CANCEL;
        }
        const Step step = m_steps.front();
        m_steps.pop_front();
        EXPECT_EQ(kind, step.kind);
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog))
            m_messages.push_back(box->GetMessage());
        if (auto* files = dynamic_cast<wxFileDialog*>(dialog); files && !step.path.empty()) {
            // GTK's chooser takes the path over while its folder loads.
            const wxString path = wxString::FromUTF8(step.path);
            files->SetPath(path);
            EXPECT_TRUE(testsupport::WaitFor("the file chooser to take the path",
                                             [&] { return files->GetPath() == path; }));
        }
        return step.answer;
    }
    void Exit(wxDialog*) override {}

private:
    static std::string KindOf(wxDialog* dialog)
    {
        if (auto* files = dynamic_cast<wxFileDialog*>(dialog))
            return files->HasFlag(wxFD_SAVE) ? "save" : "open";
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog))
            return (box->GetMessageDialogStyle() & wxICON_QUESTION) ? "question" : "error";
        return "other";
    }

    std::deque<Step> m_steps;
    std::vector<wxString> m_messages;
};

/// Sizes the frame, lets it settle and saves its client area as a PNG file; true when saved.
inline bool SaveScreenshot(wxTopLevelWindow* frame, const wxString& file)
{
    frame->SetSize(900, 640);
    testsupport::RunEventLoop(300);
    return testsupport::CaptureClient(*frame).SaveFile(file, wxBITMAP_TYPE_PNG);
}

/// The test name of a case with a `name` member.
template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

/// Top-level windows named "StatusFrame" that are not on their way out.
inline int LiveStatusFrames()
{
    int count = 0;
    for (wxWindow* window : wxTopLevelWindows)
        if (window->GetName() == "StatusFrame" && !wxTheApp->IsScheduledForDestruction(window))
            ++count;
    return count;
}

/// A page flow over a plain frame: it starts with page "A" alone, and its rebuild lists the
/// pages "A", "B", "C", ... it was made with.
class TestWizard : public slx::CWizard
{
public:
    explicit TestWizard(int pageCount = 3)
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "Flow");
        for (int i = 0; i < pageCount; ++i)
            pages.push_back(new RecordingPage(m_frame, std::string(1, char('A' + i)), log));
        AddPage(pages[0], pages[0], nullptr, -1, "Title A", "Hint A");
    }
    ~TestWizard() override { m_frame->Destroy(); }

    wxFrame* GetFrame() const override { return m_frame; }
    void Show() override {}
    void ShowHelpTopic(const wxString& topic) override { helpTopics.push_back(topic); }
    void UpdateControls() override {}
    void UpdateButtons() override {}
    void CreatePages() override
    {
        ++rebuilds;
        RemoveAllPages();
        for (RecordingPage* page : pages)
            AddPage(page, page, nullptr, -1, "Title " + page->GetName(), "Hint");
    }
    void UpdateTitle() override { ++titleUpdates; }
    void CreateMenuBar() override {}
    void AddAccelerators(std::vector<wxAcceleratorEntry>&) override {}
    void SetActivePage(slx::CWizardPage*) override {}

    std::vector<std::string> log;
    std::vector<RecordingPage*> pages;
    std::vector<wxString> helpTopics;
    int rebuilds = 0;
    int titleUpdates = 0;
    bool exited = false;

protected:
    void ExitMainLoop() override { exited = true; }

private:
    wxFrame* m_frame;
};

} // namespace flowtest
