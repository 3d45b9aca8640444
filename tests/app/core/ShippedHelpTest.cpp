// The help book the program ships, seen through the program: a page for every topic the
// sources ask for, named in the contents by its title and shown by the help controller.
#include "tests/app/core/StagedInstall.h"

#include "app/core/CSleevixApp.h"

#include <gtest/gtest.h>

#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpdata.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>
#include <wx/sstream.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using apptest::StagedInstall;

/// Every help topic the sources can ask for: the string literals "slx_..." of the program.
std::set<std::string> helpTopicsOfTheSources()
{
    static const std::regex topic("\"(slx_[a-z_]+)\"");
    std::set<std::string> topics;
    for (const char* folder : {"app"}) {
        for (const auto& entry :
             fs::recursive_directory_iterator(fs::path(PROJECT_SOURCE_DIR) / folder)) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".cpp" && extension != ".h")
                continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string source = text.str();
            for (auto it = std::sregex_iterator(source.begin(), source.end(), topic);
                 it != std::sregex_iterator(); ++it)
                topics.insert((*it)[1].str());
        }
    }
    return topics;
}

/// The text of the title element of an HTML page.
wxString titleOf(const wxString& html)
{
    const int start = html.Find("<title>");
    const int end = html.Find("</title>");
    return start == wxNOT_FOUND || end < start ? wxString() : html.Mid(start + 7, end - start - 7);
}

const wxString kBook = wxString(STAGE_DIR) + "/lang/sleevix-en-us.htb";

TEST(ShippedHelp, EveryTopicTheProgramAsksForHasAPageNamedInTheContents)
{
    const std::set<std::string> topics = helpTopicsOfTheSources();
    // The pages, the format editor's pages and dialogs of the program.
    ASSERT_GE(topics.size(), 11u);
    wxFileSystem::AddHandler(new wxArchiveFSHandler);
    wxHtmlHelpData book;
    ASSERT_TRUE(book.AddBook(kBook));
    for (const std::string& topic : topics) {
        SCOPED_TRACE(topic);
        const wxString page = book.FindPageByName(topic + ".htm");
        ASSERT_FALSE(page.empty());
        wxFileSystem files;
        std::unique_ptr<wxFSFile> file(files.OpenFile(page));
        ASSERT_TRUE(file);
        wxString html;
        wxStringOutputStream out(&html);
        file->GetStream()->Read(out);
        const wxString title = titleOf(html);
        EXPECT_FALSE(title.empty());
        // The contents name the page by its title.
        bool named = false;
        const wxHtmlHelpDataItems& contents = book.GetContentsArray();
        for (size_t i = 0; i < contents.size(); ++i)
            named = named || (contents[i].page == topic + ".htm" && contents[i].name == title);
        EXPECT_TRUE(named) << title;
    }
}

class ShippedHelpShown : public StagedInstall
{};

TEST_F(ShippedHelpShown, EachTopicOpensItsPageInTheHelpWindow)
{
    App().Init();
    for (const std::string& topic : helpTopicsOfTheSources()) {
        SCOPED_TRACE(topic);
        App().ShowHelp(topic);
        testsupport::RunEventLoop(50);
        wxHtmlHelpController* help = App().GetHelpController();
        ASSERT_NE(help, nullptr);
        ASSERT_NE(help->GetHelpWindow(), nullptr);
        const wxString opened = help->GetHelpWindow()->GetHtmlWindow()->GetOpenedPage();
        // A page of the book: "...sleevix-en-us.htb#zip:<topic>.htm".
        EXPECT_EQ(opened.AfterLast(':').AfterLast('/'), topic + ".htm") << opened;
        // The frame's title names the page as the page does.
        EXPECT_EQ(help->GetFrame()->GetTitle(),
                  "Help: " + help->GetHelpWindow()->GetHtmlWindow()->GetOpenedPageTitle());
    }
    if (wxHtmlHelpController* help = App().GetHelpController(); help && help->GetFrame())
        help->GetFrame()->Close(true);
    testsupport::RunEventLoop(50);
}

} // namespace
