/*
 * Splits a comma-separated text into the spellings of one genre and compares names with them. The
 * constructor fills the alias array once and the lookups only read it; the first entry serves as
 * the name.
 */
#include "app/disc/CMusicGenre.h"

#include "framework/core/Cast.h"
#include "framework/core/IString.h"

namespace id3tag {

using tovu::String;

tovu::P<CMusicGenre> CMusicGenre::create(const String& aliasText, const String& displayName)
{
    return tovu::adopt(new CMusicGenre(aliasText, displayName));
}

CMusicGenre::CMusicGenre(const String& aliasText, const String& displayName)
    : m_aliases(tovu::CConstArray::create()),
      m_displayName(displayName.isNull() ? tovu::emptyString() : displayName)
{
    if (aliasText.isNull())
        return;
    // Empty pieces are skipped, except the first: it is the name.
    tovu::IString::Position position{};
    while (position.isValid()) {
        tovu::P<tovu::IString> piece;
        aliasText->nextToken(piece, position, ',');
        const String alias = String(piece).trim(" \t");
        // "Hip-Hop, Hip Hop, HipHop" gives three aliases. An empty first piece is stored too, so a
        // text such as ", Rock" makes the name empty rather than promoting "Rock" to it.
        if (!alias.isEmpty() || m_aliases->isEmpty())
            m_aliases->add(alias.get());
    }
}

CMusicGenre::~CMusicGenre() = default;

String CMusicGenre::getName() const
{
    return m_aliases->isEmpty() ? String() : getAlias(0);
}

String CMusicGenre::getAlias(int index) const
{
    return String(tovu::castOrThrow<tovu::IString>(m_aliases->get(index)));
}

bool CMusicGenre::matchesName(const String& name) const
{
    for (int i = 0; i < m_aliases->getCount(); ++i) {
        const tovu::IString* alias = tovu::cast<tovu::IString>(m_aliases->get(i));
        if (alias && alias->equalsNoCase(name.get(), 0))
            return true;
    }
    return false;
}

} // namespace id3tag
