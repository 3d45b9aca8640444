#include "app/core/ErrorReporting.h"

#include "app/core/CStatusFrame.h"
#include "app/core/LocalText.h"
#include "app/core/Questions.h"
#include "app/core/ToolkitText.h"
#include "app/core/TextPlaceholders.h"

#include "framework/platform/ILogManager.h"

#include <wx/dcscreen.h>
#include <wx/gdicmn.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/weakref.h>

#include <algorithm>
#include <vector>

namespace slx {

namespace {

/// A box's line holds about this many characters: GTK wraps a box's words near there.
constexpr int kLineCharacters = 50;
/// The folders of a path take at most this many lines of a box.
constexpr size_t kFolderLines = 2;

/// Breaks words wider than a box's line into lines of the box's font.
class CLineBreaker
{
public:
    CLineBreaker()
    {
        m_dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        m_limit = std::max(
            1, std::min(wxGetClientDisplayRect().width / 2, kLineCharacters * m_dc.GetCharWidth()));
    }

    bool Fits(const wxString& text) const { return m_dc.GetTextExtent(text).x <= m_limit; }

    /// The word as lines of the box; a path broken after its folders, its middle folders
    /// left out where they would take more than kFolderLines lines.
    wxString Break(const wxString& word) const
    {
        std::vector<wxString> segments;
        size_t start = 0;
        for (size_t slash = word.find('/'); slash != wxString::npos;
             slash = word.find('/', slash + 1)) {
            segments.push_back(word.substr(start, slash + 1 - start));
            start = slash + 1;
        }
        const wxString name = word.substr(start);
        std::vector<wxString> lines;
        for (const wxString& segment : segments)
            Pack(lines, segment);
        if (lines.size() > kFolderLines) {
            // The first line of folders, then as many of the last folders as fill a line.
            const wxString ellipsis = wxString::FromUTF8("\u2026/");
            wxString tail;
            for (auto segment = segments.rbegin(); segment != segments.rend(); ++segment) {
                if (!Fits(ellipsis + *segment + tail))
                    break;
                tail = *segment + tail;
            }
            lines.resize(1);
            lines.push_back(ellipsis + tail);
        }
        Pack(lines, name);
        wxString broken;
        for (const wxString& line : lines)
            broken += (broken.empty() ? "" : "\n") + line;
        return broken;
    }

private:
    /// Adds `text` to the last line where it fits, else on lines of its own, as many as it
    /// takes.
    void Pack(std::vector<wxString>& lines, wxString text) const
    {
        if (!lines.empty() && Fits(lines.back() + text)) {
            lines.back() += text;
            return;
        }
        while (!text.empty()) {
            wxArrayInt widths;
            m_dc.GetPartialTextExtents(text, widths);
            size_t fitting = 1;
            while (fitting < widths.size() && widths[fitting] <= m_limit)
                ++fitting;
            lines.push_back(text.substr(0, fitting));
            text = text.substr(fitting);
        }
    }

    wxScreenDC m_dc;
    int m_limit = 1;
};

void LogError(const tovu::String& text)
{
    try {
        if (const tovu::P<tovu::ILogManager> log = tovu::ILogManager::global)
            log->error(tovu::latin1Literal("slx"), text);
    } catch (...) {
        // A failing log must not hide the error being reported.
    }
}

/// A box with OK alone, once no status window stands over it.
void TellMessage(const wxString& text, const wxString& title, long style, wxWindow* parent)
{
    try {
        ShowAfterStatusWindows([text, title, style, owner = wxWeakRef<wxWindow>(parent)] {
            // Its window may have gone while the message waited.
            ShowMessageBox(text, title, style | wxCENTRE,
                           owner && !owner->IsBeingDeleted() ? owner.get() : nullptr);
        });
    } catch (...) {
        // Nothing more can be shown.
    }
}

void ShowErrorMessage(const wxString& text, wxWindow* parent)
{
    // OK alone, as the program's error boxes have always been.
    TellMessage(text, LocalText("slx.Error.Title", "Error"), wxOK, parent);
}

wxString InformationTitle()
{
    return LocalText("slx.CStandAloneWizard.Information", "Information");
}

} // namespace

void LogException(const tovu::String& operation, const tovu::CException& exception)
{
    try {
        tovu::String text = operation.isNull() ? tovu::latin1Literal("Exception during ")
                                               : "Exception during '" + operation + "' ";
        text += "(" + exception.getTitle() + "): " + exception.getDescription();
        LogError(text);
    } catch (...) {
        // A failing log must not hide the error being reported.
    }
}

void ReportError(const tovu::String& operation, const wxString& text, wxWindow* parent)
{
    try {
        const tovu::String during = operation.isNull() ? tovu::latin1Literal("Error during: ")
                                                       : "Error during '" + operation + "': ";
        LogError(during + wxutil::ToString(text));
    } catch (...) {
        // The box below still tells the user.
    }
    ShowErrorMessage(text, parent);
}

void ReportException(const tovu::String& operation, const tovu::CException& exception,
                     wxWindow* parent)
{
    wxString text;
    try {
        text = FormatPlaceholder(LocalText("slx.Error.Text", "An error occurred:\n\n%TEXT%"),
                                 "TEXT", wxutil::ToWx(exception.getDescription()));
    } catch (...) {
        // The log line below still records it.
    }
    ReportException(operation, exception, text, parent);
}

void ReportException(const tovu::String& operation, const tovu::CException& exception,
                     const wxString& text, wxWindow* parent)
{
    LogException(operation, exception);
    ShowErrorMessage(text, parent);
}

void ShowInformation(const wxString& text, wxWindow* parent)
{
    TellMessage(text, InformationTitle(), wxOK | wxICON_INFORMATION, parent);
}

bool ShowInformationOrCancel(const wxString& text, wxWindow* parent)
{
    return ShowMessageBox(text, InformationTitle(), wxOK | wxCANCEL | wxICON_INFORMATION | wxCENTRE,
                          parent)
        == wxID_OK;
}

void ShowWarning(const wxString& text, const wxString& title, wxWindow* parent)
{
    TellMessage(text, title, wxOK | wxICON_WARNING, parent);
}

wxString FitMessageText(const wxString& text)
{
    const CLineBreaker breaker;
    wxString fitted;
    wxString word;
    const auto flush = [&] {
        fitted += breaker.Fits(word) ? word : breaker.Break(word);
        word.clear();
    };
    for (const wxUniChar c : text) {
        if (c == ' ' || c == '\n' || c == '\t') {
            flush();
            fitted += c;
        } else {
            word += c;
        }
    }
    flush();
    return fitted;
}

} // namespace slx
