/*
 * Adds to the base label's style that overlong text ends in an ellipsis.
 */
#include "tools/purgalo/CTextLabel.h"

namespace purgalo {

DWORD CTextLabel::style() const
{
    return CLabel::style() | SS_NOPREFIX | SS_ENDELLIPSIS;
}

} // namespace purgalo
