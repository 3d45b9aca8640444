// The open project: the disc content, one document of designs per target and the print
// options, with its file form ("*.slxprj") and the settings a new project starts from.
#pragma once

#include "app/document/CContent.h"
#include "app/document/CDocument.h"
#include "app/document/CDocumentFormat.h"
#include "app/document/CPictureTally.h"
#include "app/document/CZipCatalogue.h"

#include "app/core/CEventHubBase.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <wx/filename.h>
#include <wx/string.h>

#include <array>
#include <set>
#include <vector>

class wxConfigBase;

namespace slx {

class CGraphicDocument;
class CXmlNode;
class CZipResources;

class CProject : public tovu::CObject
{
public:
    static constexpr int kTargetCount = 6;
    static constexpr const char* kXmlEntry = "project.xml";

    /// Empty content, six disabled documents, print coloured on.
    static tovu::P<CProject> Create();

    /// `target` is a TargetType value (0 .. kTargetCount-1); throws std::out_of_range for
    /// others. The documents live as long as the project.
    tovu::P<CDocument> GetDocument(int target) const;
    /// Lives as long as the project.
    tovu::P<CContent> GetContent() const { return m_content; }
    /// Fills the content-bound elements of every document from the content, in target
    /// order; true when any element changed. Throws CTableOfContentsTooLarge after the whole pass when
    /// a table of contents was too large; that table keeps its rows.
    bool ApplyContent();
    /// The pictures its file holds or may come to hold without another picture (the
    /// content's thumbnails, the designs of every target, ticked or not, and those set aside
    /// by a change of paper format), but for the design `besides`
    /// (CGraphicElement::TallyPictures).
    CPictureTally TallyPictures(const CGraphicContainer* besides = nullptr) const;
    /// The full path of the file last loaded or saved; empty for a new project.
    wxString GetFileName() const { return m_fileName; }

    /// No file name, empty content, all four flags off (print coloured too), every document
    /// disabled and without items; the paper formats stay.
    void Clear();

    /// Writes the project file in one step and takes its name. Throws tovu::CFileError or
    /// wxutil::CWXError; the file, the file name and the modified flag then stay as they were.
    void Save(const wxFileName& file);
    /// Reads the project file into a fresh project and, once all of it was read, moves that
    /// into this one (content and documents stay the same objects) and adds the file's
    /// paper formats that the formats database lacks to it as temporary formats; clears the
    /// modified flag. Throws wxutil::CWXError for a file that is no project or cannot be
    /// read; this project and the formats database then stay as they were. `progress` hears
    /// of each archive entry as it is read; an exception it throws (the user's Cancel) ends
    /// the load the same way.
    void Load(const wxFileName& file, const CZipCatalogue::Progress& progress = {});

    /// Fills the root element: attributes, content, the paper formats of the enabled
    /// documents (each id once), then one element per enabled document.
    void WriteXml(CXmlNode* root, CZipResources* resources) const;
    /// Reads the root element into this project (print options, content, documents; the
    /// root's name is not examined). The file's paper formats that the formats database
    /// lacks are used as they are read and returned, marked temporary, for the caller to add;
    /// format elements without id are skipped with a log line.
    std::vector<tovu::P<CDocumentFormat>> ReadXml(const CXmlNode* root, CZipCatalogue* catalogue);

    /// The print options and, per target, whether it is designed and its paper format's id.
    void SaveSettings(wxConfigBase& config) const;
    /// Reads what SaveSettings writes: absent values give off and leave targets as they are;
    /// a stored format id gives its document that format from the formats database (a new
    /// default format when the database has none) and sets the targets-changed flag.
    void LoadSettings(wxConfigBase& config);

    /// Fills the documents from a cover-graphics file: every target with pictures gets a
    /// paper format offering their items (its current one when that does, else one from the
    /// formats database) and is enabled, each picture covering its item's design as a
    /// background image; all other targets are disabled. Content, options and file name
    /// stay. Throws wxutil::CWXError, leaving the project as it was, when the file cannot be
    /// read or none of its pictures can be placed.
    void NewFromCovers(const wxFileName& file);

    /// Changed since the last load or save: by a change that no design history takes back
    /// (SetModified), or by a design that stands away from its saved state.
    bool IsModified() const { return m_modified || !m_modifiedDesigns.empty(); }
    /// True marks a change that no design history takes back. False says the project
    /// matches its file (loaded, saved, or its changes dropped): every change is forgotten,
    /// and the designs take their present state as the saved one.
    void SetModified(bool modified);
    /// Whether `design` (an item's design, as its editor reports it) stands away from the
    /// state the project was saved in; undoing back to that state clears it. Only compared,
    /// never read.
    void SetDesignModified(const CGraphicDocument* design, bool modified);
    /// The design's editor goes: a change it still holds stays as one that nothing takes back.
    void ForgetDesign(const CGraphicDocument* design);
    /// Fired with id 0 whenever IsModified changes; the window title and menus follow it,
    /// and the designs mark their saved state when it turns false.
    tovu::P<CCustomEventHub> GetModifiedHub() const { return m_modifiedHub; }

    /// The choice of targets or formats changed; the main window rebuilds its pages.
    bool targetsChanged = false;
    bool printCutmarks = false;
    bool printColoured = true;

private:
    CProject();
    ~CProject() override = default;

    /// Takes over the state of `source`, keeping this project's content and documents.
    void TakeOver(CProject& source);

    /// Runs `change` and fires the modified hub when it changed IsModified.
    template <class Change>
    void ChangeModified(Change change);

    bool m_modified = false;
    std::set<const CGraphicDocument*> m_modifiedDesigns;
    tovu::P<CCustomEventHub> m_modifiedHub;
    std::array<tovu::P<CDocument>, kTargetCount> m_documents;
    tovu::P<CContent> m_content;
    wxString m_fileName;
};

} // namespace slx
