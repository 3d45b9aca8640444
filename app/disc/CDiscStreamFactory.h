// Read-only streams over the files of unmounted data discs, served to the framework's stream
// manager under URIs of their own scheme.
#pragma once

#include "framework/platform/CStreamFactoryBase.h"
#include "framework/platform/IURI.h"

#include "framework/core/P.h"

#include <wx/string.h>

namespace slx {

class CDiscDevice;

/// One factory for the process, registered with the global stream manager on first use. A
/// disc's files are named like files below its device or image path; the disk factory
/// cannot open them, so they go by the scheme "x-slx-disc".
class CDiscStreamFactory : public tovu::CStreamFactoryBase
{
public:
    /// Serves the files below the device's path until RemoveDevice.
    static void AddDevice(CDiscDevice* device);
    static void RemoveDevice(CDiscDevice* device);
    /// A URI through which the file opens: of a served disc, else a plain file URI.
    static tovu::P<tovu::IURI> URIForPath(const wxString& path);

    tovu::P<tovu::IInStream> tryOpenInStream(const tovu::P<tovu::IURI>& uri,
                                             int shareMode) override;
    tovu::P<tovu::IResetableInStream> tryOpenResetableInStream(const tovu::P<tovu::IURI>& uri,
                                                               int shareMode) override;
    /// Null for other schemes; CFileNotFoundError for a file the disc does not have.
    tovu::P<tovu::ISeekableInStream> tryOpenSeekableInStream(const tovu::P<tovu::IURI>& uri,
                                                             int shareMode) override;
    /// Writing is never served.
    tovu::P<tovu::IOutStream> tryOpenOutStream(const tovu::P<tovu::IURI>&, int, int) override;
    tovu::P<tovu::IResetableOutStream> tryOpenResetableOutStream(const tovu::P<tovu::IURI>&, int,
                                                                 int) override;
    tovu::P<tovu::ISeekableOutStream> tryOpenSeekableOutStream(const tovu::P<tovu::IURI>&, int,
                                                               int) override;
    tovu::P<tovu::IIOStream> tryOpenIOStream(const tovu::P<tovu::IURI>&, int, int) override;
    tovu::P<tovu::IResetableIOStream> tryOpenResetableIOStream(const tovu::P<tovu::IURI>&, int,
                                                               int) override;
    tovu::P<tovu::ISeekableIOStream> tryOpenSeekableIOStream(const tovu::P<tovu::IURI>&, int,
                                                             int) override;

private:
    CDiscStreamFactory() = default;
};

} // namespace slx
