// The null string of each concrete string class: empty, terminated and isNull.
#pragma once

#include "framework/core/CCPString.h"
#include "framework/core/CLatin1String.h"
#include "framework/core/CUTF16String.h"
#include "framework/core/CUTF32String.h"
#include "framework/core/CUTF8String.h"
#include "framework/core/CWCharString.h"
#include "framework/core/P.h"
#include "framework/core/TSingletonHolder.h"

namespace tovu {

/// `Char` is the code unit of `S`'s encoding. One shared instance per class, created on
/// first use and released at exit.
template <class Char, class S>
class TNullString : public S
{
public:
    /// The shared instance; never null, no reference added.
    static TNullString* instance()
    {
        static TSingletonHolder<TNullString> holder;
        return holder.get([] { return adopt(new TNullString()); });
    }

    bool isNull() const override { return true; }

private:
    TNullString() : S(CString::EmptyTag{}) {}
    TNullString(const TNullString&) = delete;
    ~TNullString() override = default;
};

using NullUTF8String = TNullString<unsigned char, CUTF8String>;
using NullWCharString = TNullString<char16_t, CWCharString>;
using NullUTF16String = TNullString<unsigned char, CUTF16String>;
using NullUTF32String = TNullString<CodePoint, CUTF32String>;
using NullLatin1String = TNullString<char, CLatin1String>;
using NullCPString = TNullString<unsigned char, CCPString>;

} // namespace tovu
