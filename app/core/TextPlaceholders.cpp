/*
 * Fills "%NAME%" marks by plain text search, never by printf rules. The single-value forms let the
 * string class replace each occurrence, while the list form walks the text once itself, because
 * replacing one name after another would search values already inserted.
 */
#include "app/core/TextPlaceholders.h"

#include <algorithm>
#include <string>
#include <vector>

namespace slx {

wxString FormatPlaceholder(const wxString& text, const wxString& name, const wxString& value)
{
    wxString result = text;
    result.Replace("%" + name + "%", value, true);
    return result;
}

wxString FormatPlaceholder(const wxString& text, const wxString& name, int value)
{
    return FormatPlaceholder(text, name, wxString::Format("%d", value));
}

tovu::String FormatPlaceholder(const tovu::String& text, const char* name,
                               const tovu::String& value)
{
    return text.replaceAll(tovu::latin1String(("%" + std::string(name) + "%").c_str()), value);
}

wxString FormatPlaceholders(const wxString& text, const wxString& name1, const wxString& value1,
                            const wxString& name2, const wxString& value2)
{
    return FormatPlaceholders(text, {{name1, value1}, {name2, value2}});
}

wxString FormatPlaceholders(const wxString& text,
                            std::initializer_list<std::pair<wxString, wxString>> values)
{
    // One pass over the text, so that no value is searched for any placeholder.
    std::vector<std::pair<wxString, const wxString*>> marks;
    for (const auto& [name, value] : values)
        marks.emplace_back("%" + name + "%", &value);
    wxString result;
    // Everything before `pos` is already in `result`, and each turn moves `pos` past at least one
    // "%", so the loop ends.
    size_t pos = 0;
    for (;;) {
        const size_t at = text.find('%', pos);
        if (at == wxString::npos)
            break;
        // Where two entries share a name, the first in the list wins.
        const auto mark = std::find_if(marks.begin(), marks.end(), [&](const auto& m) {
            return text.compare(at, m.first.length(), m.first) == 0;
        });
        if (mark != marks.end()) {
            result += text.substr(pos, at - pos) + *mark->second;
            pos = at + mark->first.length();
        } else {
            // Only the "%" itself is passed over, since the next one may open a mark: "50%%NAME%"
            // copies "50%" and then matches "%NAME%".
            result += text.substr(pos, at + 1 - pos);
            pos = at + 1;
        }
    }
    return result + text.substr(pos);
}

wxString FormatNumberMark(const wxString& text, int number)
{
    wxString result = text;
    result.Replace("%d", wxString::Format("%d", number), false);
    return result;
}

} // namespace slx
