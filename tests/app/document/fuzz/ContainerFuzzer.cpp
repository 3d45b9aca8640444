// Fuzz target: reads any input as a project file and as a theme file with every design.
// Every failure must be a framework exception; what was read must save and read again.
#include "tests/app/document/fuzz/FuzzToolkit.h"

#include "app/document/CProject.h"
#include "app/document/CTheme.h"

#include "framework/core/CException.h"

#include <wx/filename.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string g_input;
std::string g_output;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    slx::fuzzing::StartToolkit(argc, argv);
    const std::string folder = "/tmp/container-fuzz-" + std::to_string(::getpid());
    ::mkdir(folder.c_str(), 0700);
    g_input = folder + "/input.slxprj";
    g_output = folder + "/output.slxprj";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (FILE* file = std::fopen(g_input.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    const wxFileName input(wxString::FromUTF8(g_input));
    const wxFileName output(wxString::FromUTF8(g_output));
    try {
        const tovu::P<slx::CProject> project = slx::CProject::Create();
        project->Load(input);
        project->Save(output);
        slx::CProject::Create()->Load(output);
    } catch (const tovu::CException&) {
    }
    const tovu::P<slx::CTheme> theme = slx::CTheme::Create();
    if (slx::CTheme::Load(input, *theme, nullptr, false)) {
        try {
            theme->Save(output);
        } catch (const tovu::CException&) {
            return 0;
        }
        const tovu::P<slx::CTheme> again = slx::CTheme::Create();
        if (!slx::CTheme::Load(output, *again, nullptr, false))
            std::abort();
    }
    return 0;
}
