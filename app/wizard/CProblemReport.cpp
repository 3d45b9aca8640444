/*
 * Merges an HTML template and the log into one page, which then goes to the browser or into a file
 * the user picks. ShowProblemReport collects paths, languages and the form address and calls Run,
 * which reads both inputs, lets MakePlaceholders gather the raw texts and FillTemplate insert
 * them. The address decides the last step: the constructor blanks one that is not a web address,
 * and HasReceiver then leads Run to SendPage or OfferToSave. The fields are set at construction
 * and not changed afterwards, so the page and the chosen route agree on the address.
 */
#include "app/wizard/CProblemReport.h"

#include "app/core/CFileReplacementStream.h"
#include "app/core/CLogManager.h"
#include "app/core/IProgramServices.h"
#include "app/core/ErrorReporting.h"
#include "app/core/FileDialogs.h"
#include "app/core/LocalText.h"
#include "app/core/ProductName.h"
#include "app/core/ProgramFolders.h"
#include "app/core/ProgramSettings.h"
#include "app/core/SystemLanguage.h"
#include "app/core/ToolkitText.h"
#include "app/core/TextPlaceholders.h"
#include "app/core/Questions.h"

#include "framework/platform/CURI.h"
#include "framework/platform/CURIErrors.h"
#include "framework/platform/IInStream.h"
#include "framework/platform/IOutStream.h"
#include "framework/platform/IStreamFactory.h"
#include "framework/platform/IStreamManager.h"
#include "framework/platform/ISystem.h"
#include "framework/platform/NativePath.h"

#include <wx/app.h>
#include <wx/confbase.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <cstdlib>

namespace slx {

namespace {

constexpr int kChunkBytes = 64 * 1024;

/// The stream's bytes; past `limit` either the newest `limit` bytes are kept (`keepEnd`) or
/// the read fails.
std::string readStream(const tovu::P<tovu::IURI>& uri, int shareMode, size_t limit, bool keepEnd)
{
    const tovu::P<tovu::IInStream> stream = tovu::openInStream(uri, shareMode);
    std::string bytes;
    std::string chunk(kChunkBytes, '\0');
    for (;;) {
        const int32_t count = stream->read(chunk.data(), kChunkBytes);
        if (count <= 0)
            break;
        bytes.append(chunk.data(), static_cast<size_t>(count));
        if (bytes.size() > limit) {
            if (!keepEnd)
                throw tovu::CFileError(tovu::latin1Literal("The file %URI% is too large."),
                                       uri.get());
            // Trimming waits until twice the limit, so the kept bytes are not moved for each
            // chunk. With a limit of 262144, eight chunks make 524288 bytes and stay; a ninth
            // makes 589824, and the oldest 327680 are dropped.
            if (bytes.size() > 2 * limit)
                bytes.erase(0, bytes.size() - limit);
        }
    }
    return bytes;
}

/// Invalid UTF-8 sequences become replacement characters.
std::string asUtf8(const std::string& bytes)
{
    return tovu::toUTF8Bytes(tovu::utf8StringN(bytes.data(), static_cast<int>(bytes.size())));
}

std::string utf8(const wxString& text)
{
    return text.utf8_string();
}

std::string utf8(const tovu::String& text)
{
    return tovu::toUTF8Bytes(text);
}

bool isWebAddress(const tovu::String& address)
{
    const std::string text = utf8(address);
    return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
}

wxString reportTitle()
{
    return FormatPlaceholder(LocalText("slx.CApp.ProblemReport.Title", "Problem Report: %APPNAME%"),
                             "APPNAME", kProductName);
}

} // namespace

tovu::P<CProblemReport> CProblemReport::Create(const tovu::String& templateFile,
                                               const tovu::String& edition,
                                               const tovu::String& version,
                                               const tovu::String& language,
                                               const tovu::String& systemLanguage,
                                               const tovu::String& formAction)
{
    return tovu::adopt(
        new CProblemReport(templateFile, edition, version, language, systemLanguage, formAction));
}

// An address without an accepted prefix is stored as empty rather than refused with an error. The
// report can still be made then; HasReceiver is false and Run offers to save it.
CProblemReport::CProblemReport(const tovu::String& templateFile, const tovu::String& edition,
                               const tovu::String& version, const tovu::String& language,
                               const tovu::String& systemLanguage, const tovu::String& formAction)
    : m_templateFile(templateFile),
      m_edition(edition),
      m_version(version),
      m_language(language),
      m_systemLanguage(systemLanguage),
      m_formAction(isWebAddress(formAction) ? formAction : tovu::String())
{}

// Both inputs are read before anything is written or shown, so a failure in either leaves no
// half-made page behind. The handlers catch only tovu::CException; other exceptions pass through
// to the caller.
void CProblemReport::Run(const CLogManager& logs, wxWindow* parent)
{
    std::string page;
    try {
        page = asUtf8(readStream(tovu::CURI::createFromPath(m_templateFile),
                                 tovu::IStreamFactory::kShareRead, kMaxTemplateBytes, false));
    } catch (const tovu::CException& error) {
        ReportException(tovu::latin1Literal("read problemreport.html"), error);
        return;
    }
    std::string log;
    try {
        const tovu::P<tovu::IURI> logFile = logs.GetLogFileURI();
        // Without a file the lines went to standard error: the report has no log to show.
        if (logFile) {
            // The order matters: conversion can lengthen the text, so the size limit is applied
            // after it. The log is opened with a share mode that admits writers, unlike the
            // template, as the program may still be adding lines.
            log = KeepNewest(asUtf8(readStream(logFile, tovu::IStreamFactory::kShareReadWrite,
                                               kMaxLogBytes, true)),
                             kMaxLogBytes);
        }
    } catch (const tovu::CException& error) {
        ReportException(tovu::latin1Literal("read log.txt"), error);
        return;
    }
    // The log is moved into the list, so `log` must not be used after this. The list is a
    // temporary that lives until FillTemplate has returned, which is as long as its pointers into
    // it are needed.
    const std::string filled = FillTemplate(page, MakePlaceholders(std::move(log)));
    if (!HasReceiver()) {
        OfferToSave(filled, parent);
        return;
    }
    try {
        SendPage(filled);
    } catch (const tovu::CException& error) {
        ReportException(tovu::latin1Literal("send problem report"), error);
    }
}

// The texts are returned unescaped; FillTemplate escapes each one, and escaping here as well would
// show entities such as "&amp;" to the reader. A name must not contain "#", since FillTemplate
// ends a name at the next one.
std::vector<CProblemReport::Placeholder> CProblemReport::MakePlaceholders(std::string logText) const
{
    const wxString title = reportTitle();
    // Without a receiver the page says so in place of sending; with one the notice is empty.
    wxString notSent;
    if (!HasReceiver()) {
        notSent = FormatPlaceholder(
            LocalText("slx.CApp.ProblemReport.NotSent",
                      "This report cannot be sent from here: no receiver is set up. The setting "
                      "\"%SETTING%\" in the program's settings file holds the address of the web "
                      "form that receives problem reports."),
            "SETTING", kFormActionKey);
    }
    return {
        {"NOTSENTDESC", utf8(notSent)},
        {"NAMEDESC", utf8(LocalText("slx.CApp.ProblemReport.NameLabel", "Name:"))},
        {"EMAILDESC",
         utf8(LocalText("slx.CApp.ProblemReport.EMailAddressLabel", "Email Address:"))},
        {"EMAILIMPORTANT",
         utf8(LocalText("slx.CApp.ProblemReport.NeedEmailForAnswer",
                        "Please note that we can only answer your message if you provide your "
                        "e-mail address."))},
        {"THOUGHTSDESC", utf8(LocalText("slx.CApp.ProblemReport.MessageLabel", "Your Message:"))},
        {"SYSTEMREPORTDESC",
         utf8(LocalText("slx.CApp.ProblemReport.SystemReportLabel", "System Report:"))},
        {"REPORTTITLE", utf8(title)},
        {"TASKDESC",
         utf8(LocalText("slx.CApp.ProblemReport.FillOutFields",
                        "Please fill out all fields. Thank you for your work!"))},
        {"SUBMITCONTROLTEXT", utf8(LocalText("slx.CApp.ProblemReport.SubmitButton", "Submit"))},
        {"ERRORTEXT",
         utf8(LocalText("slx.CApp.ProblemReport.ResultError",
                        "There was a problem sending your message!"))},
        {"SUCCESSTEXT",
         utf8(LocalText("slx.CApp.ProblemReport.ResultSuccess",
                        "Thank you for your report. We will get back to you as "
                        "soon as possible."))},
        {"REPORT", std::move(logText)},
        {"THOUGHTS", std::string()},
        {"PRODUCT", kServiceProductNumber},
        {"EDITION", utf8(m_edition)},
        {"VERSION", utf8(m_version)},
        {"LANG", utf8(m_language)},
        {"SYSLANG", utf8(m_systemLanguage)},
        {"ENCODING", "UTF-8"},
        {"FORMACTION", utf8(m_formAction)},
        {"FORMENCTYPE", "application/x-www-form-urlencoded"},
        {"TYPENAME",
         utf8(LocalText("slx.CApp.ProblemReport.EnterName", "Please enter your name."))},
        {"TYPEEMAIL",
         utf8(LocalText("slx.CApp.ProblemReport.EnterEMail",
                        "Please enter an email address so we can contact you if "
                        "necessary."))},
        {"INVALIDEMAIL",
         utf8(LocalText("slx.CApp.ProblemReport.InvalidEmail",
                        "The email address is not valid! Please enter a valid email address so "
                        "we can contact you if necessary."))},
        {"TYPEMESSAGE",
         utf8(LocalText("slx.CApp.ProblemReport.EnterMessage", "Please enter a message."))},
    };
}

// Searches for pairs of "#" and copies what lies between matches. In "C# and #LANG#" the first
// pair, at 1 and 7, encloses " and ", which is no known name, so "C# and " is copied and the
// search resumes at 7. The pair at 7 and 12 then gives LANG. Each round moves `position` forward,
// so the loop ends.
std::string CProblemReport::FillTemplate(std::string_view page,
                                         const std::vector<Placeholder>& values)
{
    std::string filled;
    filled.reserve(page.size());
    size_t position = 0;
    for (;;) {
        const size_t open = page.find('#', position);
        const size_t close = open == std::string_view::npos ? open : page.find('#', open + 1);
        // No "#" or a single one without a partner is left: the rest, including that "#", is
        // ordinary text.
        if (close == std::string_view::npos) {
            filled.append(page.substr(position));
            return filled;
        }
        const std::string_view name = page.substr(open + 1, close - open - 1);
        const Placeholder* found = nullptr;
        // The search does not stop at the first hit, so of two entries with the same name the
        // later one wins.
        for (const Placeholder& value : values)
            if (value.first == name)
                found = &value;
        if (found) {
            filled.append(page.substr(position, open - position));
            filled += EscapeHtml(found->second);
            position = close + 1;
        } else {
            // The closing "#" may open the next placeholder.
            filled.append(page.substr(position, close - position));
            position = close;
        }
    }
}

// Each input character is looked at once, so the "&" of an entity just added is not escaped again:
// "<" gives "&lt;", not "&amp;lt;". Going byte by byte is sound for UTF-8, whose multi-byte
// sequences contain no ASCII bytes. Both kinds of quotes are covered so that a text can also stand
// inside an attribute value.
std::string CProblemReport::EscapeHtml(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// Cuts by bytes first, then drops everything through the first line end, which also removes a
// character the cut may have split. For "ab\ncd\nef" and 4 bytes, "d\nef" remains and then "ef".
std::string CProblemReport::KeepNewest(std::string text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    text.erase(0, text.size() - maxBytes);
    const size_t lineEnd = text.find('\n');
    // Without a line end in the kept part there is no line start to begin from, and the result is
    // empty.
    text.erase(0, lineEnd == std::string::npos ? text.size() : lineEnd + 1);
    return text;
}

wxString CProblemReport::GetPageFolder()
{
    wxString folder;
    // A relative value is ignored, as the XDG base directory rules demand; it would otherwise
    // depend on the current directory. An empty value is not absolute either and takes the same
    // way.
    if (!wxGetEnv("XDG_CACHE_HOME", &folder) || !wxIsAbsolutePath(folder))
        folder = wxGetHomeDir() + "/.cache";
    // Missing parent folders are created too. The mode 0700 applies only to folders made here; an
    // existing one keeps its permissions.
    if (!wxDirExists(folder))
        wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
    return folder;
}

void CProblemReport::SendPage(const std::string& page) const
{
    const tovu::P<tovu::IURI> folder =
        tovu::CURI::createFromPath(wxutil::ToString(GetPageFolder() + "/"));
    // Created exclusively, for the user alone.
    const tovu::P<tovu::IURI> file = tovu::ISystem::global->createUniqueFile(
        folder.get(), tovu::latin1Literal("slx"), tovu::latin1Literal(".htm"));
    {
        // The inner block releases the stream before the browser is started. The page must be
        // written out by then, and the stream was opened with kShareNone.
        const tovu::P<tovu::IOutStream> stream =
            tovu::openOutStream(file, tovu::IStreamFactory::kShareNone);
        // The length must fit an int32_t. An escaped character takes at most six bytes, so the log
        // of at most 256 KiB adds no more than 1.5 MiB for each place where the template names
        // REPORT.
        stream->write(page.data(), static_cast<int32_t>(page.size()));
        stream->flush();
    }
    // The browser gets the page as one URL argument; no command line is built from the path.
    const wxString path = wxutil::ToWx(tovu::getNativePath(file.get(), false));
    // The conversion to a URL also encodes characters such as spaces. The file is not deleted
    // here, because the browser may read it only after this call has returned.
    wxLaunchDefaultBrowser(wxFileName::FileNameToURL(wxFileName(path)));
}

// The lowered copy serves the comparison only, so the user's spelling is kept: "Report.HTM" stays
// as it is, while "report.txt" becomes "report.txt.html".
wxString CProblemReport::WithHtmlExtension(const wxString& path)
{
    const wxString lower = path.Lower();
    if (lower.EndsWith(".html") || lower.EndsWith(".htm"))
        return path;
    return path + ".html";
}

void CProblemReport::OfferToSave(const std::string& page, wxWindow* parent) const
{
    const wxString title = reportTitle();
    const wxString text = FormatPlaceholder(
        LocalText("slx.CApp.ProblemReport.NotConfigured",
                  "Sending problem reports is not set up: there is no receiver for them. The "
                  "setting \"%SETTING%\" in the program's settings file holds the address of the "
                  "web form that receives them.\n\nYou can save the report as an HTML file and "
                  "send it by other means."),
        "SETTING", kFormActionKey);
    // Declared outside the block so that the file dialog is already destroyed when the writing
    // starts and an error box may appear.
    wxString path;
    {
        if (!AskYesNo(
                {.text = text,
                 .title = title,
                 .yesIsDefault = true,
                 .yesLabel = LocalText("slx.CApp.ProblemReport.SaveAsHtml", "&Save as HTML File…"),
                 .noLabel = wxID_CANCEL},
                parent))
            return;
        wxFileDialog files(parent,
                           LocalText("slx.CApp.ProblemReport.SaveTitle", "Save problem report"),
                           wxString(), "problem-report.html",
                           LocalText("slx.CApp.ProblemReport.HtmlFiles", "HTML files")
                               + " (*.html;*.htm)|*.html;*.htm",
                           wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        files.Centre(wxBOTH);
        // The extension is added inside the callback, so the path that comes back is already the
        // final one. An empty path means that no file was chosen.
        path = ShowFileDialog(files, [](const wxString& chosen, const wxFileDialog&) {
            return WithHtmlExtension(chosen);
        });
        if (path.empty())
            return;
    }
    try {
        // Commit comes after the whole page has been handed over; an exception from Write skips it
        // and goes to the handler.
        CFileReplacementStream stream{wxFileName(path)};
        stream.Write(page.data(), page.size());
        stream.Commit();
    } catch (const tovu::CException& error) {
        ReportException(tovu::latin1Literal("save problem report"), error);
    }
}

// Does nothing when there are no program services or no log manager, as Run needs a log manager to
// ask for the file.
void ShowProblemReport()
{
    IProgramServices* services = CurrentProgramServices();
    const tovu::P<CLogManager> logs = services ? services->GetLogManager() : nullptr;
    if (!logs)
        return;
    wxFileName templateFile = CurrentProgramFolders().misc;
    templateFile.SetFullName(CProblemReport::kTemplateName);
    wxString formAction;
    // The leading "/" reads from the root group whatever group the settings currently stand in.
    // Without settings the address stays empty, and the report can only be saved.
    if (wxConfigBase* config = CurrentProgramSettings())
        formAction = config->Read(wxString("/") + CProblemReport::kFormActionKey, wxString());
    // `services` can be used without a test here, since a log manager was obtained through it. The
    // report is a temporary that lives until Run returns, dialogs included.
    CProblemReport::Create(
        wxutil::ToString(templateFile.GetFullPath()), tovu::latin1Literal(kServiceEdition),
        tovu::latin1Literal(kProductVersion), wxutil::ToString(services->GetLanguage()),
        wxutil::ToString(wxutil::GetSystemLanguageName()), wxutil::ToString(formAction))
        ->Run(*logs, wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
}

} // namespace slx
