// The user's documents (projects, themes, formats) are saved as any new file of the user's
// is made: with the permissions the umask leaves. A file saved over keeps its own.
#include "app/document/CFormatsManager.h"
#include "app/document/CProject.h"
#include "app/document/CTheme.h"

#include "tests/app/document/ProjectFixtures.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

namespace slx {
namespace {

// The mask drops the bits for the file type that st_mode also holds, and keeps the permissions
// with the set-id and sticky bits.
unsigned ModeOf(const std::string& path)
{
    struct stat status
    {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

TEST(SavedFileMode, ANewDocumentTakesTheUmaskAndOneSavedOverKeepsItsMode)
{
    testing_support::LoadShippedFormats();
    ScratchFolder scratch;
    std::filesystem::create_directory(scratch / "data");
    std::filesystem::create_directory(scratch / "user");
    const struct
    {
        const char* name;
        std::function<void(const std::string& path)> save;
    } documents[] = {
        {"case.slxprj",
         [](const std::string& path) {
             testing_support::FilledProject(1, 8)->Save(wxFileName(wxString::FromUTF8(path)));
         }},
        {"mine.slxtheme",
         [](const std::string& path) {
             CTheme::Create()->Save(wxFileName(wxString::FromUTF8(path)));
         }},
        {"user/formats.xml",
         [&scratch](const std::string&) {
             // Ignores the path, since the manager saves into the user folder it was loaded with.
             // The name in the table must therefore stay user/formats.xml.
             const tovu::P<CFormatsManager> formats = CFormatsManager::Create();
             formats->Load(wxFileName::DirName(wxString::FromUTF8(scratch / "data")),
                           wxFileName::DirName(wxString::FromUTF8(scratch / "user")));
             formats->Save();
         }},
    };
    // The umask can be read only by setting it, so this call fetches the value that is restored at
    // the end.
    const mode_t before = ::umask(0);
    for (const mode_t umask : {022, 027}) {
        ::umask(umask);
        for (const auto& document : documents) {
            SCOPED_TRACE(testing::Message()
                         << document.name << " under umask 0" << std::oct << umask);
            const std::string path = scratch / document.name;
            // The round before left a file with mode 0600; without removing it, the first save
            // would not create a new one.
            std::filesystem::remove(path);
            document.save(path);
            // New files ask for 0666, so a umask of 022 leaves 0644 and 027 leaves 0640.
            EXPECT_EQ(ModeOf(path), 0666u & ~umask);
            // Neither umask yields 0600, so a save that replaced the file without carrying over
            // its mode would show.
            ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
            document.save(path);
            EXPECT_EQ(ModeOf(path), 0600u);
        }
    }
    ::umask(before);
}

} // namespace
} // namespace slx
