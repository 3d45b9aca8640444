// The URIs that name the small icons of files, folders and shell items.
#pragma once

#include "framework/platform/posix/CItemIDList.h"
#include "framework/platform/posix/CShellFolder.h"

#include "framework/platform/IURI.h"

#include "framework/core/P.h"
#include "framework/core/String.h"

#include <string>
#include <vector>

namespace tovu::posix {

// The framework only names icons; whoever draws one resolves the URI through the desktop's
// icon theme. Two forms:
//   "themeicon:" + icon names of the theme, best first, joined by ","; characters other than
//       letters, digits, ".", "_", "+" and "-" percent-encoded: «themeicon:text-plain,text-x-generic»
//   "iconfile:" + the URI of an image file, with the icon's index as fragment:
//       «iconfile:///usr/share/pixmaps/app.png#0»
// The open form of a folder's icon puts "folder-open" before the names that include "folder".

/// Null for an empty list of names.
P<IURI> makeThemedIconURI(const std::vector<std::string>& names);
/// Host and path from the "file" URI of `path`.
P<IURI> makeIconFileURI(const String& path, int index);

/// The icon of the item an absolute item list names, as GIO gives it for the file, or the
/// theme's icon of the root ("user-desktop") and the computer folder ("computer"). Null when
/// there is none or the item is not there.
P<IURI> getFileInfoIconURI(const CItemIDList& list, bool open);
/// The icon of `item` of `folder`.
P<IURI> getShellIconURI(const std::string& item, const P<CShellFolder>& folder, bool open);
/// The icon of the file or folder of a local "file" URI; null when there is none, the item
/// is not there or anything fails on the way. Never throws.
P<IURI> getPathIconURI(const P<IURI>& uri, bool open);

} // namespace tovu::posix
