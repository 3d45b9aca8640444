// English names of language codes (ISO 639-2 with ISO 639-1) and country codes (ISO 3166-1).
#pragma once

namespace wxutil {

struct LanguageCodeRow
{
    /// Three-letter codes; alternatives separated by "/".
    const char* codes;
    /// Two-letter code, empty for most rows.
    const char* twoLetterCode;
    /// UTF-8.
    const char* name;
};

struct CountryCodeRow
{
    const char* code;
    const char* name;
};

extern const LanguageCodeRow kLanguageCodes[];
extern const int kLanguageCodeCount;
extern const CountryCodeRow kCountryCodes[];
extern const int kCountryCodeCount;

} // namespace wxutil
