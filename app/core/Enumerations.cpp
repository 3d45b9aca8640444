/*
 * Converts the program's integer enumerations to XML keys and translated names, and XML keys back
 * to integers. Each enumeration with such names has a constant table in which a value's position,
 * offset by the first value, is its number; entryOf and indexOfKey do the lookups and the public
 * functions choose the table and what happens on a miss. Misses differ: some functions give
 * "unknown" or an Unknown name, others throw CWXError, and reading XML falls back to a fixed
 * value. Names go through LocalText, so they follow the current language, while XML keys stay the
 * same.
 */
#include "app/core/Enumerations.h"

#include "app/core/CWXError.h"
#include "app/core/LocalText.h"
#include "app/core/NumberConventions.h"
#include "app/core/ToolkitText.h"

#include <span>

namespace slx {

namespace {

/// One value of an enumeration: its XML key (null when it has none), its translation key
/// and its English text. Tables list the values in ascending order from their first value.
struct Entry
{
    // Compared without regard to case on reading and written exactly as it stands here. Changing
    // one makes files written with the former key read as the fallback value.
    const char* xml;
    const char* key;
    const char* english;
};

// The position is the enumeration's value, here from 0: "disc" is 5. Inserting or moving a row
// renumbers those behind it, so the table must change together with the enumeration.
constexpr Entry kItemTypes[] = {
    {"dvd-case", "slx.ItemType.DVDCase", "DVD Case"},
    {"booklet", "slx.ItemType.Booklet", "DVD Booklet"},
    {"slim-case", "slx.ItemType.SlimCase", "Slim Case"},
    {"jewel-case-front", "slx.ItemType.JewelCaseFront", "Jewel Case (Front)"},
    {"jewel-case-back", "slx.ItemType.JewelCaseBack", "Jewel Case (Back)"},
    {"disc", "slx.ItemType.Disc", "Disc"},
    {"blu-ray-case", "slx.ItemType.BluRayCase", "Blu-ray Case"},
};
// Kept out of the table, so that "unknown" is no key that indexOfKey could find.
constexpr Entry kUnknownItemType = {"unknown", "slx.ItemType.Unknown", "Unknown"};

// Numbered apart from the item types: both jewel case items have one target here, and
// "blu-ray-case" is 4 where the item type is 6. A value of one must not be passed as the other.
constexpr Entry kTargetTypes[] = {
    {"dvd-case", "slx.TargetType.DVDCase", "DVD Case"},
    {"booklet", "slx.TargetType.Booklet", "DVD Booklet"},
    {"slim-case", "slx.TargetType.SlimCase", "Slim Case"},
    {"jewel-case", "slx.TargetType.JewelCase", "Jewel Case"},
    {"blu-ray-case", "slx.TargetType.BluRay", "Blu-ray Case"},
    {"disc", "slx.TargetType.Disc", "Disc"},
};
constexpr Entry kUnknownTargetType = {"unknown", "slx.TargetType.Unknown", "Unknown"};

constexpr Entry kMediaTypes[] = {
    {"paper", "slx.MediaType.Paper", "Sheet of paper"},
    {"label", "slx.MediaType.Label", "Label/Insert"},
    {"disc", "slx.MediaType.cd", "CD/DVD/Blu-ray disc"},
};

constexpr Entry kContentTypes[] = {
    {"audio", "slx.ContentType.Audio", "Music"},
    {"data", "slx.ContentType.Data", "Data"},
    {"video", "slx.ContentType.Video", "Video"},
    {"backup", "slx.ContentType.Backup", "Backup"},
};

// No XML keys, so this table may be used for display names but not with xmlKey or indexOfKey,
// which rely on the key being there. The last two rows share their English text but have separate
// translation keys.
constexpr Entry kDataTypes[] = {
    {nullptr, "slx.DataType.Size", "Size"},
    {nullptr, "slx.DataType.Duration", "Duration (Minutes)"},
    {nullptr, "slx.DataType.Title", "Title"},
    {nullptr, "slx.DataType.Filename", "Filename"},
    {nullptr, "slx.DataType.DisplayFilename", "Filename"},
};

constexpr Entry kArrangeTypes[] = {
    {nullptr, "slx.ArrangeType.Center", "Center"},
    {nullptr, "slx.ArrangeType.CenterVertical", "Center (Vertical)"},
    {nullptr, "slx.ArrangeType.CenterHorizontal", "Center (Horizontal)"},
    {nullptr, "slx.ArrangeType.Fitto", "Fit to"},
    {nullptr, "slx.ArrangeType.FittoVertical", "Fit to (Vertical)"},
    {nullptr, "slx.ArrangeType.FittoHorizontal", "Fit to (Horizontal)"},
};

// Dimensions start at 1.
constexpr Entry kDimensions[] = {
    {nullptr, "slx.Dimension.OuterDiameter", "Outer Diameter"},
    {nullptr, "slx.Dimension.InnerDiameter", "Inner Diameter"},
    {nullptr, "slx.Dimension.DistanceFromTop", "Distance from top"},
    {nullptr, "slx.Dimension.DistanceFromLeft", "Distance from left"},
    {nullptr, "slx.Dimension.Width", "Width"},
    {nullptr, "slx.Dimension.Height", "Height"},
    {nullptr, "slx.Dimension.WidthFold", "Width (Fold)"},
    {nullptr, "slx.Dimension.BackgroundOverlap", "Background Overlap"},
};

// Orientations start at 1.
constexpr Entry kOrientations[] = {
    {"Portrait", "slx.Orientation.Portrait", "Portrait"},
    {"Landscape", "slx.Orientation.Landscape", "Landscape"},
};

/// The entry of `value` in a table starting at `first`; null when the table has none.
const Entry* entryOf(std::span<const Entry> table, int value, int first = 0)
{
    // The lower bound is tested first, so the difference is not negative in the second test. For
    // the eight dimensions, which start at 1, 8 gives index 7 and is found, while 0 and 9 give
    // null.
    if (value < first || value - first >= static_cast<int>(table.size()))
        return nullptr;
    return &table[static_cast<size_t>(value - first)];
}

/// The first value whose key equals the text ignoring case; -1 when none.
int indexOfKey(std::span<const Entry> table, const wxString& text)
{
    // Compares with each row's XML key, so it takes only tables whose rows all have one. The index
    // equals the value because the tables used here start at 0.
    for (size_t i = 0; i < table.size(); ++i) {
        if (text.CmpNoCase(table[i].xml) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

wxString displayName(const Entry& entry)
{
    return LocalText(entry.key, entry.english);
}

/// The display name of `value`; throws `message` when the table has no entry.
wxString displayNameOrThrow(std::span<const Entry> table, int value, const char* message,
                            int first = 0)
{
    // A missing entry is an error for these callers, unlike for ItemTypeToStr and TargetTypeToStr,
    // which show an Unknown name.
    const Entry* entry = entryOf(table, value, first);
    if (!entry)
        throw wxutil::CWXError(message);
    return displayName(*entry);
}

wxString xmlKey(std::span<const Entry> table, int value)
{
    // Looks up without an offset, so it suits tables starting at 0; orientations, which start at
    // 1, have their own function.
    const Entry* entry = entryOf(table, value);
    return entry ? entry->xml : "unknown";
}

int fromXml(std::span<const Entry> table, const wxString& text)
{
    const int value = indexOfKey(table, text);
    // An unrecognized key becomes the table's first value: for an item type that is "dvd-case". A
    // value out of range, written as "unknown", therefore reads back as 0.
    return value < 0 ? 0 : value;
}

} // namespace

wxString ItemTypeToXml(int type)
{
    return xmlKey(kItemTypes, type);
}

int ItemTypeFromXml(const wxString& text)
{
    return fromXml(kItemTypes, text);
}

wxString ItemTypeToStr(int type)
{
    const Entry* entry = entryOf(kItemTypes, type);
    return displayName(entry ? *entry : kUnknownItemType);
}

wxString TargetTypeToXml(int type)
{
    return xmlKey(kTargetTypes, type);
}

int TargetTypeFromXml(const wxString& text)
{
    return fromXml(kTargetTypes, text);
}

bool IsTargetTypeXml(const wxString& text)
{
    // Tells a real "dvd-case" from an unrecognized key, since TargetTypeFromXml returns 0 for
    // both.
    return indexOfKey(kTargetTypes, text) >= 0;
}

wxString TargetTypeToStr(int type)
{
    const Entry* entry = entryOf(kTargetTypes, type);
    return displayName(entry ? *entry : kUnknownTargetType);
}

wxString MediaTypeToXml(int type)
{
    return xmlKey(kMediaTypes, type);
}

int MediaTypeFromXml(const wxString& text)
{
    return fromXml(kMediaTypes, text);
}

wxString MediaTypeToStr(int type)
{
    return displayNameOrThrow(kMediaTypes, type, "MediaTypeToStr. Unknwown media type:");
}

wxString ContentTypeToXml(int type)
{
    // Throws where the other XML writers put "unknown", so an invalid content type is not written
    // out.
    const Entry* entry = entryOf(kContentTypes, type);
    if (!entry)
        throw wxutil::CWXError("ContentTypeToXml. Unknwown content item type:");
    return entry->xml;
}

int ContentTypeFromXml(const wxString& text)
{
    return fromXml(kContentTypes, text);
}

bool IsContentTypeXml(const wxString& text)
{
    // As with target types, this is how a caller tells "audio" from an unrecognized key before
    // ContentTypeFromXml turns both into 0.
    return indexOfKey(kContentTypes, text) >= 0;
}

wxString ContentTypeToStr(int type)
{
    return displayNameOrThrow(kContentTypes, type, "ContentTypeToStr. Unknwown content item type:");
}

wxString DataTypeToStr(int type)
{
    return displayNameOrThrow(kDataTypes, type, "DataTypeToStr. Unknwown data type:");
}

wxString ArrangeTypeToStr(int type)
{
    return displayNameOrThrow(kArrangeTypes, type, "ArrangeTypeToStr. Unknwown arrange type:");
}

wxString DimensionToStr(int dimension)
{
    // The first dimension is passed as the offset, so that its number maps to row 0 of the table.
    return displayNameOrThrow(kDimensions, dimension,
                              "DimensionToStr. Unknwown data type:", Dimension::OuterDiameter);
}

wxString OrientationToXml(int orientation)
{
    const Entry* entry = entryOf(kOrientations, orientation, Orientation::Portrait);
    return entry ? entry->xml : "unknown";
}

int OrientationFromXml(const wxString& text)
{
    // Everything but "Portrait" in any case is read as landscape, including an empty text and the
    // "unknown" that OrientationToXml writes for a value out of range.
    return text.CmpNoCase("Portrait") == 0 ? Orientation::Portrait : Orientation::Landscape;
}

wxString OrientationToStr(int orientation)
{
    // Does not throw on a bad value; the "unknown" returned then is not translated.
    const Entry* entry = entryOf(kOrientations, orientation, Orientation::Portrait);
    return entry ? displayName(*entry) : wxString("unknown");
}

wxString GetUnitName(bool longForm)
{
    // Follows the measurement system in force at the call, so a name kept by a caller does not
    // change with it. The long form matters only for US units: "inches" against the inch sign.
    switch (CurrentMeasurementSystem()) {
    case MeasurementSystem::Metric:
        // A temporary entry without an XML key, made just to use the same translation path as the
        // tables.
        return displayName({nullptr, "slx.Unit.cm", "cm"});
    case MeasurementSystem::US:
        return longForm ? displayName({nullptr, "slx.Unit.Inches", "inches"})
                        : displayName({nullptr, "slx.Unit.InchesShort", "\""});
    default:
        return displayName({nullptr, "slx.Unit.mm", "mm"});
    }
}

wxString DefaultPathTypeToKey(int type)
{
    // A type without a case of its own shares the key "default", so such types cannot be told
    // apart by their key.
    switch (type) {
    case DefaultPathType::LoadImages:
        return "load-images";
    case DefaultPathType::LoadBackground:
        return "load-background";
    default:
        return "default";
    }
}

} // namespace slx
