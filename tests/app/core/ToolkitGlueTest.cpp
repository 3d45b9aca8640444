// The toolkit glue: text conversion, the toolkit error class, traits, standard paths, the
// extension a file dialog adds and the event pump.
#include "app/core/CStandardPaths.h"
#include "app/core/CWXError.h"
#include "app/core/EventPump.h"
#include "app/core/FileDialogs.h"
#include "app/core/LocalText.h"
#include "app/core/ToolkitText.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <cstdlib>

namespace {

using wxutil::CStandardPaths;

/// Sets or clears the base folder override for the scope.
class BaseFolderOverride
{
public:
    // A null folder removes the variable, so a test sees the derived base folder even when the
    // environment came with an override.
    explicit BaseFolderOverride(const char* folder)
    {
        if (folder)
            wxSetEnv(CStandardPaths::kBaseFolderVariable, folder);
        else
            wxUnsetEnv(CStandardPaths::kBaseFolderVariable);
    }
    // Clears the variable instead of putting an earlier value back, so two overrides must not
    // overlap.
    ~BaseFolderOverride() { wxUnsetEnv(CStandardPaths::kBaseFolderVariable); }
};

struct TextCase
{
    const char* name;
    const char* utf8;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.name;
}

class TextRoundTrip : public testing::TestWithParam<TextCase>
{};

TEST_P(TextRoundTrip, KeepsEveryCharacterBothWays)
{
    const wxString original = wxString::FromUTF8(GetParam().utf8);
    const tovu::String framework = wxutil::ToString(original);
    // Matters for the empty case: it has to arrive as an empty string, not as a null one.
    EXPECT_FALSE(framework.isNull());
    EXPECT_TRUE(framework == tovu::utf8String(GetParam().utf8));
    EXPECT_EQ(wxutil::ToWx(framework), original);
}

// The Latin case writes its letter e as \x65 because a plain e would be read as one more hex digit
// of the escape before it.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextRoundTrip,
    testing::Values(TextCase{"Empty", ""}, TextCase{"Ascii", "Tormelin Vantrel 2009"},
                    TextCase{"Latin", "Gr\xC3\xBC\xC3\x9F\x65 \xC3\xA0 Paris"},
                    TextCase{"Cjk", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
                    TextCase{"OutsideTheBasicPlane", "Track \xF0\x9F\x8E\xB5 1"},
                    TextCase{"LineBreaks", "line one\nline two\r\n"}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST(ToolkitText, NullAndUTF16StringsBecomeToolkitText)
{
    EXPECT_TRUE(wxutil::ToWx(tovu::nullString()).empty());
    // The literal holds U+1F4BF as two UTF-16 units, which have to come out as the one character
    // that the four UTF-8 bytes give.
    EXPECT_EQ(wxutil::ToWx(tovu::wideLiteral(u"K\u00F6ln \U0001F4BF")),
              wxString::FromUTF8("K\xC3\xB6ln \xF0\x9F\x92\xBF"));
}

TEST(ToolkitText, LocalizeGivesTheDefaultForAMissingKey)
{
    EXPECT_EQ(slx::LocalText("slx.Test.NoSuchKey", "Error"), "Error");
}

TEST(WXError, DescriptionIsTheMessageAndTheCloneReportsTheSame)
{
    // The percent sign and the placeholder form in the last message are plain text and must come
    // through unexpanded.
    for (const char* message : {"DimensionToStr. Unknwown data type:", "", "100% sure: %DESC%"}) {
        SCOPED_TRACE(message);
        const wxutil::CWXError error(message);
        EXPECT_TRUE(error.getDescription() == tovu::latin1String(message));
        EXPECT_TRUE(error.getTitle() == "Error");
        EXPECT_EQ(error.GetMessage(), message);
        const tovu::P<tovu::CException> copy = error.clone();
        // The clone has to keep the derived class. A failed cast, which a null copy gives too,
        // ends the test before the copy is read.
        ASSERT_TRUE(dynamic_cast<wxutil::CWXError*>(copy.get()));
        EXPECT_TRUE(copy->getDescription() == tovu::latin1String(message));
        EXPECT_TRUE(copy->getTitle() == "Error");
    }
}

TEST(WXError, IsCaughtAsAFrameworkException)
{
    try {
        throw wxutil::CWXError("CFormatsManager.AddFormat: No Format Id defined");
    } catch (const tovu::CException& exception) {
        EXPECT_TRUE(exception.getDescription()
                    == "CFormatsManager.AddFormat: No Format Id defined");
    }
}

TEST(StandardPaths, TheToolkitAsksTheProgramsTraits)
{
    EXPECT_NE(dynamic_cast<CStandardPaths*>(&wxStandardPaths::Get()), nullptr);
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // The environment of the test run has to set this; a null value ends the test before a string
    // is built from it.
    ASSERT_NE(dataHome, nullptr);
    EXPECT_EQ(wxStandardPaths::Get().GetUserDataDir(),
              wxString(dataHome) + "/Tormelin Vantrel 2009");
}

TEST(StandardPaths, BaseFolderIsTheParentOfTheProgramsFolder)
{
    const BaseFolderOverride none(nullptr);
    wxFileName expected(wxStandardPaths::Get().GetExecutablePath());
    // For /a/bin/tool, clearing the name leaves /a/bin/ and dropping the last folder leaves /a/,
    // still with its closing separator.
    expected.SetFullName(wxString());
    expected.RemoveLastDir();
    EXPECT_EQ(CStandardPaths::GetBaseDir(), expected.GetPath(wxPATH_GET_SEPARATOR));
    EXPECT_TRUE(CStandardPaths::GetBaseDir().EndsWith("/"));
}

TEST(StandardPaths, LocalizedResourcesLieInTheLanguageFolderOfTheBase)
{
    // Given without a closing slash, which the result adds before lang. An empty language is
    // joined like any other and leaves two slashes.
    const BaseFolderOverride base("/opt/Programs/App");
    const struct
    {
        const char* language;
        const char* expected;
    } cases[] = {
        {"de_DE", "/opt/Programs/App/lang/de_DE/"},
        {"", "/opt/Programs/App/lang//"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(wxStandardPaths::Get().GetLocalizedResourcesDir(
                      c.language, wxStandardPaths::ResourceCat_Messages),
                  c.expected);
    }
}

TEST(FileDialogs, ANameWithoutExtensionGetsTheChosenFiltersExtension)
{
    const wxString wildcard = "Projects (*.slxprj)|*.slxprj|Pictures (*.png;*.jpg)|*.png;*.jpg|"
                              "All files (*.*)|*.*";
    // Filters are pairs of description and pattern, counted from 0. Filter 1 gives png, the first
    // of its patterns; *.* names no extension, and 3 and -1 lie outside the list, so the path
    // stays. A closing dot is not doubled, and the dot in the folder u.d does not count as an
    // extension.
    const struct
    {
        const char* path;
        int filter;
        const char* expected;
    } cases[] = {
        {"/home/u/cover", 0, "/home/u/cover.slxprj"},
        {"/home/u/cover.", 0, "/home/u/cover.slxprj"},
        {"/home/u/cover.slxprj", 0, "/home/u/cover.slxprj"},
        {"/home/u/cover.old", 0, "/home/u/cover.old"},
        {"/home/u.d/cover", 0, "/home/u.d/cover.slxprj"},
        {"/home/u/cover", 1, "/home/u/cover.png"},
        {"/home/u/cover", 2, "/home/u/cover"},
        {"/home/u/cover", 3, "/home/u/cover"},
        {"/home/u/cover", -1, "/home/u/cover"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(slx::AddFilterExtension(c.path, wildcard, c.filter), c.expected)
            << c.path << " " << c.filter;
}

TEST(EventPump, QueuedEventsWaitUnlessTheyAreAskedFor)
{
    bool delivered = false;
    wxTheApp->CallAfter([&delivered] { delivered = true; });
    slx::PumpEvents();
    EXPECT_FALSE(delivered);
    // Also empties the queue while the flag the lambda refers to still exists; an event left over
    // would write to a dead local in a later pump.
    slx::PumpEvents(slx::QueuedEvents::Deliver);
    EXPECT_TRUE(delivered);
}

TEST(EventPump, InsideAPaintNothingIsDispatched)
{
    bool delivered = false;
    wxTheApp->CallAfter([&delivered] { delivered = true; });
    {
        const slx::CPaintScope painting;
        EXPECT_TRUE(slx::IsPainting());
        // The paint scope outweighs the explicit request to deliver.
        slx::PumpEvents(slx::QueuedEvents::Deliver);
        EXPECT_FALSE(delivered);
    }
    EXPECT_FALSE(slx::IsPainting());
    // The event was held back, not dropped, so the first pump after the scope has ended delivers
    // it.
    slx::PumpEvents(slx::QueuedEvents::Deliver);
    EXPECT_TRUE(delivered);
}

} // namespace
