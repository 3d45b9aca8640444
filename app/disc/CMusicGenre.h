// One music genre: its number, the spellings under which it is known, and its display name.
#pragma once

#include "framework/core/CConstArray.h"
#include "framework/core/CObject.h"
#include "framework/core/P.h"
#include "framework/core/String.h"

namespace id3tag {

class CMusicGenre : public tovu::CObject
{
public:
    /// `aliasText` is a comma-separated list of spellings, the first being the genre's
    /// name; a null text gives no aliases. A null display name reads as the empty text.
    static tovu::P<CMusicGenre> create(const tovu::String& aliasText,
                                       const tovu::String& displayName);
    CMusicGenre(const tovu::String& aliasText, const tovu::String& displayName);
    ~CMusicGenre() override;

    /// The first alias; the null text for a genre without aliases.
    tovu::String getName() const;
    /// The name in the user's language.
    tovu::String getDisplayName() const { return m_displayName; }
    /// -1 until the genre list numbers the genre.
    int getNumber() const { return m_number; }
    void setNumber(int number) { m_number = number; }
    int getAliasCount() const { return m_aliases->getCount(); }
    tovu::String getAlias(int index) const;
    /// Whether an alias equals `name` without regard to case.
    bool matchesName(const tovu::String& name) const;

private:
    tovu::P<tovu::CConstArray> m_aliases;
    tovu::String m_displayName;
    int m_number = -1;
};

} // namespace id3tag
