// The content of the last burned project, handed to the program from outside.
#pragma once

#include <cstdint>

namespace slx {

/// Texts are UTF-16 and copied at once; null means the empty text. A repeated question
/// gets the same answer.
class IContentProvider
{
public:
    /// 0 audio, 1 data, 2 video, 3 backup.
    virtual int GetContentType() = 0;
    virtual const char16_t* GetProjectName() = 0;
    virtual const char16_t* GetTitle() = 0;
    virtual const char16_t* GetSubtitle() = 0;
    virtual int GetItemCount() = 0;
    virtual const char16_t* GetItemTitle(int index) = 0;
    /// The item's full path.
    virtual const char16_t* GetItemFileName(int index) = 0;
    virtual const char16_t* GetItemDisplayFileName(int index) = 0;
    /// Seconds.
    virtual double GetItemDuration(int index) = 0;
    /// Bytes.
    virtual int64_t GetItemSize(int index) = 0;

protected:
    ~IContentProvider() = default;
};

} // namespace slx
