// The framework's localizer: a locked table from keys to texts.
#pragma once

#include "framework/core/CObject.h"
#include "framework/core/IMutex.h"
#include "framework/core/IStringLocalizer.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

namespace tovu {

class CValueList;

/// Empty when created; a language's localizer derives from it and fills it with setText.
class CStringLocalizer : public CObject, public IStringLocalizer
{
public:
    static P<CStringLocalizer> create();

    CStringLocalizer();
    ~CStringLocalizer() override;
    CStringLocalizer(const CStringLocalizer&) = delete;
    CStringLocalizer& operator=(const CStringLocalizer&) = delete;

    void clear() override;
    void setText(const String& key, const String& text) override;
    String localize(const String& key, const String& defaultText) const override;

private:
    P<CValueList> m_texts;
    P<IMutex> m_mutex;
};

} // namespace tovu
