// The table of disc image forms: what the chooser offers is what opens by its row.
#include "app/disc/DiscImageForms.h"

#include <gtest/gtest.h>

#include <string>

namespace slx::test {
namespace {

// Every pattern the chooser offers opens its own row, in any case; a file of another extension
// is read by the one row that reads other files, a folder by the row of folders.
TEST(DiscImageForms, EachOfferedPatternOpensItsOwnRow)
{
    int offered = 0;
    const DiscImageForm* others = nullptr;
    for (const DiscImageForm* form : DiscImageForms()) {
        if (form->readsOtherFiles) {
            EXPECT_FALSE(others) << "a second row reads other files";
            others = form;
        }
        if (!form->pattern)
            continue;
        ++offered;
        const std::string pattern = form->pattern;
        ASSERT_EQ(pattern.substr(0, 2), "*.");
        std::string upper = pattern.substr(2);
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        for (const std::string& name : {"/discs/My Disc" + pattern.substr(1), "x." + upper}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(&DiscImageFormOf(name, false), form);
        }
        EXPECT_NE(DiscImagePatterns().Find(pattern), wxNOT_FOUND);
    }
    EXPECT_EQ(offered, 6);
    ASSERT_TRUE(others);
    EXPECT_EQ(&DiscImageFormOf("/discs/image.img", false), others);
    EXPECT_EQ(&DiscImageFormOf("/discs/noextension", false), others);
    const DiscImageForm& folder = DiscImageFormOf("/discs/Album.cue", true);
    EXPECT_FALSE(folder.extension);
    EXPECT_FALSE(folder.pattern);
}

} // namespace
} // namespace slx::test
