// The enumerations of the cover model with their XML keys and translated display names.
// Values are plain integers: they are stored, compared and passed as int.
#pragma once

#include <wx/string.h>

namespace slx {

/// Kinds of printable item; the type codes of the sheet item formats.
namespace ItemType {
enum Value : int {
    DVDCase = 0,
    Booklet = 1,
    SlimCase = 2,
    JewelCaseFront = 3,
    JewelCaseBack = 4,
    Disc = 5,
    BluRayCase = 6,
};
} // namespace ItemType

/// The targets of a project, one document each. The jewel case target holds the front and
/// back items; the others the item of the same kind (BluRay the item BluRayCase).
namespace TargetType {
enum Value : int {
    DVDCase = 0,
    Booklet = 1,
    SlimCase = 2,
    JewelCase = 3,
    BluRay = 4,
    Disc = 5,
};
} // namespace TargetType

/// What a paper format prints on.
namespace MediaType {
enum Value : int {
    Paper = 0,
    Label = 1,
    cd = 2,
};
} // namespace MediaType

/// The kind of disc content.
namespace ContentType {
enum Value : int {
    Audio = 0,
    Data = 1,
    Video = 2,
    Backup = 3,
};
} // namespace ContentType

/// The columns of the content list.
namespace DataType {
enum Value : int {
    Size = 0,
    Duration = 1,
    Title = 2,
    Filename = 3,
    DisplayFilename = 4,
};
} // namespace DataType

/// The arrange commands of the editor.
namespace ArrangeType {
enum Value : int {
    Center = 0,
    CenterVertical = 1,
    CenterHorizontal = 2,
    Fitto = 3,
    FittoVertical = 4,
    FittoHorizontal = 5,
};
} // namespace ArrangeType

/// The measures of an item outline; they start at 1.
namespace Dimension {
enum Value : int {
    OuterDiameter = 1,
    InnerDiameter = 2,
    DistanceFromTop = 3,
    DistanceFromLeft = 4,
    Width = 5,
    Height = 6,
    WidthFold = 7,
    BackgroundOverlap = 8,
};
} // namespace Dimension

/// Of a sheet: the toolkit's wxPORTRAIT and wxLANDSCAPE.
namespace Orientation {
enum Value : int {
    Portrait = 1,
    Landscape = 2,
};
} // namespace Orientation

// FromXml functions compare ignoring case and give 0 for a text that is no key; ToXml
// functions give "unknown" for a value without key unless they say otherwise. ToStr
// functions give the current language's text. The errors are wxutil::CWXError.

wxString ItemTypeToXml(int type);
int ItemTypeFromXml(const wxString& text);
/// The "Unknown" entry for other values.
wxString ItemTypeToStr(int type);

wxString TargetTypeToXml(int type);
int TargetTypeFromXml(const wxString& text);
bool IsTargetTypeXml(const wxString& text);
/// The "Unknown" entry for other values.
wxString TargetTypeToStr(int type);

wxString MediaTypeToXml(int type);
int MediaTypeFromXml(const wxString& text);
/// Throws for other values.
wxString MediaTypeToStr(int type);

/// Throws for other values.
wxString ContentTypeToXml(int type);
int ContentTypeFromXml(const wxString& text);
bool IsContentTypeXml(const wxString& text);
/// Throws for other values.
wxString ContentTypeToStr(int type);

/// Throws for other values.
wxString DataTypeToStr(int type);
/// Throws for other values.
wxString ArrangeTypeToStr(int type);
/// Throws for other values (0 included).
wxString DimensionToStr(int dimension);

wxString OrientationToXml(int orientation);
/// Portrait for "Portrait", Landscape for any other text.
int OrientationFromXml(const wxString& text);
/// The untranslated "unknown" for other values.
wxString OrientationToStr(int orientation);

/// The unit of the current measurement system: centimetres, inches or millimetres; the
/// long form labels entry fields, the short one follows numbers.
wxString GetUnitName(bool longForm);

/// Kinds of file dialogs whose last folder is remembered.
namespace DefaultPathType {
enum Value : int {
    LoadImages = 0,
    LoadBackground = 1,
    Default = 2,
};
} // namespace DefaultPathType

/// The configuration key of a kind of remembered folder (a DefaultPathType).
wxString DefaultPathTypeToKey(int type);

} // namespace slx
