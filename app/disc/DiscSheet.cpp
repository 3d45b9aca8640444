/*
 * Loads the text of cue sheets and toc files, finds and measures the files they name, and turns
 * faults into exceptions with a message for the user. A fault that both kinds of sheets share goes
 * through FailSheet, which looks up the wording for the fault and kind, and on to FailSheetLine,
 * which fills in the placeholders and throws. LocateSheetName gives a path without judging it;
 * MeasureSheetFile then checks that path and reports what is wrong with it. Sizes and offsets are
 * in bytes, while SheetTime counts blocks.
 */
#include "app/disc/DiscSheet.h"

#include "app/core/LocalText.h"
#include "app/core/TextPlaceholders.h"
#include "app/disc/CDiscAccessError.h"
#include "app/disc/DiscText.h"

#include "framework/core/String.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

namespace slx {

namespace {

/// A fault's message in one kind of sheet: its key and English text.
struct FaultText
{
    SheetFault fault;
    SheetKind kind;
    const char* key;
    const char* text;
};

// Each fault needs one row for each kind of sheet: FailSheet ends the process when it finds none.
// A new fault therefore takes two rows, and their texts can use the placeholders %FILE%, %LINE%,
// %TEXT% and %NAME%, which FailSheetLine fills.
const FaultText kFaultTexts[] = {
    {SheetFault::TooLarge, SheetKind::Cue, "slx.CCueSheet.TooLarge",
     "The cue sheet \"%FILE%\" is larger than 1 MB; a cue sheet holds a few kilobytes."},
    {SheetFault::TooLarge, SheetKind::Toc, "slx.CTocSheet.TooLarge",
     "The toc file \"%FILE%\" is larger than 1 MB; a toc file holds a few kilobytes."},
    {SheetFault::NoFileSystem, SheetKind::Cue, "slx.CCueSheet.NoFileSystem",
     "The data track of the cue sheet \"%FILE%\" holds no ISO 9660 file system that can be read."},
    {SheetFault::NoFileSystem, SheetKind::Toc, "slx.CTocSheet.NoFileSystem",
     "The data track of the toc file \"%FILE%\" holds no ISO 9660 file system that can be read."},
    {SheetFault::Missing, SheetKind::Cue, "slx.CCueSheet.FileMissing",
     "Line %LINE% of the cue sheet \"%FILE%\" names \"%NAME%\", which does not exist."},
    {SheetFault::Missing, SheetKind::Toc, "slx.CTocSheet.FileMissing",
     "Line %LINE% of the toc file \"%FILE%\" names \"%NAME%\", which does not exist."},
    {SheetFault::NotAFile, SheetKind::Cue, "slx.CCueSheet.NotAFile",
     "Line %LINE% of the cue sheet \"%FILE%\" names \"%NAME%\", which is a folder, a device or a "
     "pipe, not a file that holds tracks."},
    {SheetFault::NotAFile, SheetKind::Toc, "slx.CTocSheet.NotAFile",
     "Line %LINE% of the toc file \"%FILE%\" names \"%NAME%\", which is a folder, a device or a "
     "pipe, not a file that holds tracks."},
    {SheetFault::NotAllowed, SheetKind::Cue, "slx.CCueSheet.NotAllowed",
     "Line %LINE% of the cue sheet \"%FILE%\" names \"%NAME%\", which you are not allowed to "
     "read."},
    {SheetFault::NotAllowed, SheetKind::Toc, "slx.CTocSheet.NotAllowed",
     "Line %LINE% of the toc file \"%FILE%\" names \"%NAME%\", which you are not allowed to read."},
    {SheetFault::OtherSound, SheetKind::Cue, "slx.CCueSheet.OtherSound",
     "Line %LINE% of the cue sheet \"%FILE%\" names the sound file \"%NAME%\", which cannot be "
     "read as a track: only raw images (BINARY, MOTOROLA) and WAVE files can."},
    {SheetFault::OtherSound, SheetKind::Toc, "slx.CTocSheet.OtherSound",
     "Line %LINE% of the toc file \"%FILE%\" names the sound file \"%NAME%\", which cannot be read "
     "as a track: only raw sound and WAVE files can."},
    {SheetFault::NoCdAudio, SheetKind::Cue, "slx.CCueSheet.NoCdAudio",
     "Line %LINE% of the cue sheet \"%FILE%\" names \"%NAME%\" as a WAVE file, but it holds no CD "
     "audio (44.1 kHz, 16 bit, stereo)."},
    {SheetFault::NoCdAudio, SheetKind::Toc, "slx.CTocSheet.NoCdAudio",
     "Line %LINE% of the toc file \"%FILE%\" names \"%NAME%\" as a WAVE file, but it holds no CD "
     "audio (44.1 kHz, 16 bit, stereo)."},
    {SheetFault::OverHours, SheetKind::Cue, "slx.CCueSheet.OverHours",
     "Line %LINE% of the cue sheet \"%FILE%\" starts a track that ends more than 100 hours into "
     "the disc, far more than a disc holds."},
    {SheetFault::OverHours, SheetKind::Toc, "slx.CTocSheet.OverHours",
     "Line %LINE% of the toc file \"%FILE%\" starts a track that ends more than 100 hours into the "
     "disc, far more than a disc holds."},
};

std::string utf8(const wxString& text)
{
    // The buffer must outlive the copy made from it. Passing its length keeps a zero byte inside
    // the text from ending the copy early.
    const wxScopedCharBuffer bytes = text.utf8_str();
    return std::string(bytes.data(), bytes.length());
}

std::string lowered(std::string text)
{
    // The parameter is an unsigned char because std::tolower is undefined for negative values,
    // which bytes from 0x80 on would be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

/// Sound files of other kinds than WAVE, by the extension of their name.
bool isOtherSoundFile(const std::filesystem::path& file, const std::string& type)
{
    // The type the sheet states counts before the name: an AIFF file named "disc.bin" is refused
    // too.
    if (type == "MP3" || type == "AIFF")
        return true;
    static const char* const extensions[] = {".mp3", ".flac", ".ogg", ".oga", ".opus", ".ape",
                                             ".wv",  ".m4a",  ".aac", ".wma", ".aif",  ".aiff"};
    const std::string extension = lowered(file.extension().string());
    return std::find_if(std::begin(extensions), std::end(extensions),
                        [&](const char* known) { return extension == known; })
        != std::end(extensions);
}

uint32_t littleEndian(const unsigned char* bytes, int count)
{
    // Starts with the highest byte, the last one stored: the bytes 44 AC 00 00 give 0x0000AC44,
    // which is 44100.
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

/// The bytes of sound data of a RIFF WAVE file of CD audio whose header starts at `start`; -1
/// when it is none.
int64_t waveDataBytes(const std::filesystem::path& file, int64_t start, int64_t size)
{
    std::ifstream in(file, std::ios::binary);
    unsigned char header[12];
    if (!in.seekg(start).read(reinterpret_cast<char*>(header), sizeof header)
        || std::string(reinterpret_cast<char*>(header), 4) != "RIFF"
        || std::string(reinterpret_cast<char*>(header) + 8, 4) != "WAVE")
        return -1;
    bool cdAudio = false;
    // The first chunk follows the 12 bytes of "RIFF", the length field and "WAVE". Positions count
    // from the start of the file, not of the header, so they compare directly with `size`.
    int64_t at = start + 12;
    // A few chunks precede the data; a file of thousands is no sound file of a disc.
    for (int chunks = 0; chunks < 1000 && at + 8 <= size; ++chunks) {
        unsigned char chunk[8];
        if (!in.seekg(at).read(reinterpret_cast<char*>(chunk), sizeof chunk))
            return -1;
        const std::string id(reinterpret_cast<char*>(chunk), 4);
        // Held in 64 bits, so that a length of 0xFFFFFFFF stays positive and cannot overflow the
        // sums below. For a data chunk at byte 36 of a file of 1000 bytes, such a length yields
        // the rest of the file: 1000 - 36 - 8 = 956.
        const int64_t length = littleEndian(chunk + 4, 4);
        if (id == "fmt ") {
            unsigned char format[16];
            if (length < 16 || !in.read(reinterpret_cast<char*>(format), sizeof format))
                return -1;
            // The fields are the format tag (1 for PCM), the channels, the samples a second and,
            // at byte 14, the bits a sample. The result is kept until the data chunk turns up; a
            // data chunk that comes before the format counts as no CD audio.
            cdAudio = littleEndian(format, 2) == 1 && littleEndian(format + 2, 2) == 2
                && littleEndian(format + 4, 4) == 44100 && littleEndian(format + 14, 2) == 16;
        } else if (id == "data") {
            // Writers that stream leave the length open: the data runs to the file's end.
            return cdAudio ? std::min(length, size - at - 8) : -1;
        }
        // Chunks start at even distances: one of 15 bytes takes 8 + 15 + 1 = 24, its header and a
        // padding byte included. Without the padding byte the next id would be read one byte
        // early.
        at += 8 + length + (length & 1);
    }
    return -1;
}

} // namespace

void FailSheet(const SheetPlace& at, SheetFault fault, const std::string& name)
{
    for (const FaultText& entry : kFaultTexts) {
        if (entry.fault == fault && entry.kind == at.kind)
            FailSheetLine(LocalText(entry.key, entry.text), at.sheet, at.line, wxString(),
                          wxString::FromUTF8(name));
    }
    assert(false && "every fault has a text of each kind");
    // Where assert is compiled out, this still keeps the promise of [[noreturn]]; returning would
    // be undefined behaviour.
    std::abort();
}

void FailSheetLine(const wxString& message, const std::filesystem::path& sheet, int line,
                   const wxString& text, const wxString& name)
{
    // What a sheet writes may hold any byte: shown with escapes, it never cuts the message. A
    // word of the sheet is cut short, paths are shown whole.
    constexpr size_t kWholePath = 4096;
    // ShownText needs valid UTF-8, so the path goes through PathText first, which converts names
    // in other encodings.
    const auto shown = [](const std::string& value, size_t length) {
        return wxString::FromUTF8(ShownText(value, length));
    };
    const wxString filled = FormatPlaceholders(message,
                                               {{"FILE", shown(PathText(sheet), kWholePath)},
                                                {"LINE", wxString::Format("%d", line)},
                                                {"TEXT", shown(utf8(text), 80)},
                                                {"NAME", shown(utf8(name), kWholePath)}});
    ThrowDiscError(kDiscSheetFault, utf8(filled));
}

std::string ReadSheetText(SheetKind kind, const std::filesystem::path& sheet)
{
    const std::string path = PathText(sheet);
    std::error_code error;
    // The overload with an error code does not throw filesystem_error, so a failure can be passed
    // on as a disc error. Apart from a denied permission, failures are told as not found.
    const std::uintmax_t size = std::filesystem::file_size(sheet, error);
    if (error)
        ThrowDiscError(error == std::errc::permission_denied ? kDiscAccessDenied : kDiscNotFound,
                       path);
    if (size > kMaxSheetSize)
        FailSheet({kind, sheet}, SheetFault::TooLarge);
    std::ifstream in(sheet, std::ios::binary);
    if (!in)
        ThrowDiscError(kDiscAccessDenied, path);
    // The file may have grown since its size was taken.
    std::string text(size_t(kMaxSheetSize) + 1, '\0');
    // A file shorter than the buffer sets the stream's fail bit, which is the normal case here, so
    // gcount and not the stream's state tells what was read. The buffer has one byte more than the
    // cap: filling it proves that the file is too large without reading the rest.
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(size_t(in.gcount()));
    if (text.size() > kMaxSheetSize)
        FailSheet({kind, sheet}, SheetFault::TooLarge);
    // The UTF-8 mark has three bytes, those of UTF-16 two, and FE first means big-endian. The view
    // passed to Utf16ToUtf8 points into `text`; that holds because the result is complete before
    // the assignment replaces the old bytes.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    else if (text.rfind("\xFF\xFE", 0) == 0 || text.rfind("\xFE\xFF", 0) == 0)
        text = Utf16ToUtf8(std::string_view(text).substr(2), text[0] == '\xFE');
    // Editors of old wrote Ctrl-Z at the end of a text, some padded it with zero bytes.
    const size_t end = text.find_last_not_of(std::string_view("\x1A\0", 2));
    // The padding is cut after the conversion, when a Ctrl-Z is one byte in either encoding. A
    // text of nothing but padding becomes empty.
    text.resize(end == std::string::npos ? 0 : end + 1);
    return text;
}

int64_t MeasureSheetFile(const SheetPlace& at, const std::filesystem::path& file,
                         const std::string& shown, const std::string& type, bool wave,
                         int64_t offset)
{
    // The name is judged before the file is looked for, so a missing "song.mp3" is reported as a
    // kind of sound that cannot be read, not as missing.
    if (isOtherSoundFile(file, type))
        FailSheet(at, SheetFault::OtherSound, shown);
    struct stat info
    {};
    // stat follows links, so a link to a regular file passes the checks. EACCES means that a
    // folder on the way may not be searched; errno has to be read before another call can change
    // it.
    if (::stat(file.c_str(), &info) != 0)
        FailSheet(at, errno == EACCES ? SheetFault::NotAllowed : SheetFault::Missing, shown);
    if (!S_ISREG(info.st_mode))
        FailSheet(at, SheetFault::NotAFile, shown);
    if (::access(file.c_str(), R_OK) != 0)
        FailSheet(at, SheetFault::NotAllowed, shown);
    const int64_t size = int64_t(info.st_size);
    // An offset equal to the size is still valid and leaves 0 bytes for a raw file; only one
    // beyond the end gives -1.
    if (offset > size)
        return -1;
    // Without a name in ".wav" (in any case) a file counts as raw even when `wave` is set: "a.bin"
    // of 1000 bytes at offset 200 holds 800, a header included.
    if (!wave || lowered(file.extension().string()) != ".wav")
        return size - offset;
    const int64_t bytes = waveDataBytes(file, offset, size);
    if (bytes < 0)
        FailSheet(at, SheetFault::NoCdAudio, shown);
    return bytes;
}

std::filesystem::path LocateSheetName(const std::filesystem::path& sheet, const std::string& name,
                                      const std::string& shownName)
{
    // The / operator drops the sheet's folder when `name` is absolute, so both kinds of names are
    // covered.
    const std::filesystem::path named = sheet.parent_path() / name;
    std::error_code error;
    // symlink_status looks at a link itself, so a dangling link counts as found here and
    // MeasureSheetFile reports it as missing.
    if (shownName == name || std::filesystem::exists(std::filesystem::symlink_status(named, error)))
        return named;
    const std::filesystem::path shown = sheet.parent_path() / shownName;
    // When neither name exists, the path with the sheet's own bytes is returned, and the fault
    // shows up when that file is measured.
    return std::filesystem::exists(std::filesystem::symlink_status(shown, error)) ? shown : named;
}

std::string SheetFilePathText(const std::filesystem::path& sheet, const std::string& name,
                              const std::string& shownName)
{
    // A sheet given as a bare "disc.cue" has no parent path; joining would turn "a.bin" into
    // "/a.bin", a file in the root folder.
    if (std::filesystem::path(name).is_absolute() || !sheet.has_parent_path())
        return shownName;
    return PathText(sheet.parent_path()) + "/" + shownName;
}

wxString SheetTime(int64_t blocks)
{
    // 10000 blocks are 133 seconds and 25 blocks, shown as "02:13:25". Minutes are not carried
    // into hours, so long times get more than two digits.
    return wxString::Format("%02lld:%02lld:%02lld",
                            (long long)(blocks / kSheetBlocksPerSecond / 60),
                            (long long)(blocks / kSheetBlocksPerSecond % 60),
                            (long long)(blocks % kSheetBlocksPerSecond));
}

} // namespace slx
