// The shell namespace of this system: item lists, their "shellid" URIs and the places they
// name.
#pragma once

#include "framework/platform/posix/CItemIDList.h"

#include "framework/platform/IURI.h"

#include "framework/core/P.h"
#include "framework/core/String.h"

#include <string>
#include <vector>

namespace tovu::posix {

// The namespace: the root (the desktop, the empty list) holds the computer folder and the
// user's home folder; the computer folder holds the file system's root "/" and the mounted
// volumes the desktop shows (removable media and the like); every folder with a path holds
// its entries. Items are byte strings:
//   "Vcomputer"      the computer folder (virtual: it has no path),
//   "L" + path       a place named by its absolute path (children of the root and the computer),
//   "F" + name       an entry of the folder before it, by file name.
// A "shellid" URI writes one path segment per item, its bytes in lower-case hexadecimal:
// "shellid:/" is the root; a folder's URI ends with "/".

/// Where an item list leads.
struct ShellLocation
{
    enum Kind { kDesktop, kComputer, kPath };

    Kind kind = kDesktop;
    /// Absolute path of a kPath location, without a trailing "/" (except "/").
    std::string path;
};

/// Follows `list` from the root. False when an item is malformed or out of its place (a
/// null list leads to the root).
bool resolveItemIDList(const CItemIDList& list, ShellLocation& location);
/// The location of `item` inside `folder`; false when it cannot be there.
bool resolveChild(const ShellLocation& folder, const std::string& item, ShellLocation& location);

std::string makeComputerItem();
std::string makeLocationItem(const std::string& path);
std::string makeChildItem(const std::string& name);

/// The items of the root or the computer folder, in order; empty for other locations.
std::vector<std::string> listVirtualChildren(const ShellLocation& folder);

/// The "shellid" URI of `list`; with `folder` it ends with "/".
P<IURI> itemIDListToURI(const CItemIDList& list, bool folder);

/// The item list of a "shellid" URI. Throws CURITypeNotSupportedError for another scheme,
/// CURIFormatError for a path that does not start with "/", and CParseError "Error parsing
/// hex data." for a segment that is empty, holds an odd number of digits or a character that
/// is no hex digit, or holds more bytes than an item may have.
P<CItemIDList> uriToItemIDList(const P<IURI>& uri);

/// The list without its last item and a list of that item alone; for an empty list, a null
/// parent and an empty last list.
void splitLastItem(const CItemIDList& list, P<CItemIDList>& parent, P<CItemIDList>& last);

/// The root's list (the empty list) and its URI, "shellid:/".
P<CItemIDList> getDesktopItemIDList();
P<IURI> getDesktopURI();

/// The path of the item; with `folder` it ends with "/". Throws CError "The ITEMIDLIST does
/// not refer to a path." for virtual items and malformed lists.
String itemIDListToPath(const CItemIDList& list, bool folder);

/// The list of an item named by an absolute path that exists (the computer folder, "/",
/// then one item per segment). Throws CError "Error obtaining ITEMIDLIST from path or name."
/// otherwise.
P<CItemIDList> pathToItemIDList(const String& path);

/// A "shellid" URI turned into the "file" URI of its path; a "file" URI as it is. Throws
/// CURITypeNotSupportedError without a URI for other schemes, and the errors of
/// itemIDListToPath.
P<IURI> toFileURI(const P<IURI>& uri);

} // namespace tovu::posix
