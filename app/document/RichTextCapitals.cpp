#include "app/document/RichTextCapitals.h"

#include <wx/richtext/richtextbuffer.h>

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <string>

namespace slx {

namespace {

bool setInCapitals(const wxRichTextAttr& attr)
{
    return attr.HasTextEffects() && (attr.GetTextEffects() & wxTEXT_ATTR_EFFECT_CAPITALS) != 0;
}

/// Calls `visit` for every plain-text run inside `object`, in text order.
template <typename Object, typename Visit>
void forEachRun(Object& object, const Visit& visit)
{
    for (auto* child : object.GetChildren()) {
        if (auto* run = dynamic_cast<wxRichTextPlainText*>(child))
            visit(*run);
        else if (auto* composite = dynamic_cast<wxRichTextCompositeObject*>(child))
            forEachRun(*composite, visit);
    }
}

bool hasRunInCapitals(const wxRichTextBuffer& buffer)
{
    bool found = false;
    forEachRun(const_cast<wxRichTextBuffer&>(buffer),
               [&found](const wxRichTextPlainText& run) { found = found || IsSetInCapitals(run); });
    return found;
}

} // namespace

wxString FullUpperCase(const wxString& text)
{
    // wxString holds UTF-32 here; the root locale maps alike in every language.
    const wxWCharBuffer wide = text.wc_str();
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF32(
        reinterpret_cast<const UChar32*>(wide.data()), static_cast<int32_t>(text.length()));
    unicode.toUpper(icu::Locale::getRoot());
    std::string utf8;
    unicode.toUTF8String(utf8);
    return wxString::FromUTF8(utf8.data(), utf8.size());
}

wxString OneToOneUpperCase(const wxString& text)
{
    constexpr UChar32 kSharpS = 0x00DF;
    constexpr UChar32 kCapitalSharpS = 0x1E9E;
    // wxString holds one code point per character here, as u_toupper maps them.
    wxString upper;
    upper.reserve(text.length());
    for (const wxUniChar c : text) {
        const auto code = static_cast<UChar32>(c.GetValue());
        upper +=
            wxUniChar(static_cast<wxUint32>(code == kSharpS ? kCapitalSharpS : u_toupper(code)));
    }
    return upper;
}

bool IsSetInCapitals(const wxRichTextPlainText& run)
{
    // The toolkit draws a run with its paragraph's and its buffer's style under its own.
    const auto* paragraph = dynamic_cast<const wxRichTextParagraph*>(run.GetParent());
    return setInCapitals(paragraph ? paragraph->GetCombinedAttributes(run.GetAttributes())
                                   : run.GetAttributes());
}

std::unique_ptr<wxRichTextBuffer> SpellOutCapitals(const wxRichTextBuffer& buffer)
{
    if (!hasRunInCapitals(buffer))
        return nullptr;
    auto copy = std::make_unique<wxRichTextBuffer>(buffer);
    forEachRun(*copy, [](wxRichTextPlainText& run) {
        if (!IsSetInCapitals(run))
            return;
        run.SetText(FullUpperCase(run.GetText()));
        // Switched off in the run itself, whatever its paragraph or buffer says.
        wxRichTextAttr& attr = run.GetAttributes();
        attr.SetTextEffectFlags(attr.GetTextEffectFlags() | wxTEXT_ATTR_EFFECT_CAPITALS);
        attr.SetTextEffects(attr.GetTextEffects() & ~wxTEXT_ATTR_EFFECT_CAPITALS);
    });
    // Runs that grew move the positions of everything after them.
    copy->UpdateRanges();
    copy->Invalidate(wxRICHTEXT_ALL);
    return copy;
}

} // namespace slx
