// The access keys of a window: the letters that Alt and a key reach, from the labels of its
// menu bar and its shown controls, and those of each menu, where a letter picks an entry; and
// the labelled controls too small for their text.
#pragma once

#include <wx/anybutton.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <map>
#include <string>
#include <vector>

namespace wizardtest {

/// The letter a label gives to Alt ("&Next" gives 'n', "Tom && Jerry" none), lower case; 0
/// when it gives none.
inline wxChar AccessKeyOf(const wxString& label)
{
    for (size_t i = 0; i + 1 < label.length(); ++i) {
        if (label[i] != '&')
            continue;
        if (label[i + 1] == '&') {
            ++i;
            continue;
        }
        return wxTolower(label[i + 1]);
    }
    return 0;
}

/// The labels of one window or menu by their access keys, and each clash as
/// "first / second".
class AccessKeys
{
public:
    void Add(const wxString& label)
    {
        const wxChar key = AccessKeyOf(label);
        if (!key)
            return;
        if (const auto [known, added] = m_keys.emplace(key, label); !added)
            m_clashes.push_back((known->second + " / " + label).utf8_string());
    }

    const std::vector<std::string>& Clashes() const { return m_clashes; }
    size_t Count() const { return m_keys.size(); }

private:
    std::map<wxChar, wxString> m_keys;
    std::vector<std::string> m_clashes;
};

/// The labels of the shown controls below `window` that carry an access key: buttons, check
/// boxes, radio buttons, static texts (which pass theirs to the next control) and boxes.
inline void AddControlKeys(wxWindow& window, AccessKeys& keys)
{
    for (wxWindow* child : window.GetChildren()) {
        if (!child->IsShown() || child->IsTopLevel())
            continue;
        if (dynamic_cast<wxAnyButton*>(child) || dynamic_cast<wxCheckBox*>(child)
            || dynamic_cast<wxRadioButton*>(child) || dynamic_cast<wxStaticText*>(child)
            || dynamic_cast<wxStaticBox*>(child))
            keys.Add(child->GetLabel());
        AddControlKeys(*child, keys);
    }
}

/// The shown labelled controls below `window` whose text does not fit: narrower than the text
/// needs, or reaching out of their parent; each as "label (width/needed)".
inline void AddCutControls(wxWindow& window, std::vector<std::string>& cut)
{
    for (wxWindow* child : window.GetChildren()) {
        if (!child->IsShown() || child->IsTopLevel())
            continue;
        const bool labelled = dynamic_cast<wxAnyButton*>(child) || dynamic_cast<wxCheckBox*>(child)
            || dynamic_cast<wxRadioButton*>(child) || dynamic_cast<wxStaticText*>(child);
        if (labelled && !child->GetLabel().empty()) {
            const wxSize size = child->GetSize();
            const wxSize needed = child->GetBestSize();
            const wxRect inside(wxPoint(0, 0), child->GetParent()->GetClientSize());
            // GTK asks two pixels more height for the frame of a default button than it
            // draws; no letter is cut by them.
            if (size.x + 1 < needed.x || size.y + 2 < needed.y
                || !inside.Contains(child->GetRect()))
                cut.push_back(child->GetLabel().utf8_string() + " (" + std::to_string(size.x) + "x"
                              + std::to_string(size.y) + "/" + std::to_string(needed.x) + "x"
                              + std::to_string(needed.y) + ")");
        }
        AddCutControls(*child, cut);
    }
}

/// The access keys of a top-level window: its menu bar's titles and its shown controls.
inline AccessKeys WindowKeys(wxWindow& window)
{
    AccessKeys keys;
    if (auto* frame = dynamic_cast<wxFrame*>(&window); frame && frame->GetMenuBar()) {
        wxMenuBar& bar = *frame->GetMenuBar();
        for (size_t i = 0; i < bar.GetMenuCount(); ++i)
            keys.Add(bar.GetMenuLabel(i));
    }
    AddControlKeys(window, keys);
    return keys;
}

/// The clashes inside the menu and each of its submenus, as "menu: first / second".
inline void AddMenuClashes(const wxMenu& menu, const wxString& name,
                           std::vector<std::string>& clashes)
{
    AccessKeys keys;
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSeparator())
            continue;
        keys.Add(item->GetItemLabel());
        if (const wxMenu* sub = item->GetSubMenu())
            AddMenuClashes(*sub, name + " > " + item->GetItemLabelText(), clashes);
    }
    for (const std::string& clash : keys.Clashes())
        clashes.push_back(name.utf8_string() + ": " + clash);
}

/// The clashes inside each menu of the frame's menu bar.
inline std::vector<std::string> MenuClashes(wxFrame& frame)
{
    std::vector<std::string> clashes;
    if (wxMenuBar* bar = frame.GetMenuBar()) {
        for (size_t i = 0; i < bar->GetMenuCount(); ++i)
            AddMenuClashes(*bar->GetMenu(i), bar->GetMenuLabelText(i), clashes);
    }
    return clashes;
}

} // namespace wizardtest
