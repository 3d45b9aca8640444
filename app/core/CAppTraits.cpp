/*
 * Hands the toolkit the traits' own paths object, by reference.
 */
#include "app/core/CAppTraits.h"

namespace wxutil {

wxStandardPaths& CAppTraits::GetStandardPaths()
{
    return m_paths;
}

} // namespace wxutil
