/*
 * Wraps a common-controls image list, either owned or borrowed, and fills it from icons, shell and
 * system icons and PNG data. Each adding method appends one picture and returns its index. The
 * icon lookups that are noexcept report failure as -1, while addIcon and the PNG methods throw.
 * PNG data passes through a chain of WIC objects that scales it to the list's image size before it
 * is copied into a bitmap and added.
 */
#include "tools/common/CImageList.h"

#include "tools/common/CComScope.h"
#include "tools/common/CToolError.h"

#include <wincodec.h>

#include <utility>

namespace qv {

namespace {

// 16 MiB, or 16,777,216 bytes; the limit also keeps the size within the DWORD that addPng casts it
// to.
constexpr size_t kMaxPngSize = 16 * 1024 * 1024;

// Releases its interface when the scope ends, also when check throws halfway through addPng. out()
// hands over the raw address without releasing, so it is for a pointer that is still null.
template <typename Interface>
struct ComPointer
{
    Interface* pointer = nullptr;
    ~ComPointer()
    {
        if (pointer != nullptr)
            pointer->Release();
    }
    Interface** out() { return &pointer; }
    Interface* operator->() const { return pointer; }
};

void check(HRESULT result, const wchar_t* step)
{
    if (FAILED(result))
        throw CToolError(std::wstring(L"The PNG image cannot be read (") + step + L": "
                         + CWin32Error::systemMessage(static_cast<DWORD>(result)) + L").");
}

} // namespace

// Starts with room for four images and grows by four. A failure throws, so a list made here has a
// handle until it is moved from.
CImageList::CImageList(int width, int height)
    : m_list(ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, 4, 4)), m_owned(true)
{
    if (m_list == nullptr)
        CWin32Error::throwLast(L"Creating an image list");
}

// Wraps a list that belongs to someone else: with m_owned false, neither the destructor nor an
// assignment destroys it.
CImageList CImageList::shared(HIMAGELIST list) noexcept
{
    return CImageList(list, false);
}

// The source keeps its m_owned flag but loses the handle, so its destructor does nothing and
// count() gives 0.
CImageList::CImageList(CImageList&& other) noexcept
    : m_list(std::exchange(other.m_list, nullptr)), m_owned(other.m_owned)
{}

CImageList& CImageList::operator=(CImageList&& other) noexcept
{
    // Without this test, assigning an owned list to itself would destroy it and keep the dead
    // handle.
    if (&other != this) {
        if (m_owned && m_list != nullptr)
            ImageList_Destroy(m_list);
        m_list = std::exchange(other.m_list, nullptr);
        m_owned = other.m_owned;
    }
    return *this;
}

CImageList::~CImageList()
{
    if (m_owned && m_list != nullptr)
        ImageList_Destroy(m_list);
}

int CImageList::count() const noexcept
{
    return m_list != nullptr ? ImageList_GetImageCount(m_list) : 0;
}

// The list stores a copy of the image, so the caller still owns the icon.
int CImageList::addIcon(HICON icon)
{
    const int index = ImageList_ReplaceIcon(m_list, -1, icon);
    if (index < 0)
        CWin32Error::throwLast(L"Adding an icon to an image list");
    return index;
}

int CImageList::addStockIcon(SHSTOCKICONID id) noexcept
{
    // With a small-icon width of 16, a list of 16 takes the small icon and one of 24 the large.
    const bool small = iconSize() <= GetSystemMetrics(SM_CXSMICON);
    SHSTOCKICONINFO info{};
    info.cbSize = sizeof(info);
    HICON icon = nullptr;
    if (SUCCEEDED(SHGetStockIconInfo(
            id, SHGSI_ICON | SHGSI_ICONLOCATION | (small ? SHGSI_SMALLICON : SHGSI_LARGEICON),
            &info))) {
        icon = info.hIcon;
        // Systems that only name the icon's location: taken from there.
        if (icon == nullptr && info.szPath[0] != L'\0')
            ExtractIconExW(info.szPath, info.iIcon, small ? nullptr : &icon,
                           small ? &icon : nullptr, 1);
    }
    if (icon == nullptr)
        return -1;
    const int index = ImageList_ReplaceIcon(m_list, -1, icon);
    // The list has its own copy by now, and this handle was created for us, so it is destroyed
    // whether or not adding succeeded.
    DestroyIcon(icon);
    return index;
}

// SHGFI_USEFILEATTRIBUTES makes the shell go by the name and attributes alone, so the file need
// not exist: a name ending in .txt gives the icon of text files.
int CImageList::addShellIcon(const wchar_t* name, DWORD attributes) noexcept
{
    SHFILEINFOW info{};
    const UINT size =
        iconSize() <= GetSystemMetrics(SM_CXSMICON) ? SHGFI_SMALLICON : SHGFI_LARGEICON;
    if (!SHGetFileInfoW(name, attributes, &info, sizeof(info),
                        SHGFI_ICON | SHGFI_USEFILEATTRIBUTES | size)
        || info.hIcon == nullptr)
        return -1;
    const int index = ImageList_ReplaceIcon(m_list, -1, info.hIcon);
    DestroyIcon(info.hIcon);
    return index;
}

int CImageList::addSystemIcon(const wchar_t* id) noexcept
{
    const auto icon =
        static_cast<HICON>(LoadImageW(nullptr, id, IMAGE_ICON, iconSize(), iconSize(), 0));
    if (icon == nullptr)
        return -1;
    const int index = ImageList_ReplaceIcon(m_list, -1, icon);
    DestroyIcon(icon);
    return index;
}

int CImageList::addPng(const void* data, size_t size)
{
    if (data == nullptr || size == 0 || size > kMaxPngSize)
        throw CToolError(L"The PNG image is empty or too large.");
    int width = 0;
    int height = 0;
    ImageList_GetIconSize(m_list, &width, &height);

    // Declared before the interface pointers, so it is destroyed after they have all released.
    const CComScope com;
    ComPointer<IWICImagingFactory> factory;
    check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                           IID_IWICImagingFactory, reinterpret_cast<void**>(factory.out())),
          L"imaging");
    ComPointer<IWICStream> stream;
    check(factory->CreateStream(stream.out()), L"stream");
    // The stream reads the caller's memory without copying it, so the data must stay valid until
    // the pixels are copied below.
    check(stream->InitializeFromMemory(static_cast<BYTE*>(const_cast<void*>(data)),
                                       static_cast<DWORD>(size)),
          L"stream");
    ComPointer<IWICBitmapDecoder> decoder;
    check(factory->CreateDecoderFromStream(stream.pointer, &GUID_ContainerFormatPng,
                                           WICDecodeMetadataCacheOnDemand, decoder.out()),
          L"decoder");
    ComPointer<IWICBitmapFrameDecode> frame;
    check(decoder->GetFrame(0, frame.out()), L"frame");
    ComPointer<IWICBitmapScaler> scaler;
    check(factory->CreateBitmapScaler(scaler.out()), L"scaler");
    // Stretches to exactly the list's size without keeping proportions: a 64 by 32 picture in a 16
    // by 16 list is halved in height but quartered in width.
    check(scaler->Initialize(frame.pointer, static_cast<UINT>(width), static_cast<UINT>(height),
                             WICBitmapInterpolationModeFant),
          L"scaler");
    ComPointer<IWICFormatConverter> converter;
    check(factory->CreateFormatConverter(converter.out()), L"converter");
    // Premultiplied BGRA at 32 bits per pixel has the same byte layout as the DIB section created
    // below.
    check(converter->Initialize(scaler.pointer, GUID_WICPixelFormat32bppPBGRA,
                                WICBitmapDitherTypeNone, nullptr, 0, WICBitmapPaletteTypeCustom),
          L"converter");

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down, as WIC delivers the rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    const HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (bitmap == nullptr)
        CWin32Error::throwLast(L"Creating a bitmap");
    // Four bytes per pixel need no row padding: a 16 by 16 image has a stride of 64 and 1024 bytes
    // in all.
    const UINT stride = static_cast<UINT>(width) * 4;
    const HRESULT copied = converter->CopyPixels(
        nullptr, stride, stride * static_cast<UINT>(height), static_cast<BYTE*>(pixels));
    int index = -1;
    if (SUCCEEDED(copied))
        index = ImageList_Add(m_list, bitmap, nullptr);
    // Deleted before the results are checked, since either check may throw; the list keeps its own
    // copy of the pixels.
    DeleteObject(bitmap);
    check(copied, L"pixels");
    if (index < 0)
        CWin32Error::throwLast(L"Adding a picture to an image list");
    return index;
}

// Looks for a resource of type PNG first, then raw data of the same name. Locked resource memory
// belongs to the module and needs no freeing.
int CImageList::addPngResource(HMODULE module, const wchar_t* name)
{
    HRSRC resource = FindResourceW(module, name, L"PNG");
    if (resource == nullptr)
        resource = FindResourceW(module, name, MAKEINTRESOURCEW(10)); // RT_RCDATA
    const HGLOBAL loaded = resource != nullptr ? LoadResource(module, resource) : nullptr;
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data == nullptr)
        throw CToolError(L"The picture resource cannot be found.");
    return addPng(data, SizeofResource(module, resource));
}

// Gives the width only; the icon lookups treat the images as square, while addPng reads both
// dimensions itself.
int CImageList::iconSize() const noexcept
{
    int width = 0;
    int height = 0;
    ImageList_GetIconSize(m_list, &width, &height);
    return width;
}

} // namespace qv
