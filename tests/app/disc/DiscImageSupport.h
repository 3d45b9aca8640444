// Disc images made by disc-images.py for one test, and what independent tools read from them.
#pragma once

#include "tests/app/support/WxTestSupport.h"
#include "tests/support/ScratchFolder.h"

#include "app/disc/CAnvil.h"
#include "app/disc/CAnvilDisc.h"
#include "app/disc/CAnvilDrive.h"

#include "framework/platform/CStreamManager.h"
#include "framework/platform/IStreamManager.h"
#include "framework/platform/posix/CDiskStreamFactory.h"

#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/window.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

namespace slx::test {

/// Lines "<key> <name...> <value>" of the script, by key and name ("track 1", "leadout"); a
/// value with blanks follows a tab ("title utf8.cue 1\t<title>").
class DiscImages
{
public:
    /// `kind` is one of the script's: "audio", "mixed", "mp3", "sheets", "tocs".
    explicit DiscImages(const std::string& kind)
    {
        const std::string command =
            "/usr/bin/python3 '" DISC_IMAGES_SCRIPT "' " + kind + " '" + m_folder.path() + "'";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return;
        char line[512];
        while (std::fgets(line, sizeof line, pipe)) {
            std::string text(line);
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                text.pop_back();
            // A value with blanks (a title) follows a tab.
            const size_t tab = text.find('\t');
            const size_t last = tab != std::string::npos ? tab : text.rfind(' ');
            if (last != std::string::npos)
                m_values[text.substr(0, last)] = text.substr(last + 1);
        }
        m_ok = pclose(pipe) == 0;
    }

    bool ok() const { return m_ok; }
    std::string path(const std::string& name) const { return m_folder / name; }
    /// Empty when the script printed no such line.
    std::string value(const std::string& key) const
    {
        const auto found = m_values.find(key);
        return found == m_values.end() ? std::string() : found->second;
    }

private:
    ScratchFolder m_folder;
    std::map<std::string, std::string> m_values;
    bool m_ok = false;
};

/// The disk streams as the global stream manager for the time of a test.
class DiskStreams
{
public:
    DiskStreams() : m_saved(tovu::IStreamManager::global)
    {
        const tovu::P<tovu::CStreamManager> manager = tovu::CStreamManager::create();
        manager->addFactory(tovu::posix::CDiskStreamFactory::create());
        tovu::IStreamManager::global = manager;
    }
    ~DiskStreams() { tovu::IStreamManager::global = m_saved; }
    DiskStreams(const DiskStreams&) = delete;
    DiskStreams& operator=(const DiskStreams&) = delete;

private:
    tovu::P<tovu::IStreamManager> m_saved;
};

/// The disc of the image or folder, read as a drive of its own; null when it does not open.
inline tovu::P<CAnvilDisc> openImage(const std::string& path)
{
    const tovu::P<CAnvil> session = CAnvil::Create({});
    return CAnvilDrive::Create(session.get(), -1, "image", wxString::FromUTF8(path))->OpenDisc();
}

/// Saves the window's client area as <name>.png into the folder SCREENSHOT_DIR names, when
/// it names one.
inline void SaveScreenshot(wxWindow& window, const wxString& name)
{
    const char* folder = std::getenv("SCREENSHOT_DIR");
    if (!folder)
        return;
    testsupport::CaptureClient(window).SaveFile(wxString(folder) + "/" + name + ".png",
                                                wxBITMAP_TYPE_PNG);
}

} // namespace slx::test
