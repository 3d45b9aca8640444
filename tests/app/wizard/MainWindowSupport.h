// Checks shared by the main window's tests.
#pragma once

#include <gtest/gtest.h>

#include <wx/arrstr.h>
#include <wx/stattext.h>

namespace wizardtest {

/// The label shows the whole hint, wrapped into lines that fit its width, inside its page.
/// True when the label shows the whole hint in more than one line, each within the label,
/// and the label within its page: what ExpectTheWholeHintShows checks, to wait for.
inline bool TheWholeHintShows(const wxStaticText& label, const wxString& hint)
{
    wxString joined = label.GetLabel();
    joined.Replace("\n", " ");
    const wxArrayString lines = wxSplit(label.GetLabel(), '\n', 0);
    if (joined != hint || lines.size() < 2
        || label.GetSize().y < int(lines.size()) * label.GetCharHeight()
        || !label.GetParent()->GetClientRect().Contains(label.GetRect()))
        return false;
    for (const wxString& line : lines) {
        if (label.GetTextExtent(line).x > label.GetSize().x)
            return false;
    }
    return true;
}

inline void ExpectTheWholeHintShows(const wxStaticText& label, const wxString& hint)
{
    wxString joined = label.GetLabel();
    joined.Replace("\n", " ");
    EXPECT_EQ(joined, hint);
    const wxArrayString lines = wxSplit(label.GetLabel(), '\n', 0);
    EXPECT_GT(lines.size(), 1u);
    for (const wxString& line : lines)
        EXPECT_LE(label.GetTextExtent(line).x, label.GetSize().x) << line;
    EXPECT_GE(label.GetSize().y, int(lines.size()) * label.GetCharHeight());
    const wxRect page = label.GetParent()->GetClientRect();
    EXPECT_TRUE(page.Contains(label.GetRect())) << label.GetRect().width << " " << page.width;
}

} // namespace wizardtest
