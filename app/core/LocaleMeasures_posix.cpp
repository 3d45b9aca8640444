#include "app/core/LocaleMeasures.h"

#include <wx/cmndata.h>

#include <clocale>
#include <cstdint>
#include <langinfo.h>
#include <locale.h>

namespace slx {

namespace {

/// The locale the user chose for a category, whatever the program set with setlocale.
class UserLocale
{
public:
    explicit UserLocale(int categoryMask) : m_locale(newlocale(categoryMask, "", nullptr)) {}
    ~UserLocale()
    {
        if (m_locale)
            freelocale(m_locale);
    }
    UserLocale(const UserLocale&) = delete;
    UserLocale& operator=(const UserLocale&) = delete;

    locale_t get() const { return m_locale; }

private:
    locale_t m_locale;
};

/// nl_langinfo_l gives the paper items as a number in the pointer's bits.
intptr_t numericItem(locale_t locale, nl_item item)
{
    return reinterpret_cast<intptr_t>(nl_langinfo_l(item, locale));
}

} // namespace

int GetLocaleMeasurementSystem()
{
    const UserLocale locale(LC_MEASUREMENT_MASK);
    if (!locale.get())
        return 0;
    // The item is a text whose first byte is the system's number.
    const char* measurement = nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, locale.get());
    switch (measurement ? measurement[0] : 0) {
    case 1:
        return 1;
    case 2:
        return 2;
    default:
        return 0;
    }
}

int GetLocaleDefaultPaper()
{
    const UserLocale locale(LC_PAPER_MASK);
    if (!locale.get())
        return wxPAPER_A4;
    // Millimetres: letter is 216 x 279, legal 216 x 356.
    const intptr_t width = numericItem(locale.get(), _NL_PAPER_WIDTH);
    const intptr_t height = numericItem(locale.get(), _NL_PAPER_HEIGHT);
    if (width == 216 && (height == 279 || height == 356))
        return wxPAPER_LETTER;
    return wxPAPER_A4;
}

} // namespace slx
