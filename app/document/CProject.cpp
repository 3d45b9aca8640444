/*
 * Carries a project between memory and its outside forms: the zipped XML file, the settings and a
 * cover-graphics file. Load reads into a fresh project through ReadXml, adds the returned paper
 * formats to the database and only then hands the state over with TakeOver, so a failed read
 * leaves the open project alone. SetModified and SetDesignModified go through ChangeModified,
 * which tells the hub when the joint answer of the flag and the set of changed designs turns over.
 * Documents sit in an array indexed by target.
 */
#include "app/document/CProject.h"

#include "app/document/CFormatsManager.h"
#include "app/document/CGraphicImage.h"
#include "app/document/CoverGraphics.h"
#include "app/document/ZipContainerFile.h"

#include "app/core/CWXError.h"
#include "app/core/Enumerations.h"
#include "app/core/LocalText.h"
#include "app/core/ProductName.h"
#include "app/core/ToolkitText.h"
#include "app/core/TextPlaceholders.h"
#include "app/core/XmlConversion.h"
#include "app/core/XmlTree.h"

#include <wx/confbase.h>
#include <wx/log.h>

#include <algorithm>
#include <map>

namespace slx {

namespace {

// Serves both as an attribute in the project's XML and as a key in the settings, so a rename would
// lose the option in files and settings already written.
const char kCutmarksKey[] = "print-cutmarks";
const char kColouredKey[] = "print-coloured";

// The leading slash makes the path absolute, so keys built on it do not depend on the config's
// current path: the enabled state of target 3 lies at "/target3/design".
wxString TargetGroup(int target)
{
    return wxString::Format("/target%d/", target);
}

/// The first format whose id equals `id` ignoring case, as the formats database compares.
tovu::P<CDocumentFormat> FindById(const std::vector<tovu::P<CDocumentFormat>>& formats,
                                  const wxString& id)
{
    const auto found = std::find_if(formats.begin(), formats.end(), [&id](const auto& format) {
        return format->id.CmpNoCase(id) == 0;
    });
    return found == formats.end() ? nullptr : *found;
}

} // namespace

tovu::P<CProject> CProject::Create()
{
    return tovu::adopt(new CProject);
}

CProject::CProject() : m_modifiedHub(CCustomEventHub::Create()), m_content(CContent::Create())
{
    for (int target = 0; target < kTargetCount; ++target)
        m_documents[static_cast<size_t>(target)] = CDocument::Create(target);
}

tovu::P<CDocument> CProject::GetDocument(int target) const
{
    // A negative target becomes a huge index in the cast, so at() throws for -1 as it does for 6.
    return m_documents.at(static_cast<size_t>(target));
}

void CProject::Clear()
{
    m_fileName.clear();
    m_content->Clear();
    SetModified(false);
    targetsChanged = false;
    printCutmarks = false;
    printColoured = false;
    for (const tovu::P<CDocument>& document : m_documents)
        document->Clear();
}

// Compares IsModified before and after instead of watching the single changes: when a second
// design is marked while a first one is, the set grows from 1 to 2, the answer stays true and no
// event goes out.
template <class Change>
void CProject::ChangeModified(Change change)
{
    const bool before = IsModified();
    change();
    if (IsModified() == before)
        return;
    CNotifyEvent event(0, 0, 0);
    m_modifiedHub->Fire(event);
}

void CProject::SetModified(bool modified)
{
    ChangeModified([&] {
        m_modified = modified;
        if (!modified)
            m_modifiedDesigns.clear();
    });
}

void CProject::SetDesignModified(const CGraphicDocument* design, bool modified)
{
    ChangeModified([&] {
        if (modified)
            m_modifiedDesigns.insert(design);
        else
            m_modifiedDesigns.erase(design);
    });
}

// No event is needed: a design found in the set means IsModified was true before, and the flag
// keeps it true. The pointer has to leave the set, since another design could later be made at the
// same address.
void CProject::ForgetDesign(const CGraphicDocument* design)
{
    if (m_modifiedDesigns.erase(design) > 0)
        m_modified = true;
}

void CProject::Save(const wxFileName& file)
{
    SaveZipContainer(file, kXmlEntry, "project", [this](CXmlNode* root, CZipResources& resources) {
        WriteXml(root, &resources);
    });
    // Reached only when the container was written, as a throw skips it. The modified flag is not
    // touched here.
    wxFileName absolute(file);
    absolute.MakeAbsolute();
    m_fileName = absolute.GetFullPath();
}

void CProject::Load(const wxFileName& file, const CZipCatalogue::Progress& progress)
{
    CZipContainerReader reader(
        file,
        LocalText("slx.CProject.NoProject", "The file '%FILE%' is not a Vantrel 2009 project."));
    reader.GetCatalogue().SetProgress(progress);
    const CXmlNode* root = reader.ReadXml(kXmlEntry);
    const tovu::P<CProject> fresh = Create();
    // A new project has print coloured on; Clear turns it off, so both options start from off
    // before the file's values are read.
    fresh->Clear();
    std::vector<tovu::P<CDocumentFormat>> newFormats;
    reader.Read([&] { newFormats = fresh->ReadXml(root, &reader.GetCatalogue()); });

    // Nothing below fails: ReadXml left out the ids the database has or refuses.
    CFormatsManager* database = CFormatsManager::GetInstance();
    // The formats join the database only now that the whole file was read; until here the
    // documents found them through ReadXml's own list.
    for (const tovu::P<CDocumentFormat>& format : newFormats)
        database->AddFormat(format);
    TakeOver(*fresh);
    wxFileName absolute(file);
    absolute.MakeAbsolute();
    m_fileName = absolute.GetFullPath();
}

// Copies the plain fields but passes on the content's item objects themselves, so the source is to
// be dropped afterwards, as Load does.
void CProject::TakeOver(CProject& source)
{
    SetModified(false);
    targetsChanged = false;
    printCutmarks = source.printCutmarks;
    printColoured = source.printColoured;
    m_content->Clear();
    m_content->title = source.m_content->title;
    m_content->subtitle = source.m_content->subtitle;
    m_content->type = source.m_content->type;
    for (int i = 0; i < source.m_content->GetItemCount(); ++i)
        m_content->AddItem(source.m_content->GetItem(i));
    // A target the file leaves out keeps its paper format, as after Clear.
    for (size_t target = 0; target < m_documents.size(); ++target) {
        if (source.m_documents[target]->enabled)
            m_documents[target]->TakeOver(*source.m_documents[target]);
        else
            m_documents[target]->Clear();
    }
}

CPictureTally CProject::TallyPictures(const CGraphicContainer* besides) const
{
    CPictureTally tally;
    for (int i = 0; i < m_content->GetItemCount(); ++i) {
        const wxBitmap* thumbnail = m_content->GetItem(i)->GetThumbnail();
        // The sides are widened before they are multiplied: 50000 by 50000 is 2.5 billion, past
        // what a 32-bit int holds.
        if (thumbnail && thumbnail->IsOk())
            tally.AddPixels(uint64_t(thumbnail->GetWidth()) * uint64_t(thumbnail->GetHeight()));
    }
    const auto add = [&](const CItem& item) {
        if (item.GetDocument().get() != besides)
            item.GetDocument()->TallyPictures(tally);
    };
    // A target unticked comes back with its designs when it is ticked again, and a design
    // set aside when a paper format offers its item again.
    for (const tovu::P<CDocument>& document : m_documents) {
        for (int i = 0; i < document->GetItemCount(); ++i)
            add(*document->GetItem(i));
        for (const tovu::P<CItem>& item : document->GetSetAsideItems())
            add(*item);
    }
    return tally;
}

// A disabled document leaves neither its format nor an element of its own, and that absence is how
// ReadXml learns that the target is off.
void CProject::WriteXml(CXmlNode* root, CZipResources* resources) const
{
    SetXmlString(root, "creator", kProductName);
    SetXmlBool(root, kCutmarksKey, printCutmarks);
    SetXmlBool(root, kColouredKey, printColoured);
    SetXmlInt(root, "version", 1);
    m_content->WriteXml(AppendXmlChild(root, "content"), resources);

    CXmlNode* formats = AppendXmlChild(root, "formats");
    std::vector<wxString> written;
    for (const tovu::P<CDocument>& document : m_documents) {
        if (!document->enabled)
            continue;
        const tovu::P<CDocumentFormat> format = document->GetFormat();
        if (std::find(written.begin(), written.end(), format->id) != written.end())
            continue;
        written.push_back(format->id);
        format->WriteXml(AppendXmlChild(formats, "format"));
    }

    for (const tovu::P<CDocument>& document : m_documents) {
        if (document->enabled)
            document->WriteXml(AppendXmlChild(root, TargetTypeToXml(document->targetType)),
                               resources);
    }
}

// Formats are read before the documents, because each document looks up its format by id through
// findFormat while it is read.
std::vector<tovu::P<CDocumentFormat>> CProject::ReadXml(const CXmlNode* root,
                                                        CZipCatalogue* catalogue)
{
    GetXmlBool(root, kCutmarksKey, printCutmarks);
    GetXmlBool(root, kColouredKey, printColoured);
    // A document is enabled again only by its own element further down, so a target absent from
    // the file ends up off.
    for (const tovu::P<CDocument>& document : m_documents)
        document->enabled = false;

    if (const CXmlNode* content = FindXmlChild(root, "content"))
        m_content->ReadXml(content, catalogue);
    else
        m_content->Clear();

    const CFormatsManager* database = CFormatsManager::GetInstance();
    std::vector<tovu::P<CDocumentFormat>> newFormats;
    if (const CXmlNode* formats = FindXmlChild(root, "formats")) {
        for (const CXmlNode* child = formats->GetChildren(); child; child = child->GetNext()) {
            if (child->GetType() != wxXML_ELEMENT_NODE)
                continue;
            const wxString id = child->GetAttribute("id");
            if (id.empty()) {
                wxLogWarning("A paper format without id in a project file was left out.");
                continue;
            }
            // The database's format wins over one in the file, and the first of several with the
            // same id wins over the later ones. This is what lets Load add the returned formats
            // without meeting an id twice.
            if (database->FindFormat(id) || FindById(newFormats, id))
                continue;
            tovu::P<CDocumentFormat> format = CDocumentFormat::Create();
            format->ReadXml(child);
            format->id = id;
            format->isTemporary = true;
            newFormats.push_back(format);
        }
    }

    // Gives null for an id that neither the database nor the file's own list knows. The new
    // formats are not in the database yet, hence the second look.
    const auto findFormat = [database, &newFormats](const wxString& id) {
        tovu::P<CDocumentFormat> format(database->FindFormat(id));
        return format ? format : FindById(newFormats, id);
    };
    for (const CXmlNode* child = root->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE || !IsTargetTypeXml(child->GetName()))
            continue;
        const tovu::P<CDocument> document = GetDocument(TargetTypeFromXml(child->GetName()));
        document->enabled = true;
        document->ReadXml(child, catalogue, findFormat);
    }
    return newFormats;
}

void CProject::SaveSettings(wxConfigBase& config) const
{
    config.SetPath("/");
    config.Write(kCutmarksKey, printCutmarks);
    config.Write(kColouredKey, printColoured);
    for (const tovu::P<CDocument>& document : m_documents) {
        const wxString group = TargetGroup(document->targetType);
        config.Write(group + "design", document->enabled);
        config.Write(group + "format", document->GetFormat()->id);
    }
}

void CProject::LoadSettings(wxConfigBase& config)
{
    config.SetPath("/");
    printCutmarks = config.Read(kCutmarksKey, 0L) > 0;
    printColoured = config.Read(kColouredKey, 0L) > 0;
    const CFormatsManager* database = CFormatsManager::GetInstance();
    for (const tovu::P<CDocument>& document : m_documents) {
        const wxString group = TargetGroup(document->targetType);
        // Only switches on: a stored 0 leaves the document as it was, which is off in a new
        // project.
        if (config.Read(group + "design", 0L) > 0)
            document->enabled = true;
        const wxString id = config.Read(group + "format", wxString());
        if (id.empty())
            continue;
        tovu::P<CDocumentFormat> format(database->FindFormat(id));
        document->SetFormat(format ? format : CDocumentFormat::Create());
        targetsChanged = true;
    }
}

// Works in two halves: up to the check of `chosen` it only reads and may throw; after that the
// documents change.
void CProject::NewFromCovers(const wxFileName& file)
{
    const auto coverError = [&file](const char* key, const char* english) {
        return wxutil::CWXError(
            FormatPlaceholder(LocalText(key, english), "FILE", file.GetFullPath()));
    };
    std::vector<CoverPicture> pictures;
    {
        CZipContainerReader reader(file);
        reader.Read([&] { pictures = ReadCoverPictures(reader.GetCatalogue()); });
    }
    if (pictures.empty())
        throw coverError("slx.CProject.NoCoverPicture",
                         "The cover graphics file '%FILE%' holds no picture.");

    // The format of every target with pictures is chosen before anything changes.
    std::map<int, tovu::P<CDocumentFormat>> chosen;
    const CFormatsManager* database = CFormatsManager::GetInstance();
    for (int target = 0; target < kTargetCount; ++target) {
        // The two lists run side by side: entry i of both describes the same picture.
        std::vector<int> types;
        std::vector<bool> folds;
        for (const CoverPicture& picture : pictures) {
            if (picture.target == target) {
                types.push_back(picture.itemType);
                folds.push_back(picture.folded);
            }
        }
        if (types.empty())
            continue;
        tovu::P<CDocumentFormat> format = GetDocument(target)->GetFormat();
        // The current format stays only if it has an id, is not temporary and offers the items;
        // otherwise the database is asked. A target for which it finds nothing stays out of
        // `chosen`, and its pictures are passed over below.
        if (format->id.empty() || format->isTemporary || !format->HasItems(types, folds))
            format = tovu::P<CDocumentFormat>(database->FindFormatWithItems(types, folds));
        if (format)
            chosen[target] = format;
    }
    if (chosen.empty())
        throw coverError("slx.CProject.NoCoverFormat",
                         "No paper format offers the items of the pictures in the cover "
                         "graphics file '%FILE%'.");

    // With pictures for targets 0 and 2 but a format only for 0, target 2 ends up disabled too.
    for (const tovu::P<CDocument>& document : m_documents)
        document->enabled = false;
    for (const auto& [target, format] : chosen) {
        const tovu::P<CDocument> document = GetDocument(target);
        document->enabled = true;
        document->SetFormat(format);
    }
    for (const CoverPicture& picture : pictures) {
        if (!chosen.count(picture.target))
            continue;
        // A format may offer the kind only with the other fold: the picture has no place.
        const tovu::P<CItem> item =
            GetDocument(picture.target)->FindItem(picture.itemType, picture.folded);
        if (!item)
            continue;
        const tovu::P<CGraphicDocument> design = item->GetDocument();
        // The design is emptied first, so of several pictures that reach the same item the last
        // one stays.
        design->RemoveAll();
        const ttm::CRect area = design->GetBounds();
        const tovu::P<CGraphicImage> image = CGraphicImage::Create(
            CoverPictureRect(area, picture.picture.GetSize()), picture.picture);
        for (const char* tag : {"background", "from-covers", "auto-rescale"})
            image->SetTag(tag, true);
        image->SetName(file.GetName());
        design->AddElement(image);
    }
}

} // namespace slx
