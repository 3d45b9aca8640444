/*
 * Checks how the paper formats manager loads, searches, changes and saves its list, mostly by
 * writing XML into a scratch folder and comparing ids, file names, file bytes and error texts
 * afterwards. One folder plays the formats that come with the program, the other holds the user's
 * own, and loading joins both into one list with the user's first. Each call of the loading helper
 * makes a fresh manager, so state passes between two managers through the files alone. The damage
 * tests follow one rule: an unusable user file is either moved aside, after which saving works, or
 * stays where it is, after which saving is refused. Tests that need a file size limit or fewer
 * rights run that part in a child process.
 */
#include "app/document/CFormatsManager.h"

#include "app/core/CWXError.h"
#include "app/core/Enumerations.h"
#include "tests/framework/platform/FailureInChild.h"
#include "tests/support/ScratchFolder.h"

#include "framework/core/CException.h"

#include <gtest/gtest.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace slx {
namespace {

namespace fs = std::filesystem;

// Joins the text as it stands, without escaping, so a caller can put in broken or oversized
// content and know the exact byte count around it.
std::string FormatsFile(const std::string& formats)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<formats version=\"1\">\n" + formats
        + "</formats>\n";
}

// Gives one format with one portrait sheet. Attributes go in unescaped and must be quoted by the
// caller; an empty `items` leaves a sheet without items.
std::string FormatElement(const std::string& id, const std::string& attributes = "",
                          const std::string& items = "<item type='disc'/>")
{
    return "<format id='" + id + "' name='n' " + attributes + "><sheet orientation='Portrait'>"
        + items + "</sheet></format>\n";
}

// Turns the description into UTF-8 bytes, so that it compares directly with expected texts built
// from `std::string` paths.
std::string Text(const tovu::CException& error)
{
    return tovu::toUTF8Bytes(error.getDescription());
}

// Keeps list order and duplicates, so one comparison checks the count, the order and the ids
// together.
std::vector<wxString> IdsOf(const CFormatsManager& manager)
{
    std::vector<wxString> ids;
    for (int i = 0; i < manager.GetFormatCount(); ++i)
        ids.push_back(manager.GetFormat(i)->id);
    return ids;
}

// Every test gets a scratch folder of its own with an empty data and an empty user folder; files
// are written by the test itself before it loads.
class FormatsManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directory(DataDir());
        fs::create_directory(UserDir());
    }

    std::string DataDir() const { return scratch / "data"; }
    std::string UserDir() const { return scratch / "user"; }
    // The one path that loading reads the user's formats from and `Save` writes them to.
    std::string UserFile() const { return UserDir() + "/formats.xml"; }

    // Makes a new manager instead of loading twice into one, because a second `Load` on the same
    // object has no effect.
    tovu::P<CFormatsManager> Loaded()
    {
        auto manager = CFormatsManager::Create();
        manager->Load(wxFileName::DirName(wxString::FromUTF8(DataDir())),
                      wxFileName::DirName(wxString::FromUTF8(UserDir())));
        return manager;
    }

    ScratchFolder scratch;
    // Holds back wxWidgets log output while the fixture lives, as many tests provoke errors on
    // purpose.
    wxLogNull quiet;
};

TEST_F(FormatsManagerTest, UserFormatsComeFirstAndEveryChildIsAFormat)
{
    // Neither the root's name nor a child's name matters here: `catalogue` is accepted as root and
    // `anything` with an empty id still counts as a format. The repeated `built` stays in the list
    // twice.
    ScratchFolder::write(DataDir() + "/formats.xml",
                         "<catalogue>" + FormatElement("shared", "standard='true'")
                             + FormatElement("built") + FormatElement("built")
                             + "<anything id=''/></catalogue>");
    ScratchFolder::write(UserFile(), FormatsFile(FormatElement("SHARED")));
    const auto manager = Loaded();
    // One user format plus four from the program gives five. `SHARED` does not replace `shared`,
    // although the two differ only in case.
    EXPECT_EQ(IdsOf(*manager), (std::vector<wxString>{"SHARED", "shared", "built", "built", ""}));
    EXPECT_FALSE(manager->GetFormat(0)->isBuiltIn);
    EXPECT_TRUE(manager->GetFormat(1)->isBuiltIn);
    // The lookup ignores case, so both entries match `Shared`; the first in the list wins, and
    // that is the user's.
    EXPECT_EQ(manager->FindFormat("Shared"), manager->GetFormat(0).get());
    EXPECT_EQ(manager->GetBuiltInFile().GetFullPath(),
              wxString::FromUTF8(DataDir() + "/formats.xml"));

    // A second load with other folders changes nothing.
    manager->Load(wxFileName::DirName("/nonexistent"), wxFileName::DirName("/nonexistent"));
    EXPECT_EQ(manager->GetFormatCount(), 5);
    EXPECT_EQ(manager->GetUserFile().GetFullPath(), wxString::FromUTF8(UserFile()));
}

TEST_F(FormatsManagerTest, WithoutDataFolderOnlyTheUserFormatsLoad)
{
    // Plain `remove` is enough because the folder is still empty at this point.
    fs::remove(DataDir());
    ScratchFolder::write(UserFile(), FormatsFile(FormatElement("mine")));
    const auto manager = Loaded();
    EXPECT_EQ(IdsOf(*manager), std::vector<wxString>{"mine"});
    EXPECT_FALSE(manager->GetBuiltInFile().IsOk());
}

TEST_F(FormatsManagerTest, AddingChecksTheIdAndRemovingTheObject)
{
    // Loading lets the same id in twice, while `AddFormat` below refuses a duplicate.
    ScratchFolder::write(UserFile(), FormatsFile(FormatElement("twice") + FormatElement("twice")));
    const auto manager = Loaded();
    ASSERT_EQ(manager->GetFormatCount(), 2);

    struct Case
    {
        const char* id;
        const char* error;
    };
    // The second id differs from the loaded `twice` only in case, so the check for duplicates has
    // to ignore case.
    const Case cases[] = {
        {"", "CFormatsManager.AddFormat: No Format Id defined"},
        {"TWICE", "CFormatsManager.AddFormat: Format Id already existing."},
    };
    for (const Case& c : cases) {
        auto format = CDocumentFormat::Create();
        format->id = c.id;
        try {
            manager->AddFormat(format);
            // Reached only when `AddFormat` did not throw; without it a missing error would pass
            // unnoticed.
            ADD_FAILURE() << c.id;
        } catch (const wxutil::CWXError& error) {
            EXPECT_EQ(error.GetMessage(), c.error);
        }
    }
    EXPECT_EQ(manager->GetFormatCount(), 2);

    auto added = CDocumentFormat::Create();
    added->id = "new";
    manager->AddFormat(added);
    EXPECT_EQ(manager->GetFormat(2), added);

    // A copy is a different object with the same content. Removing it must leave all three
    // formats, which shows that removal goes by object and not by equal content.
    auto copy = CDocumentFormat::Create();
    copy->Assign(*added);
    manager->RemoveFormat(copy.get());
    EXPECT_EQ(manager->GetFormatCount(), 3);
    // Index 1 is the second `twice`; the first one stays and `new` moves from index 2 to 1.
    manager->RemoveFormat(manager->GetFormat(1).get());
    EXPECT_EQ(IdsOf(*manager), (std::vector<wxString>{"twice", "new"}));
    EXPECT_EQ(manager->GetFormat(1), added);
}

TEST_F(FormatsManagerTest, NewIdsUseTheLoginName)
{
    const wxString user = wxGetUserId();
    // The expected ids are built from the login name, so the test means nothing without one.
    ASSERT_FALSE(user.empty());
    const auto manager = CFormatsManager::Create();
    EXPECT_EQ(manager->NewFormatId(), user + ".1");
    // The second id is in upper case. `.1` and `.2` must both count as taken for the next free
    // number to be 3, so the comparison ignores case here too.
    for (const wxString& id : {user + ".1", user.Upper() + ".2"}) {
        auto format = CDocumentFormat::Create();
        format->id = id;
        manager->AddFormat(format);
    }
    EXPECT_EQ(manager->NewFormatId(), user + ".3");
}

TEST_F(FormatsManagerTest, DefaultSearchesPreferDefaultThenStandard)
{
    const std::string jewel = "<item type='jewel-case-back'/>";
    // Indices after loading: 0 `no-sheets`, 1 `letter-default`, 2 `a4-standard`, 3 `a4-default`, 4
    // `a4-plain`. The lines after the load address the formats by these positions, so the order
    // must not change.
    ScratchFolder::write(UserFile(),
                         FormatsFile(FormatElement("no-sheets", "default='true'", "")
                                     + FormatElement("letter-default", "default='true'", "")
                                     + FormatElement("a4-standard", "standard='true'", jewel)
                                     + FormatElement("a4-default", "default='true'", jewel)
                                     + FormatElement("a4-plain", "", "<item type='disc'/>")));
    auto manager = Loaded();
    // The element helper always writes a sheet, so the format without sheets is made here. It
    // comes first and has the default flag, and the searches must pass over it without touching a
    // sheet.
    manager->GetFormat(0)->SetSheetCount(0);
    manager->GetFormat(1)->GetSheet(0)->paperId = 1;
    manager->GetFormat(1)->GetSheet(0)->AddItem(
        CSheetItemFormat::NewInstance(ItemType::JewelCaseFront));

    // The second argument is the paper id. With 3, `a4-default` beats `a4-standard` although it
    // stands later in the list; with 1, only the sheet changed above fits.
    EXPECT_EQ(manager->FindDefaultFormat(TargetType::JewelCase, 3)->id, "a4-default");
    EXPECT_EQ(manager->FindDefaultFormat(TargetType::JewelCase, 1)->id, "letter-default");
    // `a4-plain` has a disc but neither flag, and this search does not fall back to unflagged
    // formats.
    EXPECT_EQ(manager->FindDefaultFormat(TargetType::Disc, 3), nullptr);
    // A temporary format drops out of the search, so the standard one is next in line. The flag
    // stays set for the item searches below.
    manager->GetFormat(3)->isTemporary = true;
    EXPECT_EQ(manager->FindDefaultFormat(TargetType::JewelCase, 3)->id, "a4-standard");

    // Items: default, then standard, then any format without the default flag.
    EXPECT_EQ(manager->FindFormatWithItems({ItemType::JewelCaseBack}, {false})->id, "a4-standard");
    EXPECT_EQ(manager->FindFormatWithItems({ItemType::Disc}, {false})->id, "a4-plain");
    // With no items asked for, the first default format that has a sheet wins, so `no-sheets` is
    // skipped again.
    EXPECT_EQ(manager->FindFormatWithItems({}, {})->id, "letter-default");
    // The same disc was found with `false` two lines up, so the second list has to match as well
    // as the item type.
    EXPECT_EQ(manager->FindFormatWithItems({ItemType::Disc}, {true}), nullptr);
}

TEST_F(FormatsManagerTest, SavesOnlyTheUsersFormatsAndReloadsThem)
{
    ScratchFolder::write(DataDir() + "/formats.xml", FormatsFile(FormatElement("built")));
    ScratchFolder::write(UserFile(), FormatsFile(FormatElement("mine", "vendor='V'")));
    auto manager = Loaded();
    // Stands for a format that lives in the list but must not reach the user's file.
    auto temporary = CDocumentFormat::Create();
    temporary->id = "from-project";
    temporary->isTemporary = true;
    manager->AddFormat(temporary);
    auto added = CDocumentFormat::Create();
    added->Assign(*manager->GetFormat(0));
    // `AddFormat` refuses an id that is already in the list, so the copy gets its own before it
    // goes in.
    added->id = "added";
    // The characters that XML must escape, to show that they survive writing and reading.
    added->name = "Added <&> \"format\"";
    added->GetSheet(0)->GetItem(0)->backgroundOverlap = 1.5;
    manager->AddFormat(added);
    manager->Save();

    const std::string saved = ScratchFolder::read(UserFile());
    // Needs the `xmllint` tool on the path; a non-zero result means the file is not well-formed,
    // or that the tool could not run.
    EXPECT_EQ(std::system(("xmllint --noout '" + UserFile() + "'").c_str()), 0);
    // A single name also shows that saving leaves no helper file behind.
    EXPECT_EQ(ScratchFolder::names(UserDir()), std::vector<std::string>{"formats.xml"});
    // With the program's file gone, the ids after reloading can only come from the saved user
    // file.
    fs::remove(DataDir() + "/formats.xml");
    auto reloaded = Loaded();
    EXPECT_EQ(IdsOf(*reloaded), (std::vector<wxString>{"mine", "added"}));
    EXPECT_EQ(reloaded->GetFormat(1)->name, "Added <&> \"format\"");
    reloaded->Save();
    // Saving what was just loaded must give the same bytes, which also covers values not compared
    // one by one, such as the overlap of 1.5.
    EXPECT_EQ(ScratchFolder::read(UserFile()), saved);

    // Only built-in and temporary formats: a root with its version alone.
    auto builtInOnly = Loaded();
    for (int i = 0; i < builtInOnly->GetFormatCount(); ++i)
        builtInOnly->GetFormat(i)->isBuiltIn = true;
    builtInOnly->Save();
    EXPECT_EQ(ScratchFolder::read(UserFile()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<formats version=\"1\"/>\n");
}

TEST_F(FormatsManagerTest, FailedSaveReportsAndKeepsTheOldFile)
{
    ScratchFolder::write(UserFile(), FormatsFile(FormatElement("mine")));
    const std::string old = ScratchFolder::read(UserFile());
    auto manager = Loaded();
    auto added = CDocumentFormat::Create();
    added->id = "added";
    manager->AddFormat(added);

    // The folder is gone and a file stands in its place.
    const std::string moved = scratch / "moved";
    fs::rename(UserDir(), moved);
    ScratchFolder::write(UserDir(), "not a folder");
    EXPECT_THROW(manager->Save(), tovu::CException);
    EXPECT_EQ(ScratchFolder::read(UserDir()), "not a folder");
    // The file has to go first, as a folder cannot be renamed onto an existing file.
    fs::remove(UserDir());
    fs::rename(moved, UserDir());

    // A file size limit stops the write half way: in a child, so that the limit stays there.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // Ten bytes end before the XML declaration does. With `SIGXFSZ` ignored, the write fails
        // with an error that `Save` can report, where the signal would otherwise kill the child.
        const rlimit limit{10, 10};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The exit code carries the result: 0 when `Save` threw, 1 when it claimed success.
        // `_exit` skips destructors and exit handlers, so the child does not clean up the scratch
        // folder its parent still uses.
        try {
            manager->Save();
        } catch (const tovu::CException&) {
            ::_exit(0);
        }
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit code to look at, so this is checked first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save reported success";
    // The old content must survive a write that broke off, and no partly written file may lie
    // beside it.
    EXPECT_EQ(ScratchFolder::read(UserFile()), old);
    EXPECT_EQ(ScratchFolder::names(UserDir()), std::vector<std::string>{"formats.xml"});
}

TEST_F(FormatsManagerTest, DamagedUserFileIsMovedAsideAndReported)
{
    const std::string broken = "<formats><format id='lost'></formats>";
    ScratchFolder::write(UserFile(), broken);
    auto manager = Loaded();
    EXPECT_EQ(manager->GetFormatCount(), 0);
    std::vector<std::string> names = ScratchFolder::names(UserDir());
    ASSERT_EQ(names.size(), 1u);
    // `rfind` with position 0 tests for a prefix; the rest of the name is not fixed, so it is
    // taken from the folder listing.
    EXPECT_EQ(names[0].rfind("formats-unreadable-", 0), 0u) << names[0];
    EXPECT_EQ(ScratchFolder::read(UserDir() + "/" + names[0]), broken);
    ASSERT_EQ(manager->GetLoadProblems().size(), 1u);
    EXPECT_EQ(Text(*manager->GetLoadProblems()[0]),
              "The paper formats file '" + UserFile()
                  + "' cannot be used: it is no readable XML document. It was renamed to '"
                  + UserDir() + "/" + names[0]
                  + "', so nothing is lost; the formats it holds are not available.");

    // A second damaged file never replaces the first one moved aside.
    ScratchFolder::write(UserFile(), broken + " ");
    // Called only for its effect on the folder. The extra blank in the content makes the two
    // damaged files distinguishable.
    Loaded();
    names = ScratchFolder::names(UserDir());
    ASSERT_EQ(names.size(), 2u);
    std::string contents;
    for (const auto& name : names)
        contents += ScratchFolder::read(UserDir() + "/" + name) + "|";
    // Which of the two names sorts first is left open, so both orders are accepted.
    EXPECT_TRUE(contents == broken + "|" + broken + " |"
                || contents == broken + " |" + broken + "|")
        << contents;

    // Once the damaged file has been moved aside its path is free, so this manager may save: two
    // files set aside plus a new `formats.xml` make three.
    manager->Save();
    EXPECT_EQ(ScratchFolder::names(UserDir()).size(), 3u);
}

TEST_F(FormatsManagerTest, FilesBeyondTheLimitsAreMovedAsideAndReported)
{
    // A format and comments and blanks that take the file to `size` bytes.
    const auto padded = [](size_t size) {
        // The filler is the wanted size less that of the file without filler, so the result has
        // exactly `size` bytes.
        std::string filler(size - FormatsFile(FormatElement("big")).size(), ' ');
        // Seven blanks become a comment of seven characters, so the length does not change. The
        // comments break the blanks into runs of about 1 KB, far below the 64 KB limit for one
        // text; otherwise that limit would refuse the file first.
        for (size_t at = 0; at + 1024 <= filler.size(); at += 1024)
            filler.replace(at, 7, "<!---->");
        return FormatsFile(FormatElement("big") + filler);
    };
    // One format with one sheet: the items make up the rest of the entries.
    const auto withEntries = [](int entries) {
        // Counting starts at 2 because the format and its sheet are entries too: 100000 entries
        // mean 99998 items.
        std::string items;
        for (int i = 2; i < entries; ++i)
            items += "<item type='disc'/>";
        return FormatsFile(FormatElement("many", "", items));
    };
    struct Case
    {
        const char* name;
        std::string file;
        int formats;
    };
    // The entry and byte limits are each tried at the last allowed value and one above. In the
    // last case the content alone fills the stretch, so the comment marks take it over.
    const Case cases[] = {
        {"as many entries as allowed", withEntries(CFormatsManager::kMaxEntries), 1},
        {"one entry more", withEntries(CFormatsManager::kMaxEntries + 1), 0},
        {"as many bytes as allowed", padded(CFormatsManager::kMaxFileSize), 1},
        {"one byte more", padded(CFormatsManager::kMaxFileSize + 1), 0},
        {"a comment longer than a stretch may be",
         FormatsFile("<!--" + std::string(CFormatsManager::kMaxStretch, ' ') + "-->"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts every case with an empty folder, so that exactly one file is expected afterwards.
        fs::remove_all(UserDir());
        fs::create_directory(UserDir());
        ScratchFolder::write(UserFile(), c.file);
        const auto manager = Loaded();
        EXPECT_EQ(manager->GetFormatCount(), c.formats);
        const std::vector<std::string> names = ScratchFolder::names(UserDir());
        ASSERT_EQ(names.size(), 1u);
        if (c.formats > 0) {
            EXPECT_EQ(names[0], "formats.xml");
            EXPECT_TRUE(manager->GetLoadProblems().empty());
            continue;
        }
        EXPECT_EQ(names[0].rfind("formats-unreadable-", 0), 0u) << names[0];
        EXPECT_EQ(ScratchFolder::read(UserDir() + "/" + names[0]).size(), c.file.size());
        ASSERT_EQ(manager->GetLoadProblems().size(), 1u);
        // The same text names all three limits, whichever of them was exceeded.
        EXPECT_NE(Text(*manager->GetLoadProblems()[0])
                      .find("cannot be used: it is larger than a formats file may be (at most 4 "
                            "MB, 100000 formats, sheets and items, and 64 KB in one tag, comment "
                            "or text). It was renamed to"),
                  std::string::npos)
            << Text(*manager->GetLoadProblems()[0]);
    }
}

TEST_F(FormatsManagerTest, UserFileThatCannotBeReadStaysAndIsNeverOverwritten)
{
    const std::string mine = FormatsFile(FormatElement("mine"));
    ScratchFolder::write(UserFile(), mine);
    // Readable by nobody; the folders open to all, so that only reading the file fails.
    fs::permissions(UserFile(), fs::perms::none);
    fs::permissions(scratch.path(), fs::perms::all);
    fs::permissions(UserDir(), fs::perms::all);
    // The superuser may read a file whatever its mode, so the load has to run without privileges
    // for the permission to count.
    const test::ChildOutcome outcome =
        test::runInChild(test::ChildSetting::kUnprivileged, UserDir(), [this] {
            auto manager = Loaded();
            // Findings are gathered as text, since a failed expectation inside a child process
            // would not show up in the parent. The order is the format count, the load problems,
            // then the result of saving, with `|` between them.
            std::string report = std::to_string(manager->GetFormatCount()) + "|";
            for (const auto& problem : manager->GetLoadProblems())
                report += Text(*problem) + "|";
            auto added = CDocumentFormat::Create();
            added->id = "added";
            manager->AddFormat(added);
            try {
                manager->Save();
                report += "saved";
            } catch (const tovu::CException& error) {
                report += Text(error);
            }
            return test::Failure{0, report};
        });
    // Gives the owner access again, as the file is read back below.
    fs::permissions(UserFile(), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(outcome.reported);
    EXPECT_EQ(outcome.failure.text,
              "0|The paper formats file '" + UserFile()
                  + "' cannot be used: Permission denied. The formats it holds are not available;"
                    " the file is kept as it is and is not overwritten.|The paper formats file '"
                  + UserFile()
                  + "' could not be used when the program started, so it is not overwritten. "
                    "Move it away to save paper formats.");
    EXPECT_EQ(ScratchFolder::names(UserDir()), std::vector<std::string>{"formats.xml"});
    EXPECT_EQ(ScratchFolder::read(UserFile()), mine);
}

TEST_F(FormatsManagerTest, FifoOrDeeplyNestedUserFileIsRefusedByName)
{
    // The elements are also left unclosed, yet the expected reason is the nesting: the depth limit
    // must stop the reading before the missing end tags are noticed.
    std::string deep = "<formats>";
    for (int i = 0; i < 30000; ++i)
        deep += "<format>";
    struct Case
    {
        const char* name;
        std::string content; ///< Empty: a FIFO, which would block a plain open until a writer came.
        const char* reason;
        bool movedAside;
    };
    const Case cases[] = {
        {"FIFO", "",
         "it is not a regular file. The formats it holds are not available; the file "
         "is kept as it is and is not overwritten.",
         false},
        {"elements nested 30000 deep", deep,
         "its elements nest deeper than 64 levels. It was renamed to", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(UserDir());
        fs::create_directory(UserDir());
        if (c.content.empty())
            ASSERT_EQ(::mkfifo(UserFile().c_str(), 0600), 0);
        else
            ScratchFolder::write(UserFile(), c.content);
        const auto manager = Loaded();
        EXPECT_EQ(manager->GetFormatCount(), 0);
        ASSERT_EQ(manager->GetLoadProblems().size(), 1u);
        const std::string problem = Text(*manager->GetLoadProblems()[0]);
        // Only the beginning is compared, because the text for a file moved aside goes on with a
        // name that is not known beforehand.
        EXPECT_EQ(
            problem.find("The paper formats file '" + UserFile() + "' cannot be used: " + c.reason),
            0u)
            << problem;
        const std::vector<std::string> names = ScratchFolder::names(UserDir());
        ASSERT_EQ(names.size(), 1u);
        // Two conditions compared with each other: the name is unchanged exactly when the file was
        // not to be moved aside.
        EXPECT_EQ(names[0] == "formats.xml", !c.movedAside) << names[0];
        // A file left in its place is never replaced.
        bool saved = true;
        try {
            manager->Save();
        } catch (const tovu::CException&) {
            saved = false;
        }
        // Saving works only where the path was freed. The FIFO still stands there, so `Save` has
        // to throw.
        EXPECT_EQ(saved, c.movedAside);
    }
}

TEST_F(FormatsManagerTest, DamagedProgramFileIsReportedAndLeftAlone)
{
    // The root is never closed. A user file in this state would be renamed; the program's own file
    // must keep its name and only be reported, while the user's formats still load.
    ScratchFolder::write(DataDir() + "/formats.xml", "<formats>");
    ScratchFolder::write(UserFile(), FormatsFile(FormatElement("mine")));
    const auto manager = Loaded();
    EXPECT_EQ(IdsOf(*manager), std::vector<wxString>{"mine"});
    EXPECT_EQ(ScratchFolder::names(DataDir()), std::vector<std::string>{"formats.xml"});
    ASSERT_EQ(manager->GetLoadProblems().size(), 1u);
    EXPECT_EQ(Text(*manager->GetLoadProblems()[0]),
              "The paper formats file '" + DataDir()
                  + "/formats.xml' that comes with the program cannot be used: it is no readable "
                    "XML document. Its formats are not available.");
}

} // namespace
} // namespace slx
