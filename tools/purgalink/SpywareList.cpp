/*
 * Holds a fixed list of program names and tells whether a display name contains one of them. The
 * list is built and sorted once, on the first call, and then shared by every caller; the search
 * goes through it name by name, lower-casing both sides with qv::lowerCase, and so does not depend
 * on the order.
 */
#include "tools/purgalink/SpywareList.h"

#include "tools/common/TextConvert.h"

#include <algorithm>

namespace purgalink {

const std::vector<std::wstring>& spywareNames()
{
    // A function-local static is initialised once even when several threads call at the same time,
    // and it lives until the program or library ends, so callers can hold on to the returned
    // reference. New names can go anywhere in the literal, since the sort follows.
    static const std::vector<std::wstring> names = [] {
        std::vector<std::wstring> list{L"eDonkey2000",
                                       L"Kazaa",
                                       L"DivX Pro",
                                       L"Gator",
                                       L"Radiate",
                                       L"Morpheus",
                                       L"Napster",
                                       L"Album Galaxy",
                                       L"Back Web",
                                       L"Baobab",
                                       L"Bearshare",
                                       L"Bit Surfer",
                                       L"Fast Musik",
                                       L"FreeWire",
                                       L"Idonate",
                                       L"Jubster",
                                       L"Lordofsearch",
                                       L"MP3 Music Search",
                                       L"Music Planet",
                                       L"MusikPlay",
                                       L"New Wave",
                                       L"Songoog",
                                       L"Super Fast MP3 Search",
                                       L"Twister",
                                       L"Viewpoint Media Player",
                                       L"Warez P2P",
                                       L"WildTangent",
                                       L"xolox",
                                       L"Zilla Mp3 Finder",
                                       L"Internet Optimizer",
                                       L"CoolWebSearch",
                                       L"Transponder",
                                       L"iMesh",
                                       L"LimeWire",
                                       L"Claria",
                                       L"180Solutions",
                                       L"WhenU",
                                       L"toolbarhub.net Client"};
        std::sort(list.begin(), list.end(), [](const std::wstring& a, const std::wstring& b) {
            return qv::lowerCase(a) < qv::lowerCase(b);
        });
        return list;
    }();
    return names;
}

bool containsSpywareName(std::wstring_view displayName)
{
    const std::wstring name = qv::lowerCase(displayName);
    return std::any_of(spywareNames().begin(), spywareNames().end(),
                       [&](const std::wstring& spyware) {
                           // The name may stand anywhere in the display name, so "Kazaa Lite 2.0"
                           // matches through "kazaa". An empty text in the list would be found in
                           // every display name, so none may be added.
                           return name.find(qv::lowerCase(spyware)) != std::wstring::npos;
                       });
}

} // namespace purgalink
