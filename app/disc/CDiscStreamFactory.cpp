/*
 * Maps paths below a registered disc to URIs of a private scheme and opens such URIs again as
 * streams. URIForPath percent-encodes the whole path; tryOpenSeekableInStream decodes it, finds
 * the disc by path prefix and lets that disc open the rest. Both directions search the same
 * process-wide list, so a URI opens only while its disc is registered.
 */
#include "app/disc/CDiscStreamFactory.h"

#include "app/disc/CDiscDevice.h"

#include "framework/platform/CURI.h"
#include "framework/platform/CURIErrors.h"
#include "framework/platform/IStreamManager.h"
#include "framework/platform/posix/PathConversion.h"

#include "framework/core/String.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace slx {

using tovu::P;

namespace {

const char kScheme[] = "x-slx-disc";

/// Never destroyed: the process-wide session's discs leave it during static destruction.
std::vector<CDiscDevice*>& devices()
{
    // The list holds plain pointers and keeps no disc alive, so a disc must be removed before it
    // is destroyed.
    static auto* served = new std::vector<CDiscDevice*>;
    return *served;
}

std::string percentEncode(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string result;
    // Taking the bytes as unsigned keeps std::isalnum defined above 127 and the two digit indexes
    // within 0 to 15. A space, 0x20, becomes "%20"; a two-byte UTF-8 character becomes two such
    // groups.
    for (unsigned char c : bytes) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            result += char(c);
        } else {
            result += '%';
            result += digits[c >> 4];
            result += digits[c & 15];
        }
    }
    return result;
}

std::string percentDecode(const std::string& text)
{
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        // A percent sign without two hex digits after it is kept as it stands, so std::stoi never
        // sees text it would throw on. For "%20" the digits give 32, and the index skips them.
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit((unsigned char)text[i + 1])
            && std::isxdigit((unsigned char)text[i + 2])) {
            result += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            result += text[i];
        }
    }
    return result;
}

/// The served device whose path `path` lies below, with the rest of the path.
CDiscDevice* findDevice(const wxString& path, wxString& relative)
{
    for (CDiscDevice* device : devices()) {
        // The slash keeps "/dev/sr0" from matching "/dev/sr01/a". For "/dev/sr0/a/b" the rest is
        // "a/b"; the disc's own path, with or without a final slash, matches nothing. When several
        // discs match, the one registered first wins.
        const wxString prefix = device->GetPath() + "/";
        if (path.StartsWith(prefix, &relative) && !relative.empty())
            return device;
    }
    return nullptr;
}

} // namespace

void CDiscStreamFactory::AddDevice(CDiscDevice* device)
{
    // Registered once with each manager that becomes the global one.
    static P<CDiscStreamFactory> factory(tovu::adopt(new CDiscStreamFactory));
    static tovu::IStreamManager* registeredWith = nullptr;
    tovu::IStreamManager* manager = tovu::IStreamManager::global.get();
    // Without a global manager the disc is still listed, and the next AddDevice tries the
    // registration again.
    if (manager && manager != registeredWith) {
        manager->addFactory(factory);
        registeredWith = manager;
    }
    devices().push_back(device);
}

void CDiscStreamFactory::RemoveDevice(CDiscDevice* device)
{
    auto& served = devices();
    // Drops every entry of this pointer, and does nothing for a disc that is not listed.
    served.erase(std::remove(served.begin(), served.end(), device), served.end());
}

P<tovu::IURI> CDiscStreamFactory::URIForPath(const wxString& path)
{
    wxString relative;
    // Only the disc is looked up here, not the file, so a path to a missing file still gets a disc
    // URI and fails on opening.
    if (findDevice(path, relative)) {
        const std::string encoded = percentEncode(std::string(path.utf8_str()));
        return tovu::CURI::create(tovu::latin1String(kScheme) + ":"
                                  + tovu::latin1String(encoded.c_str()));
    }
    const wxScopedCharBuffer bytes = path.utf8_str();
    return tovu::CURI::createFromPath(tovu::utf8StringN(bytes.data(), int(bytes.length())));
}

P<tovu::ISeekableInStream> CDiscStreamFactory::tryOpenSeekableInStream(const P<tovu::IURI>& uri,
                                                                       int)
{
    // Null marks a URI that is not this factory's. Past this point the scheme is its own, so a
    // removed disc or a missing file throws instead.
    if (!uri || !uri->hasScheme() || !uri->isScheme(tovu::latin1Literal(kScheme)))
        return nullptr;
    const wxString path = wxString::FromUTF8(
        percentDecode(tovu::toUTF8Bytes(uri->getRawSchemeSpecificPart())).c_str());
    wxString relative;
    CDiscDevice* device = findDevice(path, relative);
    P<tovu::ISeekableInStream> stream = device ? device->OpenFile(relative, uri) : nullptr;
    if (!stream)
        throw tovu::CFileNotFoundError(uri.get());
    return stream;
}

P<tovu::IInStream> CDiscStreamFactory::tryOpenInStream(const P<tovu::IURI>& uri, int shareMode)
{
    // The seekable stream also serves as the plain one, so the scheme test and the errors are the
    // same for each kind of input stream.
    return tryOpenSeekableInStream(uri, shareMode);
}

P<tovu::IResetableInStream> CDiscStreamFactory::tryOpenResetableInStream(const P<tovu::IURI>& uri,
                                                                         int shareMode)
{
    return tryOpenSeekableInStream(uri, shareMode);
}

P<tovu::IOutStream> CDiscStreamFactory::tryOpenOutStream(const P<tovu::IURI>&, int, int)
{
    // Null even for a URI of the disc scheme, unlike the input side, which throws when it cannot
    // open one.
    return nullptr;
}

P<tovu::IResetableOutStream> CDiscStreamFactory::tryOpenResetableOutStream(const P<tovu::IURI>&,
                                                                           int, int)
{
    return nullptr;
}

P<tovu::ISeekableOutStream> CDiscStreamFactory::tryOpenSeekableOutStream(const P<tovu::IURI>&, int,
                                                                         int)
{
    return nullptr;
}

P<tovu::IIOStream> CDiscStreamFactory::tryOpenIOStream(const P<tovu::IURI>&, int, int)
{
    return nullptr;
}

P<tovu::IResetableIOStream> CDiscStreamFactory::tryOpenResetableIOStream(const P<tovu::IURI>&, int,
                                                                         int)
{
    return nullptr;
}

P<tovu::ISeekableIOStream> CDiscStreamFactory::tryOpenSeekableIOStream(const P<tovu::IURI>&, int,
                                                                       int)
{
    return nullptr;
}

} // namespace slx
