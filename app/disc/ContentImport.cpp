/*
 * Builds a CContent item by item from a read disc or from an IContentProvider. Both imports settle
 * the content type first, because every item is given it, then fill in each item's file, texts,
 * size and duration, setting a has flag only along with its value. MP3 items go on to completeMP3,
 * whose two readers open `item.file`, so that must be set before. The disc import lets the tag
 * title and measured time replace the disc's values, while the provider import reads only what the
 * provider left out.
 */
#include "app/disc/ContentImport.h"

#include "app/core/LocalText.h"
#include "app/disc/CAnvilDisc.h"
#include "app/disc/CDiscStreamFactory.h"
#include "app/disc/CMP3FileTag.h"
#include "app/disc/IContentProvider.h"
#include "app/disc/IProgress.h"
#include "app/disc/MP3Duration.h"

#include "app/core/Enumerations.h"
#include "app/core/ErrorReporting.h"
#include "app/core/ToolkitText.h"

#include "framework/platform/IStreamManager.h"

#include "framework/core/String.h"

#include <cmath>
#include <filesystem>
#include <system_error>

namespace slx {

using tovu::P;

namespace {

wxString fromProvider(const char16_t* text)
{
    // Null and empty text both come out empty, so the callers need just one test for a value that
    // was not given.
    return text ? wxutil::ToWx(tovu::wideString(text)) : wxString();
}

/// Not negative and not NaN; beyond kMaxDurationSeconds stored as that.
bool cappedDuration(double seconds, double& result)
{
    // NaN needs its own test, because comparing it with 0.0 gives false. On a false return
    // `result` keeps its old value.
    if (std::isnan(seconds) || seconds < 0.0)
        return false;
    result = CapDuration(seconds);
    return true;
}

/// Tag title and playing time of an MP3 item; a file that cannot be read is logged and
/// keeps what it has.
void completeMP3(CContentItem& item, bool readTitle, bool readDuration)
{
    // Title and duration share one try: when the tag cannot be read the duration is not tried, and
    // a title already set stays when the duration fails. After a CException the import goes on
    // with the next item.
    try {
        if (readTitle)
            ReadTagTitle(item);
        if (readDuration)
            ReadMP3Duration(item);
    } catch (const tovu::CException& error) {
        LogException(wxutil::ToString("Reading the MP3 file " + item.file.GetFullPath()), error);
    }
}

} // namespace

void ReadTagTitle(CContentItem& item)
{
    const P<tovu::IURI> uri = CDiscStreamFactory::URIForPath(item.file.GetFullPath());
    const P<id3tag::CMP3FileTag> tag(tovu::adopt(new id3tag::CMP3FileTag(uri.get())));
    const wxString title = wxutil::ToWx(tag->getTitle());
    if (!title.empty()) {
        item.title = title;
        item.hasTitle = true;
    }
}

void ReadMP3Duration(CContentItem& item)
{
    if (!item.file.IsOk())
        return;
    const P<tovu::IURI> uri = CDiscStreamFactory::URIForPath(item.file.GetFullPath());
    const P<tovu::ISeekableInStream> stream =
        tovu::IStreamManager::global->openSeekableInStream(uri, tovu::IStreamFactory::kShareRead);
    const double seconds = ReadMP3Seconds(*stream);
    stream->close();
    double capped = 0.0;
    // Whole seconds are stored: 215.9 becomes 215. A value below 0.001, or NaN, leaves the item as
    // it is.
    if (seconds >= 0.001 && cappedDuration(std::floor(seconds), capped)) {
        item.duration = capped;
        item.hasDuration = true;
    }
}

P<CContent> ImportContentFromDisc(const P<CAnvilDisc>& disc, IProgress* progress)
{
    if (progress) {
        progress->SetText(LocalText("slx.CContent.ImportDiscContent", "Importing Disc Content"));
    }
    P<CContent> content = CContent::Create();
    content->title = disc->GetText(0);
    content->subtitle.clear();
    int type = ContentType::Data;
    if (disc->HasAudio()) {
        type = ContentType::Audio;
    } else {
        // The MP3 test below depends on the disc's contents, so they are read first unless that
        // has been done.
        if (!disc->AreContentsRead())
            disc->ReadContents(progress);
        if (disc->IsAllMP3())
            type = ContentType::Audio;
    }
    // Tested last, so video wins over both ways of being audio.
    if (disc->HasVideo())
        type = ContentType::Video;
    content->type = type;

    // `count` fixes the total for the progress display; the loop itself asks the disc again on
    // each pass.
    const int count = disc->GetItemCount();
    for (int i = 0; i < disc->GetItemCount(); ++i) {
        if (progress)
            progress->SetProgress(i, count);
        const P<CAnvilDiscItem> source = disc->GetItem(i);
        const wxString name = source->GetText(0);
        if (name.CmpNoCase("AUDIO_TS") == 0 || name.CmpNoCase("VIDEO_TS") == 0)
            continue;
        P<CContentItem> item = CContentItem::Create();
        item->file = source->GetFileName();
        item->hasFile = true;
        item->displayFileName = source->GetFileName().GetFullName();
        item->hasDisplayFileName = true;
        item->title = name;
        item->hasTitle = true;
        item->type = type;
        // A negative size leaves hasSize unset, and a negative or NaN length does the same for
        // hasDuration; zero counts as a value for both.
        if (source->size >= 0) {
            item->size = source->size;
            item->hasSize = true;
        }
        double seconds = 0.0;
        if (cappedDuration(source->length, seconds)) {
            item->duration = seconds;
            item->hasDuration = true;
        }
        // A folder is left out even when IsMP3 holds for it, as it has no tag or playing time to
        // read. A tag title found here replaces the name set above.
        if (item->IsMP3() && !source->folder)
            completeMP3(*item, true, true);
        content->AddItem(item);
    }
    if (progress)
        progress->SetProgress(0, 0);
    return content;
}

P<CContent> ImportContentFromProvider(IContentProvider& provider, IProgress* progress)
{
    if (progress)
        progress->SetText(LocalText("slx.CContent.ImportContentProvider", "Importing Content"));
    P<CContent> content = CContent::Create();
    int type = provider.GetContentType();
    if (type < ContentType::Audio || type > ContentType::Backup)
        type = ContentType::Data;
    content->type = type;
    const wxString title = fromProvider(provider.GetTitle());
    // Without a title from the provider, the one from CContent::Create stays.
    if (!title.empty())
        content->title = title;
    const wxString subtitle = fromProvider(provider.GetSubtitle());
    if (!subtitle.empty())
        content->subtitle = subtitle;

    const int count = provider.GetItemCount();
    for (int i = 0; i < provider.GetItemCount(); ++i) {
        if (progress)
            progress->SetProgress(i, count);
        P<CContentItem> item = CContentItem::Create();
        item->type = type;
        const wxString path = fromProvider(provider.GetItemFileName(i));
        item->file = wxFileName(path);
        item->hasFile = true;
        const wxString display = fromProvider(provider.GetItemDisplayFileName(i));
        if (!display.empty()) {
            item->displayFileName = display;
            item->hasDisplayFileName = true;
        }
        const wxString itemTitle = fromProvider(provider.GetItemTitle(i));
        if (!itemTitle.empty()) {
            item->title = itemTitle;
            item->hasTitle = true;
        }
        double seconds = 0.0;
        // Unlike in the disc import, zero counts as not given, so an MP3 file is measured further
        // down instead.
        if (provider.GetItemDuration(i) > 0.0
            && cappedDuration(provider.GetItemDuration(i), seconds)) {
            item->duration = seconds;
            item->hasDuration = true;
        }
        const int64_t size = provider.GetItemSize(i);
        std::error_code error;
        if (size > 0) {
            item->size = size;
            item->hasSize = true;
        } else if (!path.empty()) {
            const std::filesystem::path file(std::string(path.utf8_str()));
            // With an error_code, file_size reports a missing file without throwing; the item is
            // then added without a size.
            const auto onDisk = std::filesystem::file_size(file, error);
            if (!error) {
                item->size = int64_t(onDisk);
                item->hasSize = true;
            }
        }
        // Only gaps are filled: a title or a positive duration from the provider is not read again
        // from the file.
        if (item->IsMP3())
            completeMP3(*item, item->title.empty(), item->duration <= 0.0);
        content->AddItem(item);
    }
    if (progress)
        progress->SetProgress(0, 0);
    return content;
}

} // namespace slx
