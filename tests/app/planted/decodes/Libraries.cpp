// Planted: libjpeg, libtiff and giflib.
#include <cstdio>
#include <jpeglib.h>
#include <tiffio.h>
#include <gif_lib.h>
// Reaches three C decoders: one reads a JPEG header, the others open a TIFF and a GIF by path.
int Header(j_decompress_ptr jpeg)
{
    return jpeg_read_header(jpeg, TRUE);
}
TIFF* Tiff(const char* path)
{
    return TIFFOpen(path, "r");
}
GifFileType* Gif(const char* path)
{
    int error;
    return DGifOpenFileName(path, &error);
}
