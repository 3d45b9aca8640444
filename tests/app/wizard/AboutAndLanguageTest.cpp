// The about box and the language dialog: their texts, links, flags, and the language stored
// for the next start.
#include "app/core/CLocaleManager.h"
#include "app/core/CSkinManager.h"
#include "app/core/start/CSleevixApp.h"
#include "app/core/ProductName.h"
#include "app/wizard/CAboutDialog.h"
#include "app/wizard/CSelectLanguageDialog.h"
#include "app/wizard/CTmlInetManager.h"
#include "tests/app/core/StagedInstall.h"
#include "tests/app/wizard/InteractionSupport.h"
#include "tests/app/wizard/flow/FlowTestSupport.h"

#include <gtest/gtest.h>

#include <wx/confbase.h>
#include <wx/hyperlink.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

using slx::CSelectLanguageDialog;
using wizardtest::Click;
using wizardtest::Control;

// Drives the about box and the language dialog through their own controls and checks what they
// show, open and store. A modal dialog blocks its caller, so each such test sets up a ModalDriver
// first; its callback works the open dialog, ends it and leaves what it saw in captured locals,
// which are checked once ShowModal or Run has returned. A RecordingBrowser collects the addresses
// that links launch. The language tests stage an installation with small made-up language files
// and flags, then start the application over it, so files and configuration must be written before
// Open is called.
const testing::Environment* const resources =
    testing::AddGlobalTestEnvironment(new flowtest::StagedResources);

/// Sends the hyperlink's click as GTK does.
void FollowLink(wxHyperlinkCtrl& link)
{
    // ProcessEvent runs the handlers before it returns. Sending the event by hand also skips the
    // control's own fallback, which launches the address when no handler takes the event, so a
    // recorded launch comes from a handler.
    wxHyperlinkEvent event(&link, link.GetId(), link.GetURL());
    link.GetEventHandler()->ProcessEvent(event);
}

TEST(AboutDialog, NamesTheProgramAndCreditsItsLibrariesWithLinks)
{
    const wizardtest::RecordingBrowser browser;
    slx::CAboutDialog dialog(nullptr);
    EXPECT_EQ(dialog.GetSize().x, slx::CAboutDialog::kWidth);
    EXPECT_EQ(Control<wxStaticText>(dialog, "ProgramLabel").GetLabel(),
              "Tormelin Vantrel 2009, v1.0");
    EXPECT_FALSE(Control<wxStaticText>(dialog, "InfoLabel").GetLabel().empty());
    EXPECT_TRUE(Control<wxStaticBitmap>(dialog, "HeaderBitmap").GetBitmap().IsOk());
    const struct
    {
        const char* label;
        const char* text;
        const char* link;
        const char* address;
    } credits[] = {
        {"wxWidgetsLabel", "wxWidgets", "wxWidgetsHyperlink", "https://www.wxwidgets.org/"},
        {"DecMPALabel", "libmpg123", "DecMPAHyperLink", "https://www.mpg123.de/"},
        {"LibcdioLabel", "libcdio, libiso9660", "LibcdioHyperlink",
         "https://www.gnu.org/software/libcdio/"},
    };
    for (const auto& credit : credits) {
        SCOPED_TRACE(credit.label);
        EXPECT_EQ(Control<wxStaticText>(dialog, credit.label).GetLabel(), credit.text);
        EXPECT_EQ(Control<wxHyperlinkCtrl>(dialog, credit.link).GetURL(), credit.address);
    }
    // Without a site of the maker's own the maker is named, not linked.
    EXPECT_FALSE(Control<wxHyperlinkCtrl>(dialog, "TormelinHyperlink").IsShown());
    EXPECT_TRUE(Control<wxStaticText>(dialog, "TormelinLabel").IsShown());
    EXPECT_EQ(Control<wxStaticText>(dialog, "TormelinLabel").GetLabel(), "Tormelin");

    FollowLink(Control<wxHyperlinkCtrl>(dialog, "DecMPAHyperLink"));
    // Each launch is a list of strings, so comparing it with a list of one also shows that nothing
    // was passed besides the address.
    const auto launches = browser.Launches();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0], (std::vector<std::string>{"https://www.mpg123.de/"}));

    // Starts at 0, so the width check at the end fails if the callback never ran.
    int shownWidth = 0;
    const wizardtest::ModalDriver driver([&](wxDialog& shown) {
        shownWidth = shown.GetSize().x;
        // Return answers OK, not a link.
        wxWindow* ok = &Control<wxWindow>(shown, "OKButton");
        // The focus arrives through events after the dialog is shown, so the wait keeps
        // dispatching them instead of testing once.
        EXPECT_TRUE(
            testsupport::WaitFor("the focus on OK", [&] { return wxWindow::FindFocus() == ok; }));
        EXPECT_TRUE(wizardtest::SaveScreenshot(shown, "about-dialog"));
        Click(Control<wxWindow>(shown, "OKButton"));
    });
    dialog.Centre();
    // Returns only after the callback's click on OK has ended the dialog. The width is compared
    // again with the one seen while shown, because showing could lay the dialog out anew.
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(shownWidth, slx::CAboutDialog::kWidth);
}

TEST(AboutDialog, LinksTheMakerOnlyToASiteOfItsOwn)
{
    // Having an address is not enough for a link: localhost is a complete one and still leaves the
    // maker as plain text.
    const struct
    {
        const char* site;
        bool linked;
    } cases[] = {
        {"", false},
        {"https://www.tormelin.example/", false},
        {"http://localhost/", false},
        {"https://maker-site.net/", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        slx::CAboutDialog dialog(nullptr, tovu::latin1String(c.site));
        auto& link = Control<wxHyperlinkCtrl>(dialog, "TormelinHyperlink");
        EXPECT_EQ(link.IsShown(), c.linked);
        // Link and label replace each other, so exactly one of the two is visible in every case.
        EXPECT_EQ(Control<wxStaticText>(dialog, "TormelinLabel").IsShown(), !c.linked);
        if (c.linked) {
            EXPECT_EQ(link.GetURL(), c.site);
            EXPECT_EQ(link.GetLabel(), c.site);
        }
    }
}

/// A language file with its tag, native names and comment, and no texts.
std::string languageFile(const std::string& tag, const std::string& native,
                         const std::string& nativeCountry, const std::string& comment)
{
    // Writes the low byte first: number(258, 4) gives the bytes 2, 1, 0, 0.
    auto number = [](uint64_t value, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i)
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
        return out;
    };
    // The length in front counts characters, not bytes, and includes the terminator. "de" becomes
    // the number 3 in four bytes, then three units of two bytes, ten bytes in all.
    auto text = [&](const std::string& ascii) {
        std::string units;
        // The terminator is appended here so that the loop writes it like any character. Each unit
        // gets a zero high byte, so the text must be plain ASCII. The braces matter: they make a
        // string of two characters, where parentheses would take c as a count.
        for (const char c : ascii + '\0')
            units += std::string{c, '\0'};
        return number(ascii.size() + 1, 4) + units;
    };
    // A chunk is four characters of name, the size of its data in eight bytes, then the data. The
    // size leaves out these twelve bytes of header.
    auto chunk = [&](const char* id, const std::string& data) {
        return std::string(id, 4) + number(data.size(), 8) + data;
    };
    // Chunks nest: STMP holds a data chunk whose content is a four-byte zero, which makes the
    // table of texts empty.
    const std::string area = chunk("lang", text(tag) + text(native) + text(nativeCountry))
        + chunk("apid", text("Sleevix") + text("unused")) + chunk("cmnt", text(comment))
        + chunk("STMP", chunk("data", number(0, 4)));
    // The size covers the area alone, not the sixteen bytes of signature and size before it.
    return "URESFILE" + number(area.size(), 8) + area;
}

/// A flag picture of one colour.
void writeFlag(const std::filesystem::path& file, unsigned char red)
{
    // The two flags differ in their red part alone; green and blue stay at 40.
    wxImage flag(16, 11);
    flag.SetRGB(wxRect(0, 0, 16, 11), red, 40, 40);
    // A failed ASSERT returns from this helper only, which is why it must be void; SetUp goes on
    // after it.
    ASSERT_TRUE(flag.SaveFile(file.string(), wxBITMAP_TYPE_BMP));
}

// Stages three languages whose rows the tests address by number: 0 German, 1 French, 2 Serbian.
// French gets no flag on purpose, so the case without a picture is covered too. A test calls Open
// once for its dialog; the skin and the link manager stay in the fixture, which outlives the
// dialog held by the test body.
struct LanguageDialogTest : apptest::StagedInstall
{
    void SetUp() override
    {
        // Comes first, since Base() is used right after it to find the staged folders.
        apptest::StagedInstall::SetUp();
        const auto lang = Base() / "lang";
        // The dialog lists these files alone, not the ones the program ships.
        for (const auto& entry : std::filesystem::directory_iterator(lang))
            if (entry.path().extension() == ".tmlLang")
                std::filesystem::remove(entry.path());
        testsupport::WriteFile(lang / "sleevix-de.tmlLang",
                               languageFile("de-de", "Deutsch", "Deutschland", "Deutsche Texte"));
        testsupport::WriteFile(lang / "sleevix-fr.tmlLang",
                               languageFile("fr-fr", "Francais", "France", "Textes"));
        testsupport::WriteFile(lang / "sleevix-sr.tmlLang",
                               languageFile("sr-latn-rs", "Srpski", "Srbija", "Latinica"));
        const auto skin = Base() / "skins" / "vantrel2009";
        writeFlag(skin / "de-de.bmp", 200);
        // The three-part tag falls back to its first two parts.
        writeFlag(skin / "sr-latn.bmp", 90);
    }

    /// Starts the application with that language and opens the dialog over its services.
    std::unique_ptr<CSelectLanguageDialog> Open(const char* language)
    {
        // Written before Init, so that the application starts with this language as its current
        // one.
        testsupport::WriteFile(ConfigFile(), std::string("language=") + language + "\n");
        App().Init();
        m_skin = slx::CSkinManager::Create(
            wxFileName::DirName((Base() / "skins" / "vantrel2009").string()));
        // Reads m_site now; a test that wants another site must set it before calling Open.
        m_manager = slx::CTmlInetManager::Create(
            nullptr, tovu::latin1Literal("1720"), tovu::latin1Literal("1.0"),
            tovu::latin1Literal("standard"), tovu::latin1Literal("de-de"),
            tovu::latin1Literal(slx::kSettingsKey), tovu::latin1Literal("/"),
            tovu::latin1Literal(m_site));
        return std::make_unique<CSelectLanguageDialog>(
            nullptr, *wxutil::CLocaleManager::GetInstance(), *m_skin, &App());
    }
    void TearDown() override
    {
        // Lets the manager go before the base class's teardown. The dialog, a local of the test
        // body, is destroyed by then.
        m_manager = nullptr;
        apptest::StagedInstall::TearDown();
    }

    // The fallback "none" is no language tag, so a missing entry cannot pass for a stored choice.
    wxString StoredLanguage() { return App().GetConfig()->Read("/language", "none"); }

    tovu::P<slx::CSkinManager> m_skin;
    tovu::P<slx::CTmlInetManager> m_manager;
    /// The maker's site the links lie below.
    const char* m_site = "https://maker-site.net/";
};

TEST_F(LanguageDialogTest, ListsTheLanguagesWithFlagsAndStoresTheChoiceForTheNextStart)
{
    const auto dialog = Open("de-de");
    wxListCtrl* list = dialog->GetLanguageList();
    std::vector<std::string> rows;
    const wizardtest::ModalDriver driver([&](wxDialog& shown) {
        for (long row = 0; row < list->GetItemCount(); ++row) {
            // GetItem fills in only what the mask asks for, so the image index must be requested
            // explicitly.
            wxListItem image;
            image.SetId(row);
            image.SetMask(wxLIST_MASK_IMAGE);
            list->GetItem(image);
            // Joins the three columns, then the item data, the image index and the selection, so
            // that one comparison covers a whole row.
            rows.push_back((list->GetItemText(row, 0) + " | " + list->GetItemText(row, 1) + " | "
                            + list->GetItemText(row, 2) + " | "
                            + std::to_string(list->GetItemData(row)) + " "
                            + std::to_string(image.GetImage()) + " "
                            + (list->GetItemState(row, wxLIST_STATE_SELECTED) ? "selected" : "-"))
                               .utf8_string());
        }
        // No column cuts its heading or a text.
        for (int column = 0; column < list->GetColumnCount(); ++column) {
            wxListItem heading;
            heading.SetMask(wxLIST_MASK_TEXT);
            list->GetColumn(column, heading);
            // Starts from the heading and grows with the widest cell. The column must be strictly
            // wider than that, as a column of just the text's width leaves no room for padding.
            int widest = list->GetTextExtent(heading.GetText()).x;
            for (long row = 0; row < list->GetItemCount(); ++row)
                widest = std::max(widest, list->GetTextExtent(list->GetItemText(row, column)).x);
            EXPECT_GT(list->GetColumnWidth(column), widest) << column;
        }
        EXPECT_TRUE(Control<wxStaticBitmap>(shown, "FlagImage").IsShown());
        EXPECT_EQ(shown.GetSize().x, CSelectLanguageDialog::kWidth);
        EXPECT_TRUE(wizardtest::SaveScreenshot(shown, "language-dialog"));
        // Moves the choice from German, the current language, to the Serbian row before OK is
        // pressed.
        list->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        Click(Control<wxWindow>(shown, "OkButton"));
    });
    EXPECT_TRUE(dialog->Run(m_manager));
    // The image index counts flags, not rows: German has 0, French has -1 for none, and Serbian in
    // row 2 has 1.
    EXPECT_EQ(rows,
              (std::vector<std::string>{
                  // Each in its own language as the toolkit names it, else as the file does.
                  "Deutsch (Deutschland) | Deutsch - Deutschland | Deutsche Texte | 0 0 selected",
                  "fran\u00e7ais (France) | Francais - France | Textes | 1 -1 -",
                  "Srpski (Srbija) | Srpski - Srbija | Latinica | 2 1 -",
              }));
    // The full three-part tag is stored, although the flag was found under its first two parts.
    EXPECT_EQ(StoredLanguage(), "sr-latn-rs");
    EXPECT_EQ(driver.GetMessages(),
              (std::vector<wxString>{
                  "The new language will become active the next time the program is started."}));
}

// One way through the dialog: the language it starts with, the row and buttons used, and what must
// be left afterwards.
struct ChoiceCase
{
    const char* name;
    const char* current;
    /// Row selected before the buttons are pressed; -1 clears the selection.
    long select;
    /// 'O' OK, 'C' Cancel.
    std::string buttons;
    // What Run returns. It tells OK from Cancel, not whether the language changed: SameLanguage
    // expects true.
    bool result;
    const char* stored;
    std::vector<wxString> messages;
    // Whether the flag is visible as the dialog opens, before the row is changed; it depends on
    // the current language.
    bool flagShown;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ChoiceCase. Failures then show the case's name instead of its bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os)
{
    *os << c.name;
}

class LanguageChoiceTest : public LanguageDialogTest, public testing::WithParamInterface<ChoiceCase>
{};

TEST_P(LanguageChoiceTest, StoresOnlyANewLanguageChosenWithOk)
{
    const ChoiceCase& c = GetParam();
    const auto dialog = Open(c.current);
    bool flagShown = false;
    const wizardtest::ModalDriver driver([&](wxDialog& shown) {
        // Read before the selection is touched, as another row may change the flag.
        flagShown = Control<wxStaticBitmap>(shown, "FlagImage").IsShown();
        wxListCtrl* list = dialog->GetLanguageList();
        // Sets every row explicitly. With select 1, rows 0 and 2 are cleared and row 1 is
        // selected; with -1 no row matches and all are cleared.
        for (long row = 0; row < list->GetItemCount(); ++row)
            list->SetItemState(row, row == c.select ? wxLIST_STATE_SELECTED : 0,
                               wxLIST_STATE_SELECTED);
        // Pressed in order on the same dialog. For "OC" the OK is refused with a message, and the
        // Cancel then ends the dialog that stayed open.
        for (const char button : c.buttons) {
            if (button == 'O')
                Click(Control<wxWindow>(shown, "OkButton"));
            else
                Click(*shown.FindWindow(wxID_CANCEL));
        }
    });
    EXPECT_EQ(dialog->Run(m_manager), c.result);
    EXPECT_EQ(StoredLanguage(), c.stored);
    EXPECT_EQ(driver.GetMessages(), c.messages);
    EXPECT_EQ(flagShown, c.flagShown);
}

// CaseName forms the test names from the cases, so each name must be unique and hold only letters,
// digits or underscores. "Cancelled" selects French and still expects German to be stored.
INSTANTIATE_TEST_SUITE_P(
    Choices, LanguageChoiceTest,
    testing::Values(ChoiceCase{"Cancelled", "de-de", 1, "C", false, "de-de", {}, true},
                    ChoiceCase{"SameLanguage", "de-de", 0, "O", true, "de-de", {}, true},
                    // OK without a row keeps the dialog open.
                    ChoiceCase{"NothingChosen",
                               "fr-fr",
                               -1,
                               "OC",
                               false,
                               "fr-fr",
                               {"Please choose one language from the list"},
                               false}),
    flowtest::CaseName<ChoiceCase>);

TEST_F(LanguageDialogTest, TheLinkOpensTheTranslationPageWhileTheDialogStays)
{
    const wizardtest::RecordingBrowser browser;
    const auto dialog = Open("de-de");
    bool stillShown = false;
    const wizardtest::ModalDriver driver([&](wxDialog& shown) {
        FollowLink(Control<wxHyperlinkCtrl>(shown, "AdditionalLanguagesHyperlink"));
        // The result is dropped here and read again after Run, which still expects the one launch:
        // asking does not empty the record.
        browser.Launches();
        // Would be false if following the link had ended the dialog. Taken before EndModal, which
        // ends it on purpose.
        stillShown = shown.IsModal();
        shown.EndModal(wxID_CANCEL);
    });
    EXPECT_FALSE(dialog->Run(m_manager));
    EXPECT_TRUE(stillShown);
    const auto launches = browser.Launches();
    ASSERT_EQ(launches.size(), 1u);
    // The expected address comes from the manager the dialog was run with, so the test holds for
    // whatever page that manager names.
    EXPECT_EQ(launches[0],
              (std::vector<std::string>{tovu::toUTF8Bytes(
                  m_manager->GetLink(slx::CTmlInetManager::kTranslation)->toString())}));
}

TEST_F(LanguageDialogTest, WithoutTheMakersSiteTheLinkIsDisabledAndSaysWhichSettingToFill)
{
    const wizardtest::RecordingBrowser browser;
    // Must precede Open, which hands the site to the manager.
    m_site = "";
    const auto dialog = Open("de-de");
    wxString tip;
    // Starts as true, the opposite of what is expected, so a callback that never ran fails the
    // test.
    bool enabled = true;
    const wizardtest::ModalDriver driver([&](wxDialog& shown) {
        auto& link = Control<wxHyperlinkCtrl>(shown, "AdditionalLanguagesHyperlink");
        enabled = link.IsEnabled();
        tip = link.GetToolTipText();
        EXPECT_TRUE(wizardtest::SaveScreenshot(shown, "language-dialog-without-site"));
        shown.EndModal(wxID_CANCEL);
    });
    EXPECT_FALSE(dialog->Run(m_manager));
    EXPECT_FALSE(enabled);
    // The quotation marks are part of the search: the tip must name the setting in quotes. The
    // whole tip is printed on failure.
    EXPECT_NE(tip.Find("\"MakerSiteAddress\""), wxNOT_FOUND) << tip;
    // The test never follows the link, so a launch could come only from opening or showing the
    // dialog.
    EXPECT_TRUE(browser.Launches(1, 500).empty());
}

} // namespace
