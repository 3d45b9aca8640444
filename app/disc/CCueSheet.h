// A cue sheet as its writer meant it: the files its FILE lines name, and a copy of it that
// libcdio reads beside the one image file, wherever that file lies and whatever its name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace slx {

/// libcdio reads the data of "<sheet>.bin" and skips the FILE line; it refuses a sheet that
/// starts with a byte-order mark. A sheet is read here as cdrdao reads it: a FILE line names
/// its file relative to the sheet's folder, quoted or as one word, followed by its type.
class CCueSheet
{
public:
    struct File
    {
        /// As the sheet writes it.
        std::string name;
        /// The type word in capitals ("BINARY", "WAVE", ...); empty when the line has none.
        std::string type;
    };

    /// Larger sheets are refused: real ones hold a few kilobytes.
    static constexpr std::uintmax_t kMaxSize = 1024 * 1024;

    /// Reads `sheet` and drops a UTF-8 byte-order mark. Throws CDiscAccessError: no such
    /// file, not readable, larger than kMaxSize.
    static CCueSheet Read(const std::filesystem::path& sheet);
    /// The sheet of `text` (without a byte-order mark) lying at `sheet`.
    CCueSheet(const std::filesystem::path& sheet, std::string text);

    const std::filesystem::path& GetPath() const { return m_path; }
    /// In the order of the sheet.
    const std::vector<File>& GetFiles() const { return m_files; }
    /// Where `file` lies: its name taken relative to the sheet's folder.
    std::filesystem::path Locate(const File& file) const;
    /// Raw data libcdio can read as the image: BINARY, MOTOROLA, or no type given.
    static bool IsRawImage(const File& file);

    /// The sheet's text with every FILE line naming `image` and every CDTEXTFILE line naming
    /// its file by its absolute path, for a copy that lies in another folder; a CDTEXTFILE
    /// line whose file is missing or no regular file is left out.
    std::string TextFor(const std::string& image) const;

private:
    std::filesystem::path m_path;
    std::vector<std::string> m_lines;
    std::vector<File> m_files;
};

} // namespace slx
