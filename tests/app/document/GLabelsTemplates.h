// gLabels' template data (Debian's glabels-data), read at test time to check the shipped
// label formats against an independent description of the same stock, and the references
// from the formats' table to its templates.
#pragma once

#include <wx/dir.h>
#include <wx/xml/xml.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace slx::testing_support {

/// A gLabels template by its brand and part, as the formats' table names it.
struct GLabelsReference
{
    std::string brand;
    std::string part;
};

/// The gLabels templates of each format of the table ("glabels: brand | part ; ...").
inline std::map<std::string, std::vector<GLabelsReference>> ReadGLabelsReferences(
    const std::string& tableFile)
{
    std::map<std::string, std::vector<GLabelsReference>> references;
    std::ifstream table(tableFile);
    std::string line;
    std::string id;
    const std::regex header(R"(^\[([^\]]+)\]\s*$)");
    const std::regex reference(R"(\s*([^|;]*[^|;\s])\s*\|\s*([^;]*[^;\s])\s*(;|$))");
    while (std::getline(table, line)) {
        std::smatch match;
        if (std::regex_match(line, match, header)) {
            id = match[1];
        } else if (line.rfind("glabels:", 0) == 0) {
            const std::string list = line.substr(8);
            for (auto it = std::sregex_iterator(list.begin(), list.end(), reference);
                 it != std::sregex_iterator(); ++it)
                references[id].push_back({(*it)[1], (*it)[2]});
        }
    }
    return references;
}

/// Millimetres of a gLabels length: "12.5mm", "36pt", "4.625in", "1.2cm"; a bare number
/// counts points.
inline double GLabelsMillimetres(const wxString& length)
{
    double value = 0;
    wxString number = length;
    double scale = 25.4 / 72;
    const struct
    {
        const char* suffix;
        double scale;
    } units[] = {{"mm", 1}, {"cm", 10}, {"in", 25.4}, {"pt", 25.4 / 72}};
    for (const auto& unit : units) {
        if (length.EndsWith(unit.suffix)) {
            number = length.Left(length.length() - 2);
            scale = unit.scale;
        }
    }
    number.Trim().Trim(false).ToCDouble(&value);
    return value * scale;
}

/// A label of a template: its shape element and the top-left corner of every label of that
/// shape on the sheet, in millimetres on the upright sheet.
struct GLabelsLabel
{
    const wxXmlNode* shape = nullptr;
    std::vector<std::pair<double, double>> origins;

    bool IsDisc() const { return shape && shape->GetName() == "Label-cd"; }
    double Length(const char* attribute) const
    {
        return shape->HasAttribute(attribute) ? GLabelsMillimetres(shape->GetAttribute(attribute))
                                              : 0;
    }
};

/// Every template of the template files, found by brand and part with equivalents resolved.
class GLabelsTemplates
{
public:
    static constexpr const char* kFolder = "/usr/share/libglabels-3.0/templates";

    static bool Installed() { return std::filesystem::is_directory(kFolder); }

    /// Empty when the data is not installed.
    GLabelsTemplates()
    {
        if (!Installed())
            return;
        wxArrayString files;
        wxDir::GetAllFiles(kFolder, &files, "*-templates.xml", wxDIR_FILES);
        files.Sort();
        for (const wxString& file : files) {
            auto document = std::make_unique<wxXmlDocument>();
            if (!document->Load(file) || !document->GetRoot())
                continue;
            for (const wxXmlNode* node = document->GetRoot()->GetChildren(); node;
                 node = node->GetNext()) {
                if (node->GetName() != "Template")
                    continue;
                const Key key{node->GetAttribute("brand").utf8_string(),
                              node->GetAttribute("part").utf8_string()};
                m_templates[key] = node;
                m_order.push_back(key);
            }
            m_documents.push_back(std::move(document));
        }
    }

    /// The template that describes the geometry of brand and part (the one an equivalent
    /// names); null when there is none.
    const wxXmlNode* Find(const std::string& brand, const std::string& part) const
    {
        const auto found = m_templates.find({brand, part});
        if (found == m_templates.end())
            return nullptr;
        if (found->second->HasAttribute("equiv"))
            return Find(brand, found->second->GetAttribute("equiv").utf8_string());
        return found->second;
    }

    /// Brand and part of every template, equivalents included, in file order.
    std::vector<GLabelsReference> All() const
    {
        std::vector<GLabelsReference> all;
        for (const Key& key : m_order)
            all.push_back({key.first, key.second});
        return all;
    }

    static bool HasCategory(const wxXmlNode* node, const char* category)
    {
        for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            if (child->GetName() == "Meta" && child->GetAttribute("category") == category)
                return true;
        return false;
    }

    /// The template's label shape and where its labels lie.
    static GLabelsLabel Label(const wxXmlNode* node)
    {
        GLabelsLabel label;
        for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            if (child->GetName().StartsWith("Label-"))
                label.shape = child;
        if (!label.shape)
            return label;
        for (const wxXmlNode* layout = label.shape->GetChildren(); layout;
             layout = layout->GetNext()) {
            if (layout->GetName() != "Layout")
                continue;
            long nx = 1, ny = 1;
            layout->GetAttribute("nx").ToLong(&nx);
            layout->GetAttribute("ny").ToLong(&ny);
            const auto get = [&](const char* name) {
                return GLabelsMillimetres(layout->GetAttribute(name, "0"));
            };
            for (long y = 0; y < ny; ++y)
                for (long x = 0; x < nx; ++x)
                    label.origins.emplace_back(get("x0") + x * get("dx"),
                                               get("y0") + y * get("dy"));
        }
        return label;
    }

private:
    using Key = std::pair<std::string, std::string>;
    std::vector<std::unique_ptr<wxXmlDocument>> m_documents;
    std::map<Key, const wxXmlNode*> m_templates;
    std::vector<Key> m_order;
};

} // namespace slx::testing_support
