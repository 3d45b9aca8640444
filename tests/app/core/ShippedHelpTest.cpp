// The help books the program ships, English and German, seen through the program: a page for
// every topic the sources ask for, named in the contents by its title and shown by the help
// controller in the program's language; the names the pages set in bold are those the
// program shows in that language, and the index holds the words users look for.
#include "tests/app/core/StagedInstall.h"

#include "app/core/CHelpController.h"
#include "app/core/CLanguageFile.h"
#include "app/core/start/CSleevixApp.h"

#include "framework/core/String.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <wx/display.h>
#include <wx/filesys.h>
#include <wx/frame.h>
#include <wx/fs_arc.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpdata.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>
#include <wx/sstream.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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

/// The staged help book of the language.
wxString bookOf(const std::string& language)
{
    return wxString(STAGE_DIR) + "/lang/sleevix-" + language + ".htb";
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The text of HTML with its entities resolved and its white space runs made one blank.
std::string plainText(const std::string& html)
{
    static const std::map<std::string, std::string> named = {{"lt", "<"},          {"gt", ">"},
                                                             {"amp", "&"},         {"quot", "\""},
                                                             {"hellip", "\u2026"}, {"nbsp", " "}};
    std::string text;
    for (size_t i = 0; i < html.size(); ++i) {
        const size_t end = html[i] == '&' ? html.find(';', i) : std::string::npos;
        if (end != std::string::npos && end - i < 10) {
            const std::string entity = html.substr(i + 1, end - i - 1);
            if (const auto found = named.find(entity); found != named.end()) {
                text += found->second;
                i = end;
                continue;
            }
        }
        const bool space = html[i] == ' ' || html[i] == '\n' || html[i] == '\t';
        if (space && (text.empty() || text.back() == ' '))
            continue;
        text += space ? ' ' : html[i];
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

/// A label as a user reads it: without its mnemonic marks, its accelerator and a closing
/// colon.
std::string asShown(std::string label)
{
    label = label.substr(0, label.find('\t'));
    std::string shown;
    for (size_t i = 0; i < label.size(); ++i) {
        if (label[i] == '&' && i + 1 < label.size())
            ++i;
        shown += label[i];
    }
    while (!shown.empty() && (shown.back() == ':' || shown.back() == ' '))
        shown.pop_back();
    return shown;
}

/// Every text of the language's file as the program shows it.
std::set<std::string> shownTexts(const std::string& language)
{
    wxutil::CLanguageFile file;
    file.ReadAll(wxString(STAGE_DIR) + "/lang/sleevix-" + language + ".tmlLang");
    std::set<std::string> texts;
    file.GetStrings().ForEach([&](const std::u16string&, const std::u16string& text) {
        texts.insert(asShown(
            tovu::toUTF8Bytes(tovu::wideStringN(text.data(), static_cast<int>(text.size())))));
    });
    return texts;
}

class ShippedHelp : public testing::TestWithParam<std::string>
{};

TEST_P(ShippedHelp, EveryTopicTheProgramAsksForHasAPageNamedInTheContents)
{
    const std::set<std::string> topics = helpTopicsOfTheSources();
    // The pages, the format editor's pages and dialogs of the program.
    ASSERT_GE(topics.size(), 11u);
    wxFileSystem::AddHandler(new wxArchiveFSHandler);
    wxHtmlHelpData book;
    ASSERT_TRUE(book.AddBook(bookOf(GetParam())));
    for (const std::string& topic : topics) {
        SCOPED_TRACE(topic);
        const wxString page = book.FindPageByName(topic + ".htm");
        ASSERT_FALSE(page.empty());
        wxFileSystem files;
        std::unique_ptr<wxFSFile> file(files.OpenFile(page));
        ASSERT_TRUE(file);
        wxString html;
        wxStringOutputStream out(&html, wxConvUTF8);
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

TEST_P(ShippedHelp, EveryNameInBoldIsOneTheProgramShowsInThatLanguage)
{
    // The help names buttons, fields and menus in bold, exactly as the program labels them.
    const std::set<std::string> shown = shownTexts(GetParam());
    static const std::regex bold("<b>([^<]*)</b>");
    int names = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(PROJECT_SOURCE_DIR) / "resources/lang"
                                                    / ("help-" + GetParam()))) {
        if (entry.path().extension() != ".htm")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        const std::string html = readFile(entry.path());
        // The help window reads a page without a declared character set as Latin-1.
        if (html.find("charset=utf-8") == std::string::npos) {
            EXPECT_TRUE(std::all_of(html.begin(), html.end(), [](char c) {
                return static_cast<unsigned char>(c) < 0x80;
            })) << "UTF-8 without charset=utf-8";
        }
        for (auto it = std::sregex_iterator(html.begin(), html.end(), bold);
             it != std::sregex_iterator(); ++it) {
            const std::string name = plainText((*it)[1].str());
            ++names;
            EXPECT_TRUE(shown.count(name)) << name;
        }
    }
    EXPECT_GT(names, 150);
}

TEST_P(ShippedHelp, TheIndexLeadsToTheWordsUsersLookFor)
{
    const std::map<std::string, std::vector<std::string>> words = {
        {"en-us",
         {"Spine", "Fold", "Inlay", "Disc label", "Hub", "Booklet", "Bleed", "Language",
          "Theme editor", "Undo", "Folder", "MP3", "Disc image", "Settings", "Internet menu",
          "Problem report", "ProblemReportAddress", "MakerSiteAddress", "About Vantrel 2009"}},
        {"de-de",
         {"R\u00fccken",
          "Falz",
          "Inlay",
          "Disc-Etikett",
          "Innenring",
          "Booklet",
          "Anschnitt",
          "Sprache",
          "Vorlageneditor",
          "R\u00fcckg\u00e4ngig",
          "Ordner",
          "MP3",
          "Disc-Abbild",
          "Schnittmarken",
          "Einstellungen",
          "Internet (Men\u00fc)",
          "Problembericht",
          "ProblemReportAddress",
          "MakerSiteAddress",
          "\u00dcber Vantrel 2009"}},
    };
    wxFileSystem::AddHandler(new wxArchiveFSHandler);
    wxHtmlHelpData book;
    ASSERT_TRUE(book.AddBook(bookOf(GetParam())));
    std::set<std::string> index;
    const wxHtmlHelpDataItems& items = book.GetIndexArray();
    for (size_t i = 0; i < items.size(); ++i) {
        index.insert(items[i].name.utf8_string());
        // Each entry leads to a page of the book.
        EXPECT_FALSE(book.FindPageByName(items[i].page).empty()) << items[i].page;
    }
    for (const std::string& word : words.at(GetParam()))
        EXPECT_TRUE(index.count(word)) << word;
}

INSTANTIATE_TEST_SUITE_P(Books, ShippedHelp, testing::Values("en-us", "de-de"),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return info.param == "en-us" ? std::string("English")
                                                          : std::string("German");
                         });

class ShippedHelpShown : public StagedInstall,
                         public testing::WithParamInterface<std::pair<std::string, std::string>>
{};

TEST_P(ShippedHelpShown, EachTopicOpensItsPageInTheHelpWindowOfTheLanguage)
{
    const auto& [language, helpTitle] = GetParam();
    App().Init();
    App().SetLanguage(language);
    RestartApp();
    App().Init();
    // The program's window, as the main window opens on a screen of 1280 x 1024.
    auto* owner = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(140, 110), wxSize(1000, 740));
    owner->Show();
    wxWindow* formerTop = wxTheApp->GetTopWindow();
    wxTheApp->SetTopWindow(owner);
    for (const std::string& topic : helpTopicsOfTheSources()) {
        SCOPED_TRACE(topic);
        App().ShowHelp(topic);
        testsupport::RunEventLoop(50);
        slx::CHelpController* help = App().GetHelpController();
        ASSERT_NE(help, nullptr);
        ASSERT_NE(help->GetHelpWindow(), nullptr);
        const wxString opened = help->GetHelpWindow()->GetHtmlWindow()->GetOpenedPage();
        // A page of the language's book: "...sleevix-<language>.htb#zip:<topic>.htm".
        EXPECT_NE(opened.Find("sleevix-" + language + ".htb"), wxNOT_FOUND) << opened;
        EXPECT_EQ(opened.AfterLast(':').AfterLast('/'), topic + ".htm") << opened;
        // The frame's title names the page as the page does.
        EXPECT_EQ(help->GetFrame()->GetTitle(),
                  helpTitle + ": " + help->GetHelpWindow()->GetHtmlWindow()->GetOpenedPageTitle());
        // The page beside the contents is as wide as a page of print and needs no scrolling
        // sideways.
        wxHtmlWindow* page = help->GetHelpWindow()->GetHtmlWindow();
        EXPECT_GE(page->GetClientSize().x, 640);
        EXPECT_LE(page->GetVirtualSize().x, page->GetClientSize().x);
        // The keyboard is in the page, not in the bookmarks box above the contents.
        GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(help->GetFrame()->GetHandle()));
        EXPECT_TRUE(
            focus
            && (focus == page->GetHandle() || gtk_widget_is_ancestor(focus, page->GetHandle())))
            << (focus ? G_OBJECT_TYPE_NAME(focus) : "no focus");
        // The contents show each title shown whole: the book's and the page's.
        wxTreeCtrl* tree = help->GetHelpWindow()->GetTreeCtrl();
        std::vector<wxTreeItemId> shown;
        for (wxTreeItemId item = tree->GetFirstVisibleItem(); item.IsOk();
             item = tree->GetNextVisible(item))
            shown.push_back(item);
        EXPECT_GE(shown.size(), 3u);
        for (const wxTreeItemId& item : shown) {
            wxRect text;
            if (tree->GetBoundingRect(item, text, true)) {
                EXPECT_LE(text.GetRight(), tree->GetClientSize().x)
                    << tree->GetItemText(item).utf8_string();
            }
        }
    }
    // Centred on the program's window, which leaves no room beside it, within the screen;
    // Escape closes it, and Ctrl+W the next one.
    for (const int key : {int(WXK_ESCAPE), int('W')}) {
        if (key != WXK_ESCAPE)
            App().ShowHelp("slx_target");
        slx::CHelpController* help = App().GetHelpController();
        ASSERT_NE(help, nullptr);
        ASSERT_NE(help->GetFrame(), nullptr);
        const wxRect frame = help->GetFrame()->GetScreenRect();
        const wxRect screen = wxDisplay(0u).GetClientArea();
        EXPECT_TRUE(screen.Contains(frame)) << frame.x << "," << frame.y << " " << frame.width;
        EXPECT_NEAR(frame.GetLeft() + frame.GetRight(),
                    owner->GetScreenRect().GetLeft() + owner->GetScreenRect().GetRight(), 40);
        // Without a window manager the keyboard goes where the pointer is.
        wxUIActionSimulator input;
        input.MouseMove(frame.GetPosition() + wxSize(frame.width / 2, frame.height / 2));
        EXPECT_TRUE(testsupport::InputHandled());
        input.Char(key, key == WXK_ESCAPE ? wxMOD_NONE : wxMOD_CONTROL);
        EXPECT_TRUE(testsupport::WaitFor("the help window to close",
                                         [&] { return help->GetFrame() == nullptr; }));
        EXPECT_EQ(help->GetFrame(), nullptr) << key;
        if (help->GetFrame())
            help->GetFrame()->Close(true);
        testsupport::RunEventLoop(50);
    }
    wxTheApp->SetTopWindow(formerTop);
    owner->Destroy();
    testsupport::RunEventLoop(50);
}

TEST(HelpWindowPlace, BesideTheOwnerWhereTheScreenLeavesRoomElseCentredOnIt)
{
    const wxRect screen(0, 0, 1600, 1000);
    const struct
    {
        const char* name;
        wxRect owner;
        wxSize size;
        wxRect placed;
    } cases[] = {
        {"room on the right", wxRect(0, 100, 600, 500), wxSize(900, 700),
         wxRect(600, 100, 900, 700)},
        {"room on the left", wxRect(1000, 50, 600, 500), wxSize(900, 700),
         wxRect(100, 50, 900, 700)},
        {"centred", wxRect(300, 150, 1000, 700), wxSize(900, 600), wxRect(350, 200, 900, 600)},
        {"centred, kept on the screen", wxRect(300, 600, 1000, 700), wxSize(900, 600),
         wxRect(350, 400, 900, 600)},
        {"larger than the screen", wxRect(0, 0, 1600, 1000), wxSize(2000, 1200),
         wxRect(0, 0, 1600, 1000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(slx::CHelpController::PlaceBeside(c.owner, screen, c.size), c.placed);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedHelpShown,
                         testing::Values(std::make_pair(std::string("en-us"), std::string("Help")),
                                         std::make_pair(std::string("de-de"),
                                                        std::string("Hilfe"))),
                         [](const auto& info) {
                             return info.param.first == "en-us" ? std::string("English")
                                                                : std::string("German");
                         });

} // namespace
