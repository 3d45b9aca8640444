// Prints the jewel-case sheet of a project into a PDF file through the printer context of a
// print job, for timing as a whole process (benchmarks/print-time.sh). Run it on a display.
//
//   print_sheets --write PROJECT     writes the project: the jewel case designed with a
//                                    picture, a text and a table of 20 rows on each item
//   print_sheets --write-photos PROJECT
//                                    the same with a photograph of 3000 x 2000 pixels (a
//                                    JPEG of about 2.7 MB, made now) in place of each
//                                    picture; prints the photographs' bytes
//   print_sheets --write-logos PROJECT
//                                    the photographs' project with a half transparent logo
//                                    (PNG) over each photograph and a shadow (the title
//                                    again in dark grey) under each title
//   print_sheets PROJECT SHEETS FILE loads the project and prints its sheet SHEETS times into
//                                    FILE: PDF, or PostScript or SVG by the extension .ps or
//                                    .svg, each as the print dialog writes it
//   print_sheets --watched PROJECT FILE
//                                    prints the sheet once into FILE with each picture
//                                    decoded under a watch of its own, checked at every
//                                    chance, as the program's status window watches it;
//                                    prints the decodes and the longest stretch (ms) between
//                                    a decode's start, its checks and its end
//   print_sheets --plain PROJECT FILE
//                                    the floor of PROJECT 1 FILE: the JPEG pictures of the
//                                    project's sheet drawn at their places by plain cairo
//                                    and libjpeg into cairo's surface of FILE's format as
//                                    the print dialog's file printer makes it (see plainPrint)
//   print_sheets --open PROJECT      loads the project and lays its sheet out, no more
//   print_sheets --copy PROJECT COPY loads the project and saves it as COPY
//   print_sheets --write-album PROJECT
//                                    the jewel case with 25 distinct photographs of 3000 x
//                                    2000 pixels on each item, 50 in all (JPEG)
//   print_sheets --write-flat PROJECT BITS
//                                    the jewel case's front with one flat RGBA PNG of
//                                    12000 x 10000 pixels, 8 or 16 bits a sample, half
//                                    transparent: the pixel limit in under 1 MB
//   print_sheets --show PROJECT      loads the project and paints each design once at
//                                    kScreenZoom, as the design page shows it; prints the
//                                    paint's processor time (ms), the memory held after
//                                    it and the peak (VmRSS and VmHWM, MiB)
//   print_sheets --write-phone-photos FOLDER COUNT
//                                    writes COUNT distinct photographs of 4000 x 3000
//                                    pixels, as a phone takes them (JPEG, quality 85), into
//                                    FOLDER as photo000.jpg ...
//   print_sheets --build-booklet PROJECT PHOTO...
//                                    builds a booklet of the photographs as the design page
//                                    does: each picture file read as Insert > Image reads it
//                                    and inserted through the editor's model, which weighs it
//                                    against the project's pictures; saves the project and
//                                    prints how many were taken and refused, the file's size,
//                                    the processor time of the build and of the save, and the
//                                    peak memory (VmHWM, MiB)
//   print_sheets --floor-build PHOTO...
//                                    the floor of --build-booklet: each file read into memory
//                                    and decoded by plain libjpeg at an eighth of its size,
//                                    fast (the check a picture inserted passes), the bytes
//                                    kept; prints as --build-booklet
//   print_sheets --floor PROJECT     the floor of --show for the projects written here:
//                                    plain libjpeg decodes each stored JPEG at the scale
//                                    --show draws it at (at most 1/8), plain libpng reads a
//                                    PNG's rows into box averages, the pixels kept; prints
//                                    as --show
#include "app/printing/CPrintoutGenerator.h"
#include "app/printing/CPrintoutPrinter.h"
#include "app/printing/CSheetScene.h"
#include "app/printing/PrintFileExport.h"

#include "app/core/CWXError.h"
#include "app/document/CGraphicImage.h"
#include "app/document/CGraphicTable.h"
#include "app/document/CGraphicText.h"
#include "app/document/GraphicType.h"
#include "app/document/pictures/CDecodeWatch.h"
#include "app/document/pictures/KeptPicture.h"
#include "app/editor/commands/CEditorModel.h"
#include "app/editor/operations/COperationNewElement.h"
#include "app/core/ToolkitStart.h"
#include "benchmarks/ProcessFigures.h"
#include "tests/app/document/ProjectFixtures.h"

#include "app/paint/CPaintInfo.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/init.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <ctime>
#include <fstream>
#include <vector>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include <cairo.h>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

namespace {

constexpr int kTableRows = 20;
constexpr int kPictureWidth = 480;
/// Millimetres: a line of the cells' text.
constexpr double kRowHeight = 4.5;

/// Columns for the number, the title and the time of each row, beside the picture.
void giveRoom(slx::CGraphicTable& table)
{
    const double widths[] = {8, 40, 12};
    for (int column = 0; column < table.GetColumnCount() && column < 3; ++column)
        table.GetColumn(column)->SetWidth(widths[column]);
    for (int row = 0; row < table.GetRowCount(); ++row)
        table.GetRow(row)->SetHeight(kRowHeight);
    table.SetSize(table.GetSize().x, kRowHeight * table.GetRowCount());
    table.SetTopLeft(62, 2);
}

class BenchmarkApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

constexpr int kPhotoWidth = 3000;
constexpr int kPhotoHeight = 2000;
/// A phone's photograph: 12 million pixels.
constexpr int kPhoneWidth = 4000;
constexpr int kPhoneHeight = 3000;

/// A picture with a photograph's detail: a scene of soft shapes under fine grain, which a
/// JPEG keeps at about the size of a camera's picture.
wxImage photograph(unsigned seed, int width = kPhotoWidth, int height = kPhotoHeight)
{
    wxImage image(width, height);
    unsigned char* pixel = image.GetData();
    std::minstd_rand random(seed);
    std::uniform_int_distribution<int> grain(-72, 72);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double u = double(x) / width, v = double(y) / height;
            const double sky = 0.5 + 0.5 * std::sin(6 * u + 3 * v + seed);
            const double hills = 0.5 + 0.5 * std::sin(17 * u * v + 11 * v);
            // Leaves and stones: detail finer than the shapes, coarser than the grain.
            const int texture = int(24 * std::sin(0.9 * x + 0.4 * y) * std::sin(0.3 * x - 1.1 * y));
            const int base[3] = {int(60 + 150 * sky) + texture, int(80 + 120 * hills) + texture,
                                 int(90 + 100 * sky * hills) - texture};
            for (int c = 0; c < 3; ++c)
                *pixel++ = static_cast<unsigned char>(std::clamp(base[c] + grain(random), 0, 255));
        }
    }
    return image;
}

/// Each item's picture becomes a photograph; the pictures' elements keep their places.
void usePhotographs(slx::CProject& project)
{
    const auto jewelCase = project.GetDocument(slx::TargetType::JewelCase);
    for (int item = 0; item < jewelCase->GetItemCount(); ++item) {
        const auto design = jewelCase->GetItem(item)->GetDocument();
        for (int index = 0; index < design->GetCount(); ++index) {
            if (auto* picture = dynamic_cast<slx::CGraphicImage*>(design->GetElement(index).get()))
                picture->SetBitmap(wxBitmap(photograph(unsigned(item) + 1)));
        }
    }
}

/// Over each item's photograph a half transparent logo (kept as a PNG), and under each title
/// its shadow: the title again in dark grey, a little down and right.
void addLogosAndShadows(slx::CProject& project)
{
    wxImage logo(400, 400);
    logo.SetRGB(wxRect(0, 0, 400, 400), 230, 30, 200);
    logo.InitAlpha();
    std::memset(logo.GetAlpha(), 150, 400 * 400);
    const auto jewelCase = project.GetDocument(slx::TargetType::JewelCase);
    for (int item = 0; item < jewelCase->GetItemCount(); ++item) {
        const auto design = jewelCase->GetItem(item)->GetDocument();
        std::vector<tovu::P<slx::CGraphicElement>> elements;
        for (int index = 0; index < design->GetCount(); ++index)
            elements.push_back(design->GetElement(index));
        for (const auto& element : elements) {
            if (auto* photo = dynamic_cast<slx::CGraphicImage*>(element.get())) {
                const ttm::CRect bounds = photo->GetBounds();
                design->AddElement(slx::CGraphicImage::Create(
                    ttm::CRect(bounds.x + bounds.width / 2, bounds.y + bounds.height / 4,
                               bounds.width / 3, bounds.width / 3),
                    wxBitmap(logo)));
            } else if (auto* title = dynamic_cast<slx::CGraphicText*>(element.get())) {
                wxRichTextBuffer words(*title->GetRichTextBuffer());
                wxRichTextAttr grey;
                grey.SetTextColour(wxColour(40, 40, 40));
                words.SetStyle(wxRichTextRange(0, words.GetOwnRange().GetEnd()), grey);
                auto shadow = slx::CGraphicText::Create();
                shadow->SetRichTextBuffer(words);
                const ttm::CRect bounds = title->GetBounds();
                shadow->SetSize(bounds.width, bounds.height);
                shadow->SetTopLeft(bounds.x + 0.6, bounds.y + 0.6);
                design->AddElement(shadow);
                design->MoveElement(shadow.get(), design->IndexOf(title));
            }
        }
    }
}

/// Bytes of the archive's JPEG entries.
size_t jpegBytes(const wxFileName& file)
{
    wxFFileInputStream stream(file.GetFullPath());
    wxZipInputStream zip(stream);
    size_t bytes = 0;
    while (std::unique_ptr<wxZipEntry> entry{zip.GetNextEntry()}) {
        if (entry->GetName().EndsWith(".jpg"))
            bytes += static_cast<size_t>(entry->GetSize());
    }
    return bytes;
}

/// The design page's zoom: device pixels a millimetre at 96 dpi.
constexpr double kScreenZoom = 96 / 25.4;
constexpr int kAlbumColumns = 5;
constexpr int kAlbumRows = 5;

/// Every enabled design of the project.
std::vector<tovu::P<slx::CGraphicDocument>> designs(slx::CProject& project)
{
    std::vector<tovu::P<slx::CGraphicDocument>> found;
    for (int target = 0; target < slx::CProject::kTargetCount; ++target) {
        const auto document = project.GetDocument(target);
        for (int item = 0; document->enabled && item < document->GetItemCount(); ++item)
            found.push_back(document->GetItem(item)->GetDocument());
    }
    return found;
}

/// The bytes of `image` encoded as `type`.
std::string encoded(const wxImage& image, wxBitmapType type)
{
    wxMemoryOutputStream out;
    image.SaveFile(out, type);
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

/// Each item of the jewel case gets a grid of distinct photographs in place of its design.
void makeAlbum(slx::CProject& project)
{
    const auto jewelCase = project.GetDocument(slx::TargetType::JewelCase);
    unsigned seed = 1;
    for (int item = 0; item < jewelCase->GetItemCount(); ++item) {
        const auto design = jewelCase->GetItem(item)->GetDocument();
        design->RemoveAll();
        const ttm::CRect bounds = design->GetBounds();
        const double width = bounds.width / kAlbumColumns;
        const double height = width * kPhotoHeight / kPhotoWidth;
        for (int row = 0; row < kAlbumRows; ++row) {
            for (int column = 0; column < kAlbumColumns; ++column) {
                const wxImage photo = photograph(seed++);
                auto element = slx::CGraphicImage::Create();
                element->SetPicture(slx::KeptPicture::Decoded(encoded(photo, wxBITMAP_TYPE_JPEG),
                                                              wxBITMAP_TYPE_JPEG, ""));
                element->SetSize(width - 1, height - 1);
                element->SetTopLeft(bounds.x + column * width, bounds.y + row * height);
                design->AddElement(element);
            }
        }
    }
}

void putBig(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>(value >> shift & 0xff);
}

std::string pngChunk(const char* type, const std::string& data)
{
    std::string chunk;
    putBig(chunk, static_cast<uint32_t>(data.size()));
    const std::string body = type + data;
    chunk += body;
    putBig(chunk,
           static_cast<uint32_t>(
               crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    return chunk;
}

/// A PNG of one half-transparent colour, RGBA of `bits` a sample, its rows deflated as one
/// stream: the first row as it is, the others as its repetition (filter "up", all zero).
std::string flatRgbaPng(uint32_t width, uint32_t height, int bits)
{
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    putBig(header, width);
    putBig(header, height);
    header += static_cast<char>(bits);
    header += std::string("\x06\0\0\0", 4);
    png += pngChunk("IHDR", header);
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    const size_t bytesPerPixel = size_t(bits) / 2;
    std::string row(1 + size_t(width) * bytesPerPixel, '\0');
    row[0] = 2;
    for (size_t x = 0; x < width; ++x) {
        const unsigned char pixel[8] = {0x30, 0x30, 0x90, 0x90, 0xd0, 0xd0, 0x80, 0x80};
        for (size_t b = 0; b < bytesPerPixel; ++b)
            row[1 + x * bytesPerPixel + b] = static_cast<char>(pixel[bits == 16 ? b : 2 * b]);
    }
    std::string data;
    std::vector<char> out(1 << 16);
    for (uint32_t y = 0; y < height; ++y) {
        stream.next_in = reinterpret_cast<Bytef*>(row.data());
        stream.avail_in = static_cast<uInt>(row.size());
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, flush);
            data.append(out.data(), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
        std::fill(row.begin() + 1, row.end(), '\0');
    }
    deflateEnd(&stream);
    return png + pngChunk("IDAT", data) + pngChunk("IEND", std::string());
}

/// The front of the jewel case shows one flat picture over most of it, the back nothing.
void makeFlat(slx::CProject& project, int bits)
{
    const auto jewelCase = project.GetDocument(slx::TargetType::JewelCase);
    for (int item = 0; item < jewelCase->GetItemCount(); ++item)
        jewelCase->GetItem(item)->GetDocument()->RemoveAll();
    const auto design = jewelCase->GetItem(0)->GetDocument();
    const ttm::CRect bounds = design->GetBounds();
    auto element = slx::CGraphicImage::Create();
    element->SetPicture(slx::KeptPicture::Stored(
        std::make_shared<const std::string>(flatRgbaPng(12000, 10000, bits)), "flat.png", ""));
    element->SetSize(bounds.width * 0.9, bounds.width * 0.75);
    element->SetTopLeft(bounds.x, bounds.y);
    design->AddElement(element);
}

/// Paints each design once at kScreenZoom into a bitmap of its own size.
void paintDesigns(slx::CProject& project)
{
    for (const auto& design : designs(project)) {
        const ttm::CRect bounds = design->GetBounds();
        wxBitmap view(std::max(1, static_cast<int>((bounds.x + bounds.width) * kScreenZoom)),
                      std::max(1, static_cast<int>((bounds.y + bounds.height) * kScreenZoom)));
        wxMemoryDC dc(view);
        slx::CPaintInfo info;
        info.dc = &dc;
        info.matrix = ttm::CMatrix::scaling(kScreenZoom, kScreenZoom);
        info.owner = &view;
        design->Paint(info);
    }
}

struct JpegError
{
    jpeg_error_mgr manager;
    jmp_buf jump;
};

/// Plain libjpeg: the JPEG decoded at 1/`scale` into pixels kept in `kept`; `fast` with the
/// quicker transform and no smoothed colour rows, as a check that keeps no pixels decodes.
bool plainScaledDecode(const std::string& bytes, unsigned scale, std::vector<unsigned char>& kept,
                       bool fast = false)
{
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = [](j_common_ptr common) {
        std::longjmp(reinterpret_cast<JpegError*>(common->err)->jump, 1);
    };
    jpeg_create_decompress(&info);
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&info, TRUE);
    info.scale_num = 1;
    info.scale_denom = scale;
    if (fast) {
        info.dct_method = JDCT_IFAST;
        info.do_fancy_upsampling = FALSE;
    }
    jpeg_start_decompress(&info);
    const size_t stride = size_t(info.output_width) * size_t(info.output_components);
    kept.resize(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = kept.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

struct PngInput
{
    const std::string* bytes;
    size_t at;
};

/// Plain libpng: the PNG's rows read as 8-bit samples and averaged in boxes of `scale` x
/// `scale` pixels into pixels kept in `kept`.
bool plainScaledPng(const std::string& bytes, unsigned scale, std::vector<unsigned char>& kept)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    PngInput input{&bytes, 0};
    std::vector<unsigned char> row;
    std::vector<uint32_t> sums;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &input, [](png_structp p, png_bytep out, png_size_t length) {
        auto* in = static_cast<PngInput*>(png_get_io_ptr(p));
        std::memcpy(out, in->bytes->data() + in->at, length);
        in->at += length;
    });
    png_read_info(png, info);
    png_set_strip_16(png);
    png_read_update_info(png, info);
    const size_t width = png_get_image_width(png, info);
    const size_t height = png_get_image_height(png, info);
    const size_t channels = png_get_channels(png, info);
    const size_t outWidth = (width + scale - 1) / scale;
    row.resize(width * channels);
    sums.assign(outWidth * channels, 0);
    kept.resize(outWidth * ((height + scale - 1) / scale) * channels);
    unsigned char* out = kept.data();
    for (size_t y = 0; y < height; ++y) {
        png_read_row(png, row.data(), nullptr);
        for (size_t x = 0; x < width; ++x)
            for (size_t c = 0; c < channels; ++c)
                sums[x / scale * channels + c] += row[x * channels + c];
        if ((y + 1) % scale == 0 || y + 1 == height) {
            for (uint32_t& sum : sums) {
                *out++ = static_cast<unsigned char>(sum / (scale * scale));
                sum = 0;
            }
        }
    }
    png_read_end(png, info);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

/// The pictures of the loaded project, whose pictures keep their stored bytes, and the size
/// their elements show them at.
int floor(slx::CProject& project)
{
    std::vector<std::pair<const std::string*, ttm::CPoint>> pictures;
    for (const auto& design : designs(project)) {
        for (int index = 0; index < design->GetCount(); ++index) {
            const auto* image = dynamic_cast<slx::CGraphicImage*>(design->GetElement(index).get());
            if (image && image->GetPicture() && image->GetPicture()->GetBytes())
                pictures.emplace_back(image->GetPicture()->GetBytes().get(), image->GetSize());
        }
    }
    const double rssBefore = slx::bench::StatusMiB("VmRSS");
    const double start = slx::bench::CpuMilliseconds();
    std::vector<std::vector<unsigned char>> kept(pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        const std::string& bytes = *pictures[i].first;
        const bool isPng = bytes.starts_with("\x89PNG");
        const wxSize size = isPng ? wxSize(12000, 10000) : wxSize(kPhotoWidth, kPhotoHeight);
        // The largest power of two whose reduced size still covers the drawn size; JPEG
        // pictures reduced by the decoder, at most to an eighth.
        const double drawnWidth = pictures[i].second.x * kScreenZoom;
        const double drawnHeight = pictures[i].second.y * kScreenZoom;
        unsigned scale = 1;
        while ((size.x + 2 * scale - 1) / (2 * scale) >= drawnWidth
               && (size.y + 2 * scale - 1) / (2 * scale) >= drawnHeight && (isPng || scale < 8))
            scale *= 2;
        if (isPng)
            plainScaledPng(bytes, scale, kept[i]);
        else
            plainScaledDecode(bytes, scale, kept[i]);
    }
    std::printf("floor: paint %.0f ms CPU, held %.0f MiB (+%.0f), peak %.0f MiB\n",
                slx::bench::CpuMilliseconds() - start, slx::bench::StatusMiB("VmRSS"),
                slx::bench::StatusMiB("VmRSS") - rssBefore, slx::bench::StatusMiB("VmHWM"));
    return 0;
}

/// The photographs of a phone, written as files.
int writePhonePhotos(const std::string& folder, int count)
{
    for (int number = 0; number < count; ++number) {
        wxImage photo = photograph(unsigned(number) + 1000, kPhoneWidth, kPhoneHeight);
        photo.SetOption(wxIMAGE_OPTION_QUALITY, 85);
        char name[32];
        std::snprintf(name, sizeof name, "/photo%03d.jpg", number);
        if (!photo.SaveFile(wxString::FromUTF8(folder + name), wxBITMAP_TYPE_JPEG))
            return 1;
    }
    return 0;
}

/// A booklet of the photographs, inserted one by one through the editor's model as the
/// design page inserts them, saved as `file`.
int buildBooklet(const std::string& file, const std::vector<std::string>& photos)
{
    const auto project = slx::testing_support::BookletProject();
    const tovu::P<slx::CGraphicDocument> design =
        project->GetDocument(slx::TargetType::Booklet)->GetItem(0)->GetDocument();
    const auto model = slx::CEditorModel::Create();
    model->SetDocument(design.get());
    model->SetPicturesBeside([&] { return project->TallyPictures(design.get()); });
    const double start = slx::bench::CpuMilliseconds();
    int taken = 0;
    int refused = 0;
    for (const std::string& photo : photos) {
        const auto element = slx::CGraphicImage::Create();
        element->SetPicture(slx::KeptPicture::DecodedFile(wxString::FromUTF8(photo)));
        element->SetSize(12, 9);
        element->SetTopLeft(2 + 13 * (taken % 10), 2 + 10 * (taken / 10 % 10));
        const auto insert = slx::COperationNewElement::Create(design);
        insert->AddElement(element);
        try {
            model->ApplyOperation(insert);
            ++taken;
        } catch (const wxutil::CWXError& error) {
            if (refused++ == 0)
                std::printf("refused: %s\n", error.GetMessage().utf8_str().data());
        }
    }
    const double built = slx::bench::CpuMilliseconds();
    const wxFileName saved(wxString::FromUTF8(file));
    project->Save(saved);
    const double end = slx::bench::CpuMilliseconds();
    std::printf("booklet: %d taken, %d refused, file %.0f MiB, build %.0f ms CPU, save %.0f ms "
                "CPU, peak %.0f MiB\n",
                taken, refused, double(saved.GetSize().GetValue()) / (1 << 20), built - start,
                end - built, slx::bench::StatusMiB("VmHWM"));
    return 0;
}

/// The floor of buildBooklet: the files read and checked by plain libjpeg at an eighth.
int floorBuild(const std::vector<std::string>& photos)
{
    const double start = slx::bench::CpuMilliseconds();
    std::vector<std::string> kept;
    std::vector<unsigned char> pixels;
    uint64_t bytes = 0;
    for (const std::string& photo : photos) {
        std::ifstream in(photo, std::ios::binary | std::ios::ate);
        std::string& file = kept.emplace_back(static_cast<size_t>(in.tellg()), '\0');
        in.seekg(0).read(file.data(), static_cast<std::streamsize>(file.size()));
        bytes += file.size();
        plainScaledDecode(kept.back(), 8, pixels, true);
    }
    std::printf("floor: %zu read, %.0f MiB, build %.0f ms CPU, peak %.0f MiB\n", kept.size(),
                double(bytes) / (1 << 20), slx::bench::CpuMilliseconds() - start,
                slx::bench::StatusMiB("VmHWM"));
    return 0;
}

/// The largest reduction of a JPEG decoder (1, 2, 4 or 8) whose picture of `width` x
/// `height` pixels still covers `placeWidth` x `placeHeight`.
unsigned coveringScale(unsigned width, unsigned height, double placeWidth, double placeHeight)
{
    unsigned scale = 1;
    while (scale < 8 && (width + 2 * scale - 1) / (2 * scale) >= placeWidth
           && (height + 2 * scale - 1) / (2 * scale) >= placeHeight)
        scale *= 2;
    return scale;
}

/// Plain libjpeg and cairo: the JPEG decoded at the largest reduction still covering
/// `placeWidth` x `placeHeight` pixels straight into the rows of an image surface, its bytes
/// attached (they outlive the surface); null when it does not decode.
cairo_surface_t* plainJpegSurface(const std::string& bytes, double placeWidth, double placeHeight)
{
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = [](j_common_ptr common) {
        std::longjmp(reinterpret_cast<JpegError*>(common->err)->jump, 1);
    };
    cairo_surface_t* surface = nullptr;
    jpeg_create_decompress(&info);
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        cairo_surface_destroy(surface);
        return nullptr;
    }
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&info, TRUE);
    info.scale_num = 1;
    info.scale_denom = coveringScale(info.image_width, info.image_height, placeWidth, placeHeight);
    // Cairo's RGB24 in memory order on this little-endian machine.
    info.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&info);
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(info.output_width),
                                         int(info.output_height));
    cairo_surface_flush(surface);
    unsigned char* rows = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = rows + std::ptrdiff_t(stride) * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    cairo_surface_mark_dirty(surface);
    cairo_surface_set_mime_data(surface, CAIRO_MIME_TYPE_JPEG,
                                reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                nullptr, nullptr);
    return surface;
}

/// The floor of printing `sheet` once into `file` of `format`: a plain cairo program drawing
/// the same JPEG pictures at the same places and sizes (each picture element's bounds on its
/// item's placement; the benchmark's sheets turn none) on a page of the sheet's paper, into
/// cairo's surface of the format as the print dialog's file printer makes and lays it
/// (PrintFileTurnsPages), each decoded as
/// plainJpegSurface decodes it for its place at the surface's fallback resolution. Texts,
/// tables, masks and crop marks are left out. Prints the pictures drawn.
int plainPrint(const slx::CPrintoutSheet& sheet, const std::string& file,
               slx::PrintFileFormat format)
{
    const slx::CSheetFormat& paper = *sheet.GetSheetFormat();
    const bool landscape = paper.orientation == slx::Orientation::Landscape;
    const bool turned = landscape && slx::PrintFileTurnsPages(format);
    constexpr double kPointsPerMm = 72 / 25.4;
    const double width = (landscape && !turned ? paper.height : paper.width) * kPointsPerMm;
    const double height = (landscape && !turned ? paper.width : paper.height) * kPointsPerMm;
    const double resolution =
        slx::PrintFileFallbackResolution(slx::CPrintoutPrinter::MakePrintData(paper));
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out)
        return 1;
    cairo_surface_t* page = slx::MakePrintFileSurface(
        format,
        [](void* closure, const unsigned char* data, unsigned int length) {
            return std::fwrite(data, 1, length, static_cast<FILE*>(closure)) == length
                ? CAIRO_STATUS_SUCCESS
                : CAIRO_STATUS_WRITE_ERROR;
        },
        out, width, height, resolution);
    cairo_t* cr = cairo_create(page);
    if (turned) {
        cairo_translate(cr, 0, height);
        cairo_rotate(cr, -M_PI / 2);
    }
    int drawn = 0;
    const auto scene = slx::CSheetScene::Create(sheet, false);
    for (const slx::CSheetScene::Placement& placed : scene->GetPlacements()) {
        for (int index = 0; index < placed.design->GetCount(); ++index) {
            const auto* image =
                dynamic_cast<const slx::CGraphicImage*>(placed.design->GetElement(index).get());
            const auto picture = image ? image->GetPicture() : nullptr;
            if (!picture || !picture->GetBytes() || picture->GetType() != wxBITMAP_TYPE_JPEG)
                continue;
            const ttm::CRect box = placed.place.transformRect(image->GetBounds());
            cairo_surface_t* pixels =
                plainJpegSurface(*picture->GetBytes(), box.width / 25.4 * resolution,
                                 box.height / 25.4 * resolution);
            if (!pixels)
                continue;
            cairo_save(cr);
            cairo_scale(cr, kPointsPerMm, kPointsPerMm);
            cairo_translate(cr, box.x, box.y);
            cairo_scale(cr, box.width / cairo_image_surface_get_width(pixels),
                        box.height / cairo_image_surface_get_height(pixels));
            cairo_set_source_surface(cr, pixels, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(pixels);
            ++drawn;
        }
    }
    cairo_show_page(cr);
    cairo_destroy(cr);
    cairo_surface_finish(page);
    const cairo_status_t status = cairo_surface_status(page);
    cairo_surface_destroy(page);
    const bool closed = std::fclose(out) == 0;
    std::printf("plain: %d pictures drawn\n", drawn);
    return status == CAIRO_STATUS_SUCCESS && closed ? 0 : 1;
}

int run(int argc, char** argv)
{
    slx::testing_support::LoadShippedFormats();
    const std::string mode = argc >= 2 ? argv[1] : "";
    if (argc == 4 && mode == "--write-phone-photos")
        return writePhonePhotos(argv[2], std::atoi(argv[3]));
    if (argc >= 3 && mode == "--build-booklet")
        return buildBooklet(argv[2], std::vector<std::string>(argv + 3, argv + argc));
    if (argc >= 2 && mode == "--floor-build")
        return floorBuild(std::vector<std::string>(argv + 2, argv + argc));
    const bool logos = argc == 3 && mode == "--write-logos";
    const bool photos = argc == 3 && (mode == "--write-photos" || logos);
    const bool album = argc == 3 && mode == "--write-album";
    const bool flat = argc == 4 && mode == "--write-flat";
    if ((argc == 3 && mode == "--write") || photos || album || flat) {
        auto project = slx::testing_support::FilledProject(kTableRows, kPictureWidth);
        for (int target = 0; target < slx::CProject::kTargetCount; ++target)
            project->GetDocument(target)->enabled = target == slx::TargetType::JewelCase;
        // The fixture's texts and tables have no size of their own: give them room below the
        // picture and beside it, so that the sheet prints a title and a track list as well.
        const auto jewelCase = project->GetDocument(slx::TargetType::JewelCase);
        for (int item = 0; item < jewelCase->GetItemCount(); ++item) {
            const auto design = jewelCase->GetItem(item)->GetDocument();
            for (int index = 0; index < design->GetCount(); ++index) {
                const auto element = design->GetElement(index);
                if (element->GetType() == slx::GraphicType::Text)
                    element->SetSize(60, 10);
                else if (auto* table = dynamic_cast<slx::CGraphicTable*>(element.get()))
                    giveRoom(*table);
            }
        }
        const wxFileName file(wxString::FromUTF8(argv[2]));
        if (photos)
            usePhotographs(*project);
        if (logos)
            addLogosAndShadows(*project);
        if (album)
            makeAlbum(*project);
        if (flat)
            makeFlat(*project, std::atoi(argv[3]));
        project->Save(file);
        if (photos)
            std::printf("%zu\n", jpegBytes(file));
        return 0;
    }
    if (argc == 4 && std::string(argv[1]) == "--copy") {
        auto project = slx::CProject::Create();
        project->Load(wxFileName(wxString::FromUTF8(argv[2])));
        project->Save(wxFileName(wxString::FromUTF8(argv[3])));
        return 0;
    }
    if (argc == 3 && (mode == "--show" || mode == "--floor")) {
        auto project = slx::CProject::Create();
        project->Load(wxFileName(wxString::FromUTF8(argv[2])));
        if (mode == "--floor")
            return floor(*project);
        const double rssBefore = slx::bench::StatusMiB("VmRSS");
        const double start = slx::bench::CpuMilliseconds();
        paintDesigns(*project);
        std::printf("show: paint %.0f ms CPU, held %.0f MiB (+%.0f), peak %.0f MiB\n",
                    slx::bench::CpuMilliseconds() - start, slx::bench::StatusMiB("VmRSS"),
                    slx::bench::StatusMiB("VmRSS") - rssBefore, slx::bench::StatusMiB("VmHWM"));
        return 0;
    }
    const bool openOnly = argc == 3 && mode == "--open";
    const bool watched = argc == 4 && mode == "--watched";
    const bool plain = argc == 4 && mode == "--plain";
    if (argc != 4 && !openOnly) {
        std::fprintf(stderr,
                     "usage: %s --write PROJECT | --write-photos PROJECT | --write-logos PROJECT | "
                     "--write-album PROJECT | "
                     "--write-flat PROJECT BITS | --write-phone-photos FOLDER COUNT | "
                     "--build-booklet PROJECT PHOTO... | --floor-build PHOTO... | "
                     "--open PROJECT | --show PROJECT | --floor PROJECT | --copy PROJECT COPY | "
                     "--watched PROJECT FILE | --plain PROJECT FILE | PROJECT SHEETS FILE\n",
                     argv[0]);
        return 2;
    }
    auto project = slx::CProject::Create();
    project->Load(wxFileName(wxString::FromUTF8(argv[openOnly || watched || plain ? 2 : 1])));
    const auto printout = slx::CPrintoutGenerator::Create()->GenerateFromProject(*project);
    if (printout->GetSheetCount() != 1) {
        std::fprintf(stderr, "the project gives %d sheets, not one\n", printout->GetSheetCount());
        return 1;
    }
    if (openOnly)
        return 0;
    const std::string file = argv[3];
    const slx::PrintFileFormat format = file.ends_with(".ps") ? slx::PrintFileFormat::PostScript
        : file.ends_with(".svg")                              ? slx::PrintFileFormat::Svg
                                                              : slx::PrintFileFormat::Pdf;
    if (plain)
        return plainPrint(*printout->GetSheet(0), file, format);
    // Each decode under a watch of its own, as the status window runs it, timing the stretches
    // between its start, its checks and its end.
    using Clock = std::chrono::steady_clock;
    int decodes = 0;
    Clock::duration longest{};
    if (watched) {
        slx::CDecodeWatch::interval = std::chrono::milliseconds(0);
        slx::SetUnwatchedDecodeRunner([&](const wxString&, const std::function<void()>& decode) {
            ++decodes;
            Clock::time_point last = Clock::now();
            const auto lap = [&] {
                const Clock::time_point now = Clock::now();
                longest = std::max(longest, now - last);
                last = now;
            };
            const slx::CDecodeWatch watch(lap);
            decode();
            lap();
            return true;
        });
    }
    // The jewel-case layout holds one front and one back: each copy takes a sheet.
    slx::CPrintoutPrinter::Create()->PrintToFile(printout->GetSheet(0), true,
                                                 watched ? 1 : std::atoi(argv[2]),
                                                 wxString::FromUTF8(file), format);
    if (watched) {
        slx::SetUnwatchedDecodeRunner(nullptr);
        std::printf("%d decodes, longest stretch between checks %.1f ms\n", decodes,
                    std::chrono::duration<double, std::milli>(longest).count());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    wxApp::SetInstance(new BenchmarkApp);
    if (!slx::StartToolkit(argc, argv))
        return 1;
    wxTheApp->CallOnInit();
    int result = 1;
    try {
        result = run(argc, argv);
    } catch (const wxutil::CWXError& error) {
        std::fprintf(stderr, "%s\n", error.GetMessage().utf8_str().data());
    }
    wxEntryCleanup();
    return result;
}
