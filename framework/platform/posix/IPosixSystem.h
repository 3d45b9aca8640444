// The system object's operations that only the platform classes of the framework use.
#pragma once

#include "framework/platform/ISystem.h"
#include "framework/platform/IURI.h"

#include "framework/core/P.h"
#include "framework/core/String.h"

#include <cstdint>
#include <ctime>

namespace tovu::posix {

class IPosixSystem : public virtual ISystem
{
public:
    /// A file time of the system (as stat gives it) as a framework time; nanoseconds are cut
    /// to whole microseconds, toward the past.
    virtual int64_t timespecToTime(const timespec& fileTime) = 0;
    virtual timespec timeToTimespec(int64_t time) = 0;
    /// The user's folder named `key` in the user-dirs configuration ("DESKTOP", "DOCUMENTS",
    /// "DOWNLOAD", "MUSIC", "PICTURES", "PUBLICSHARE", "TEMPLATES", "VIDEOS"); null when it
    /// is not configured or set to the home folder itself (which means "none").
    virtual P<IURI> getUserFolder(const String& key) = 0;
};

} // namespace tovu::posix
