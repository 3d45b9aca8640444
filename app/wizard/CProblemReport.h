// The problem report: the template "problemreport.html" filled with the program's log and the
// form's texts, written to the user's cache folder and opened in the default browser; without
// a receiver for its form, saved as an HTML file of the user's choice instead.
#pragma once

#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

#include <wx/string.h>

class wxWindow;

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace slx {

class CLogManager;

/// The program itself sends nothing: the browser posts the form, and only when an address
/// for it is configured. Without one the user is told so and may save the report.
class CProblemReport : public tovu::CObject
{
public:
    static constexpr const char* kTemplateName = "problemreport.html";
    /// The configuration value (root group) holding the address the form posts to; empty
    /// (the default) posts nothing.
    static constexpr const char* kFormActionKey = "ProblemReportAddress";
    /// Only the newest part of a longer log goes into the page.
    static constexpr int kMaxLogBytes = 256 * 1024;
    static constexpr int kMaxTemplateBytes = 1024 * 1024;

    /// One "#NAME#" of the template and its text (UTF-8, not yet escaped).
    using Placeholder = std::pair<std::string, std::string>;

    /// `formAction` is used only when it is an http or https address.
    static tovu::P<CProblemReport> Create(const tovu::String& templateFile,
                                          const tovu::String& edition, const tovu::String& version,
                                          const tovu::String& language,
                                          const tovu::String& systemLanguage,
                                          const tovu::String& formAction);

    /// Reads the template and the log and fills the page. With a receiver the page is written
    /// and opened; without one a message says that sending is not set up, names the setting
    /// and offers to save the page as an HTML file. Each failing stage is logged and shown in
    /// the error box, and ends the run.
    void Run(const CLogManager& logs, wxWindow* parent = nullptr);

    /// True when the form posts to an address.
    bool HasReceiver() const { return !m_formAction.isEmpty(); }
    /// `path` with ".html" appended unless it ends in ".html" or ".htm" (any letter case).
    static wxString WithHtmlExtension(const wxString& path);

    /// The placeholders and their texts for a log text.
    std::vector<Placeholder> MakePlaceholders(std::string logText) const;
    /// `page` with every "#NAME#" of `values` replaced by its HTML-escaped text, in one pass:
    /// an inserted text is never searched again. Unknown names stay as they are.
    static std::string FillTemplate(std::string_view page, const std::vector<Placeholder>& values);
    static std::string EscapeHtml(std::string_view text);
    /// The end of `text` from a line start on, at most `maxBytes` long.
    static std::string KeepNewest(std::string text, size_t maxBytes);
    /// $XDG_CACHE_HOME, else ~/.cache; created for the user alone when missing.
    static wxString GetPageFolder();

private:
    CProblemReport(const tovu::String& templateFile, const tovu::String& edition,
                   const tovu::String& version, const tovu::String& language,
                   const tovu::String& systemLanguage, const tovu::String& formAction);

    /// Writes the page into a new file of its own and opens it.
    void SendPage(const std::string& page) const;
    /// Tells that sending is not set up and saves the page where the user chooses.
    void OfferToSave(const std::string& page, wxWindow* parent) const;

    tovu::String m_templateFile;
    tovu::String m_edition;
    tovu::String m_version;
    tovu::String m_language;
    tovu::String m_systemLanguage;
    tovu::String m_formAction;
};

/// The main menu's problem report: the application's template, identity, language, form
/// address and log.
void ShowProblemReport();

} // namespace slx
