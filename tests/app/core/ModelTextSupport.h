// Scoped number conventions and translations for the tests of the model's texts.
#pragma once

#include "app/core/NumberConventions.h"

#include "framework/core/CStringLocalizer.h"
#include "framework/core/IStringLocalizer.h"
#include "framework/core/P.h"

#include <wx/string.h>

#include <initializer_list>
#include <utility>

namespace slx::test {

/// Fixes the measurement system and separators; the default ones return afterwards.
class ScopedConventions
{
public:
    ScopedConventions(int measurementSystem, const wxString& decimalSeparator = ".",
                      const wxString& thousandsSeparator = wxString())
    {
        NumberConventions conventions;
        conventions.measurementSystem = measurementSystem;
        conventions.decimalSeparator = decimalSeparator;
        conventions.thousandsSeparator = thousandsSeparator;
        SetNumberConventions(&conventions);
    }
    ~ScopedConventions() { SetNumberConventions(nullptr); }
    ScopedConventions(const ScopedConventions&) = delete;
    ScopedConventions& operator=(const ScopedConventions&) = delete;
};

/// Installs a global localizer holding the given key and UTF-8 text pairs; the previous
/// one returns afterwards.
class ScopedTranslations
{
public:
    ScopedTranslations(std::initializer_list<std::pair<const char*, const char*>> texts = {})
        : m_previous(tovu::IStringLocalizer::global)
    {
        const tovu::P<tovu::CStringLocalizer> localizer = tovu::CStringLocalizer::create();
        for (const auto& [key, text] : texts)
            localizer->setText(tovu::latin1String(key), tovu::utf8String(text));
        tovu::IStringLocalizer::global = localizer;
    }
    ~ScopedTranslations() { tovu::IStringLocalizer::global = m_previous; }
    ScopedTranslations(const ScopedTranslations&) = delete;
    ScopedTranslations& operator=(const ScopedTranslations&) = delete;

private:
    tovu::P<tovu::IStringLocalizer> m_previous;
};

} // namespace slx::test
