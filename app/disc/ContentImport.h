// New disc contents built from a read disc or from a content provider, with the titles and
// playing times of their MP3 files.
#pragma once

#include "app/disc/ContentLimits.h"

#include "app/document/CContent.h"
#include "app/document/CContentItem.h"

#include "framework/core/P.h"

namespace slx {

class CAnvilDisc;
class IContentProvider;
class IProgress;

/// The disc's title, type (audio for audio discs and for data discs of MP3 files only, video
/// for discs with a VIDEO_TS folder, else data) and items; "AUDIO_TS" and "VIDEO_TS" are
/// left out. An MP3 file that cannot be read keeps its name and is logged. `progress` may
/// be null. Throws what reading the disc throws; the caller then keeps its content.
tovu::P<CContent> ImportContentFromDisc(const tovu::P<CAnvilDisc>& disc, IProgress* progress);
/// Types outside 0 .. 3 give data; items without a size take the size of their file.
tovu::P<CContent> ImportContentFromProvider(IContentProvider& provider, IProgress* progress);

/// The title of the file's ID3 tag, when it has one, becomes the item's title. Throws
/// CFileNotFoundError when the file cannot be opened.
void ReadTagTitle(CContentItem& item);
/// The file's playing time in whole seconds, when it has one, becomes the item's duration.
/// Throws when the file cannot be opened or read.
void ReadMP3Duration(CContentItem& item);

} // namespace slx
