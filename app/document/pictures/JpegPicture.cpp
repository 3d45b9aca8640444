// The JPEG reader: libjpeg over the bytes in memory, bounded in scans and decoder memory and
// watched from the first marker to the last row.
#include "app/document/pictures/CDecodeWatch.h"
#include "app/document/pictures/CRowReducer.h"
#include "app/document/pictures/PictureForms.h"
#include "app/document/pictures/PictureLimits.h"
#include "app/document/pictures/ReaderSupport.h"

#include "app/core/CKeptMemory.h"
#include "app/core/LocalText.h"
#include "app/core/PresentPages.h"
#include "app/core/TextPlaceholders.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace slx {

namespace {

struct JpegFailure
{
    jpeg_error_mgr manager;
    jmp_buf jump;
};

/// Why a decode stopped short of a damaged picture: one of the limits on its work, or the
/// watch's check (CDecodeWatch), whose exception is kept to be thrown again.
enum class JpegRefusal {
    None,
    Scans,
    /// Progressive and arithmetic coding together: every scan decodes every block (there
    /// are no runs of empty blocks), which no browser reads either.
    ArithmeticProgression,
    Memory,
    Stopped,
};

/// A decompression of bytes in memory; its errors jump to `failure.jump`, which each reader
/// below sets in its own frame, so that a jump skips no C++ destructor. The readers also set
/// the source there: it fails on empty data. Its work is bounded: the scans it reads
/// (kMaxPictureScans, counted by the progress hook as they come) and the memory it takes
/// besides its output (kMaxDecoderMemory); past either it stops, saying which in `refusal`.
/// The decoder's warnings of damage (data cut short or corrupt, which it fills grey and goes
/// on) set `damaged`; its other warnings are harmless. The watch (CDecodeWatch) is checked
/// between rows and between steps of the bytes read (onFill). Where the thread lends its
/// decoders kept memory (CKeptMemory::Borrow), the arrays of coefficients of a picture of
/// several scans lie there instead of in the heap: its pages stay present from one decode to
/// the next, and go when their owner releases them, not with the heap.
struct JpegDecompressor
{
    /// An array of coefficients the decoder asked for in the kept memory: `rows` once it is
    /// laid out there, or the decoder's own array (`own`) where the memory could not hold it.
    /// Rows from `firstUndefined` on were never written.
    struct KeptArray
    {
        JDIMENSION blocksPerRow = 0;
        JDIMENSION height = 0;
        JDIMENSION maxAccess = 0;
        JDIMENSION firstUndefined = 0;
        bool preZero = false;
        JBLOCKARRAY rows = nullptr;
        jvirt_barray_ptr own = nullptr;
    };

    /// The rows of coefficients of one array the decoder handed out: row r at `anchor` +
    /// (r - `anchorRow`) * `stride` (known once two rows were seen), rows `first` to `last`
    /// seen; not `contiguous` where a row lay elsewhere (an array kept in chunks), which is
    /// then left to the decoder.
    struct CoefficientRows
    {
        jvirt_barray_ptr array = nullptr;
        char* anchor = nullptr;
        ptrdiff_t anchorRow = 0;
        ptrdiff_t stride = 0;
        ptrdiff_t first = 0;
        ptrdiff_t last = 0;
        bool contiguous = true;
    };

    jpeg_decompress_struct info;
    JpegFailure failure;
    jpeg_progress_mgr progress;
    jpeg_source_mgr source;
    const unsigned char* data;
    size_t size;
    /// What of the bytes being read is not handed to the decoder yet: from `unread` to
    /// `end`.
    const unsigned char* unread = nullptr;
    const unsigned char* end = nullptr;
    /// The bytes handed to the decoder and the pixels of the rows it passed over since the
    /// watch was last checked.
    size_t bytesUnchecked = 0;
    uint64_t pixelsUnchecked = 0;
    JpegRefusal refusal = JpegRefusal::None;
    bool damaged = false;
    std::exception_ptr stopped;
    /// The decoder's own access to its arrays of coefficients, which the rows it hands out
    /// are noted through.
    JBLOCKARRAY(*accessCoefficients)
    (j_common_ptr, jvirt_barray_ptr, JDIMENSION, JDIMENSION, boolean) = nullptr;
    std::array<CoefficientRows, MAX_COMPONENTS> coefficients;
    size_t coefficientArrays = 0;
    /// The memory borrowed for the arrays in `keptArrays`; null while none is.
    CKeptMemory* kept = nullptr;
    std::array<KeptArray, MAX_COMPONENTS> keptArrays;
    size_t keptArrayCount = 0;
    /// Whether the kept arrays were laid out: the decoder's own take those asked for later.
    bool keptLaidOut = false;
    /// The decoder's own methods that the kept arrays bypass.
    jvirt_barray_ptr (*requestCoefficients)(j_common_ptr, int, boolean, JDIMENSION, JDIMENSION,
                                            JDIMENSION) = nullptr;
    void (*realizeArrays)(j_common_ptr) = nullptr;
    void (*freePool)(j_common_ptr, int) = nullptr;

    JpegDecompressor(const unsigned char* bytes, size_t length) : data(bytes), size(length)
    {
        info.err = jpeg_std_error(&failure.manager);
        failure.manager.error_exit = onError;
        failure.manager.output_message = [](j_common_ptr) {};
        failure.manager.emit_message = onMessage;
        jpeg_create_decompress(&info);
        info.client_data = this;
        info.mem->max_memory_to_use = static_cast<long>(kMaxDecoderMemory);
        accessCoefficients = info.mem->access_virt_barray;
        info.mem->access_virt_barray = onAccessCoefficients;
        requestCoefficients = info.mem->request_virt_barray;
        info.mem->request_virt_barray = onRequestCoefficients;
        realizeArrays = info.mem->realize_virt_arrays;
        info.mem->realize_virt_arrays = onRealizeArrays;
        freePool = info.mem->free_pool;
        info.mem->free_pool = onFreePool;
        progress.progress_monitor = onProgress;
        info.progress = &progress;
        source.init_source = [](j_decompress_ptr) {};
        source.fill_input_buffer = onFill;
        source.skip_input_data = onSkip;
        source.resync_to_restart = jpeg_resync_to_restart;
        source.term_source = [](j_decompress_ptr) {};
    }
    /// Once the last row of a picture of several scans is read, gives back the memory of the
    /// coefficients it kept that the heap would not keep for the next decode, a part at a time
    /// under the watch: the decoder lets go of them (up to kMaxDecoderMemory) in one call that
    /// gives their pages back, some 60 ms for 505 MiB here. Arrays the heap keeps (up to
    /// kKeptCoefficients in all) stay present, so that the next decode of a photograph writes
    /// into present pages instead of faulting each one in again. False once the watch's check
    /// threw (kept in `stopped`).
    bool releaseCoefficients()
    {
        size_t kept = 0;
        for (size_t i = 0; i < coefficientArrays; ++i) {
            const CoefficientRows& rows = coefficients[i];
            if (!rows.contiguous || rows.stride <= 0)
                continue;
            char* from = rows.anchor + (rows.first - rows.anchorRow) * rows.stride;
            char* const to = rows.anchor + (rows.last + 1 - rows.anchorRow) * rows.stride;
            const auto bytes = size_t(to - from);
            if (bytes <= kHeapBlock && kept + bytes <= kKeptCoefficients) {
                kept += bytes;
                continue;
            }
            for (; from < to; from += std::min<ptrdiff_t>(to - from, kReleaseStep)) {
                if (!KeepDecoding(stopped))
                    return false;
                GivePagesBack(from, size_t(std::min<ptrdiff_t>(to - from, kReleaseStep)));
            }
        }
        coefficientArrays = 0;
        return true;
    }
    /// Reads `bytes` from their start: the picture's data by default. Fails on none.
    void setSource() { setSource({data, size}); }
    void setSource(std::span<const unsigned char> bytes)
    {
        if (bytes.empty())
            ERREXIT(&info, JERR_INPUT_EMPTY);
        unread = bytes.data();
        end = bytes.data() + bytes.size();
        source.next_input_byte = nullptr;
        source.bytes_in_buffer = 0;
        info.src = &source;
    }
    /// Makes ready to read `bytes` as the next picture: what the last read left is let go of
    /// (jpeg_abort_decompress), the tables read kept, and so is the count towards the next
    /// check of the watch.
    void restart(std::span<const unsigned char> bytes)
    {
        jpeg_abort_decompress(&info);
        data = bytes.data();
        size = bytes.size();
        refusal = JpegRefusal::None;
        damaged = false;
        coefficientArrays = 0;
    }
    JpegDecompressor(const JpegDecompressor&) = delete;
    JpegDecompressor& operator=(const JpegDecompressor&) = delete;
    ~JpegDecompressor()
    {
        jpeg_destroy_decompress(&info);
        giveKeptBack();
    }

private:
    /// The bytes handed to the decoder at once, and between two checks of the watch: the
    /// decoder walks markers without a check of its own, some 10 ns each (4 bytes an empty
    /// comment: 100 MB of them took 250 ms to walk, and the door walks them four times), and
    /// skips a marker's contents at once. Its fastest way through coded data wants a few
    /// hundred bytes ahead, which it lacks only at the end of a step.
    static constexpr size_t kSourceStep = size_t(256) << 10;
    /// The pixels of the rows the decoder passes over between two checks of the watch, a row
    /// counting as many as the picture is wide and as many again for the call (the decoder
    /// calls its progress hook before each row, or each row of blocks of a scan it takes in,
    /// 16 times for a tile of 16 x 16 pixels, and a check reads a clock, which may be a
    /// system call): a few milliseconds.
    static constexpr uint64_t kPixelsBetweenChecks = uint64_t(1) << 16;
    static constexpr uint64_t kProgressCallPixels = 64;

    /// Hands the decoder the next step of the bytes, the watch checked once a step was handed
    /// since it last was; past their end, as jpeg_mem_src, the end of the picture with the
    /// warning of data cut short.
    static boolean onFill(j_decompress_ptr info)
    {
        JpegDecompressor& jpeg = of(reinterpret_cast<j_common_ptr>(info));
        if (jpeg.bytesUnchecked >= kSourceStep) {
            jpeg.bytesUnchecked = 0;
            jpeg.checkWatch();
        }
        static const JOCTET kEnd[] = {0xFF, JPEG_EOI};
        if (jpeg.unread == jpeg.end) {
            WARNMS(info, JWRN_JPEG_EOF);
            jpeg.source.next_input_byte = kEnd;
            jpeg.source.bytes_in_buffer = sizeof kEnd;
            return TRUE;
        }
        const size_t step = std::min(size_t(jpeg.end - jpeg.unread), kSourceStep);
        jpeg.source.next_input_byte = jpeg.unread;
        jpeg.source.bytes_in_buffer = step;
        jpeg.unread += step;
        jpeg.bytesUnchecked += step;
        return TRUE;
    }
    /// Skips `count` bytes at once, the part beyond the step handed from what is left; past
    /// the end, the next read is the end of the picture.
    static void onSkip(j_decompress_ptr info, long count)
    {
        JpegDecompressor& jpeg = of(reinterpret_cast<j_common_ptr>(info));
        if (count <= 0)
            return;
        auto skipped = static_cast<size_t>(count);
        if (skipped <= jpeg.source.bytes_in_buffer) {
            jpeg.source.next_input_byte += skipped;
            jpeg.source.bytes_in_buffer -= skipped;
            return;
        }
        skipped -= jpeg.source.bytes_in_buffer;
        jpeg.source.bytes_in_buffer = 0;
        jpeg.unread += std::min(skipped, size_t(jpeg.end - jpeg.unread));
    }
    /// Checks the watch; once its check threw (kept in `stopped`) the decode jumps out.
    void checkWatch()
    {
        // What the check throws is kept for later, and the jump leaves from outside it.
        if (!KeepDecoding(stopped)) {
            refusal = JpegRefusal::Stopped;
            std::longjmp(failure.jump, 1);
        }
    }

    /// Coefficients given back between two checks of the watch: a few milliseconds.
    static constexpr ptrdiff_t kReleaseStep = ptrdiff_t(16) << 20;
    /// What of a picture's coefficients is left to the heap for the next decode: arrays that
    /// come from it (up to 32 MiB each, as the program's start sets the heap,
    /// SetStartHeapThresholds), up to the 64 MiB of free top it keeps. A phone's progressive
    /// photograph of 12 million pixels holds 24 MiB of brightness and 12 MiB of colour: given
    /// back, they were made present again in every decode, 9 000 faults. A larger array is
    /// mapped on its own and unmapped in one call, and more in all would have the heap give
    /// its top back in one call: those are given back here, under the watch.
    static constexpr size_t kHeapBlock = size_t(32) << 20;
    static constexpr size_t kKeptCoefficients = size_t(64) << 20;
    /// Coefficients made present between two checks of the watch: 16 pages. A fresh page
    /// took up to about 1 ms on a busy virtual machine whose host backs them slowly.
    static constexpr ptrdiff_t kPresentStep = ptrdiff_t(64) << 10;

    static jvirt_barray_ptr onRequestCoefficients(j_common_ptr info, int pool, boolean preZero,
                                                  JDIMENSION blocksPerRow, JDIMENSION height,
                                                  JDIMENSION maxAccess)
    {
        JpegDecompressor& jpeg = of(info);
        if (pool == JPOOL_IMAGE && !jpeg.keptLaidOut
            && jpeg.keptArrayCount < jpeg.keptArrays.size()) {
            if (!jpeg.kept)
                jpeg.kept = CKeptMemory::Borrow();
            if (jpeg.kept) {
                KeptArray& array = jpeg.keptArrays[jpeg.keptArrayCount++];
                array = {blocksPerRow, height, maxAccess, 0, bool(preZero), nullptr, nullptr};
                return reinterpret_cast<jvirt_barray_ptr>(&array);
            }
        }
        return jpeg.requestCoefficients(info, pool, preZero, blocksPerRow, height, maxAccess);
    }
    static void onRealizeArrays(j_common_ptr info)
    {
        JpegDecompressor& jpeg = of(info);
        if (!jpeg.keptLaidOut && jpeg.keptArrayCount > 0)
            jpeg.layOutKeptArrays();
        jpeg.realizeArrays(info);
    }
    static void onFreePool(j_common_ptr info, int pool)
    {
        JpegDecompressor& jpeg = of(info);
        if (pool == JPOOL_IMAGE)
            jpeg.giveKeptBack();
        jpeg.freePool(info, pool);
    }
    /// Lays the kept arrays out one after the other in the kept memory and makes what of it
    /// is not present yet present, a few pages at a time with the watch checked around each
    /// (the decoder clears every row before its first scan writes it). Where the memory cannot
    /// hold them, or they are larger than the decoder may take, the decoder's own arrays take
    /// their place, as in a decode without kept memory (which refuses what is too large).
    void layOutKeptArrays()
    {
        keptLaidOut = true;
        const auto rowBytes = [](const KeptArray& array) {
            return size_t(array.blocksPerRow) * sizeof(JBLOCK);
        };
        size_t total = 0;
        for (size_t i = 0; i < keptArrayCount; ++i)
            total += rowBytes(keptArrays[i]) * keptArrays[i].height;
        const auto limit = static_cast<size_t>(info.mem->max_memory_to_use);
        unsigned char* block = total <= limit ? kept->Reserve(total) : nullptr;
        if (!block) {
            for (size_t i = 0; i < keptArrayCount; ++i) {
                KeptArray& array = keptArrays[i];
                array.own = requestCoefficients(common(), JPOOL_IMAGE, array.preZero,
                                                array.blocksPerRow, array.height, array.maxAccess);
            }
            return;
        }
        for (size_t i = 0; i < keptArrayCount; ++i) {
            KeptArray& array = keptArrays[i];
            array.rows = static_cast<JBLOCKARRAY>(
                info.mem->alloc_small(common(), JPOOL_IMAGE, array.height * sizeof(JBLOCKROW)));
            for (JDIMENSION row = 0; row < array.height; ++row, block += rowBytes(array))
                array.rows[row] = reinterpret_cast<JBLOCKROW>(block);
        }
        for (size_t at = kept->Present(); at < total; at += kPresentStep) {
            if (!KeepDecoding(stopped)) {
                refusal = JpegRefusal::Stopped;
                std::longjmp(failure.jump, 1);
            }
            MakePagesPresent(kept->Bytes() + at, std::min<size_t>(total - at, kPresentStep));
            kept->NotePresent(at + kPresentStep);
        }
    }
    /// The rows `start` to `start` + `count` of a kept array, as the decoder's own access gives
    /// them: rows never written before cleared where the array asks for it, a write that skips
    /// rows or an access past the array refused.
    JBLOCKARRAY keptRows(KeptArray& array, JDIMENSION start, JDIMENSION count, boolean writable)
    {
        const JDIMENSION end = start + count;
        if (!array.rows || end > array.height || count > array.maxAccess)
            ERREXIT(&info, JERR_BAD_VIRTUAL_ACCESS);
        if (array.firstUndefined < end) {
            JDIMENSION undefined = array.firstUndefined;
            if (undefined < start) {
                if (writable)
                    ERREXIT(&info, JERR_BAD_VIRTUAL_ACCESS);
                undefined = start;
            }
            if (writable)
                array.firstUndefined = end;
            if (!array.preZero && !writable)
                ERREXIT(&info, JERR_BAD_VIRTUAL_ACCESS);
            for (JDIMENSION row = undefined; array.preZero && row < end; ++row)
                std::memset(array.rows[row], 0, size_t(array.blocksPerRow) * sizeof(JBLOCK));
        }
        return array.rows + start;
    }
    KeptArray* keptArray(jvirt_barray_ptr array)
    {
        for (size_t i = 0; i < keptArrayCount; ++i)
            if (reinterpret_cast<jvirt_barray_ptr>(&keptArrays[i]) == array)
                return &keptArrays[i];
        return nullptr;
    }
    /// Forgets the kept arrays, whose rows the decoder lets go of with the picture's memory,
    /// and gives the kept memory back to the thread.
    void giveKeptBack()
    {
        keptArrayCount = 0;
        keptLaidOut = false;
        CKeptMemory::GiveBack(std::exchange(kept, nullptr));
    }
    j_common_ptr common() { return reinterpret_cast<j_common_ptr>(&info); }

    static JBLOCKARRAY onAccessCoefficients(j_common_ptr info, jvirt_barray_ptr array,
                                            JDIMENSION start, JDIMENSION count, boolean writable)
    {
        JpegDecompressor& jpeg = of(info);
        if (KeptArray* kept = jpeg.keptArray(array)) {
            if (!kept->own)
                return jpeg.keptRows(*kept, start, count, writable);
            array = kept->own;
        }
        if (writable && !jpeg.presentRows(array, start, count)) {
            jpeg.refusal = JpegRefusal::Stopped;
            std::longjmp(jpeg.failure.jump, 1);
        }
        JBLOCKARRAY rows = jpeg.accessCoefficients(info, array, start, count, writable);
        if (rows && count > 0)
            jpeg.noteRows(array, rows, start, count);
        return rows;
    }
    /// Makes the rows of `array` from `start` on that the decoder is about to write for the
    /// first time present, a few pages at a time with the watch checked around each: the
    /// decoder clears them first, a fault a page, which on a busy machine took up to 100 ms
    /// for the rows of one step. Rows of an array whose layout is not known yet (its first
    /// two) are left to fault in, after a check.
    /// False once the watch's check threw (kept in `stopped`).
    bool presentRows(jvirt_barray_ptr array, JDIMENSION start, JDIMENSION count)
    {
        const CoefficientRows* noted = notedRows(array);
        if (!noted || !noted->contiguous || noted->stride <= 0)
            return KeepDecoding(stopped);
        const ptrdiff_t from = std::max(ptrdiff_t(start), noted->last + 1);
        const ptrdiff_t end = ptrdiff_t(start) + ptrdiff_t(count);
        if (from >= end || from < noted->anchorRow)
            return true;
        char* at = noted->anchor + (from - noted->anchorRow) * noted->stride;
        char* const to = noted->anchor + (end - noted->anchorRow) * noted->stride;
        for (; at < to; at += std::min<ptrdiff_t>(to - at, kPresentStep)) {
            if (!KeepDecoding(stopped))
                return false;
            MakePagesPresent(at, size_t(std::min<ptrdiff_t>(to - at, kPresentStep)));
        }
        return KeepDecoding(stopped);
    }
    CoefficientRows* notedRows(jvirt_barray_ptr array)
    {
        for (size_t i = 0; i < coefficientArrays; ++i)
            if (coefficients[i].array == array)
                return &coefficients[i];
        return nullptr;
    }
    void noteRows(jvirt_barray_ptr array, JBLOCKARRAY rows, JDIMENSION start, JDIMENSION count)
    {
        const auto at = [rows](JDIMENSION i) { return reinterpret_cast<char*>(rows[i]); };
        CoefficientRows* noted = notedRows(array);
        if (!noted) {
            if (coefficientArrays == coefficients.size())
                return;
            noted = &coefficients[coefficientArrays++];
            *noted = {array, at(0), ptrdiff_t(start), 0, ptrdiff_t(start), ptrdiff_t(start), true};
        }
        const ptrdiff_t row = ptrdiff_t(start) - noted->anchorRow;
        if (noted->stride == 0 && count >= 2)
            noted->stride = at(1) - at(0);
        else if (noted->stride == 0 && row != 0 && (at(0) - noted->anchor) % row == 0)
            noted->stride = (at(0) - noted->anchor) / row;
        const ptrdiff_t last = ptrdiff_t(start) + ptrdiff_t(count) - 1;
        const char* const expected = noted->anchor + row * noted->stride;
        noted->contiguous = noted->contiguous && noted->stride >= 0 && at(0) == expected
            && at(count - 1) == expected + ptrdiff_t(count - 1) * noted->stride;
        noted->first = std::min(noted->first, ptrdiff_t(start));
        noted->last = std::max(noted->last, last);
    }

    static JpegDecompressor& of(j_common_ptr info)
    {
        return *static_cast<JpegDecompressor*>(info->client_data);
    }
    static void onError(j_common_ptr info)
    {
        // Without backing store, a decoder past its memory fails for want of one.
        const int code = info->err->msg_code;
        if (code == JERR_NO_BACKING_STORE || code == JERR_OUT_OF_MEMORY)
            of(info).refusal = JpegRefusal::Memory;
        std::longjmp(of(info).failure.jump, 1);
    }
    static void onMessage(j_common_ptr info, int level)
    {
        if (level >= 0)
            return;
        switch (info->err->msg_code) {
        case JWRN_JPEG_EOF:
        case JWRN_HIT_MARKER:
        case JWRN_MUST_RESYNC:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_NOT_SEQUENTIAL:
            of(info).damaged = true;
            break;
        default:
            break;
        }
    }
    static void onProgress(j_common_ptr info)
    {
        const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
        JpegDecompressor& jpeg = of(info);
        if (decompress->input_scan_number > kMaxPictureScans) {
            jpeg.refusal = JpegRefusal::Scans;
            std::longjmp(jpeg.failure.jump, 1);
        }
        jpeg.pixelsUnchecked += decompress->image_width + kProgressCallPixels;
        if (jpeg.pixelsUnchecked >= kPixelsBetweenChecks) {
            jpeg.pixelsUnchecked = 0;
            jpeg.checkWatch();
        }
    }
};

bool readHeader(JpegDecompressor& jpeg)
{
    if (setjmp(jpeg.failure.jump))
        return false;
    jpeg.setSource();
    return jpeg_read_header(&jpeg.info, TRUE) == JPEG_HEADER_OK;
}

/// Reads the header; false where it cannot be read. Throws what the watch's check threw.
bool readJpegHeader(JpegDecompressor& jpeg)
{
    const bool read = readHeader(jpeg);
    if (jpeg.stopped)
        std::rethrow_exception(jpeg.stopped);
    return read;
}

/// The decoder's own header reader, which skips what the decoder skips (stray bytes before
/// a marker, for one).
PictureSize jpegSize(const unsigned char* data, size_t size)
{
    JpegDecompressor jpeg(data, size);
    if (!readJpegHeader(jpeg))
        return {};
    return {jpeg.info.image_width, jpeg.info.image_height};
}

bool isStandaloneMarker(unsigned char marker)
{
    return marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8);
}

/// The bytes of markers walked between two checks of the watch by jpegScans: a few
/// milliseconds of empty ones.
constexpr size_t kWalkStep = size_t(1) << 20;

/// The scans of a JPEG (its start-of-scan markers), up to `enough`: its markers are walked
/// from one to the next, each segment skipped by its length (a thumbnail inside one is not
/// counted) and each scan's coded data to the next marker that is no restart. Throws what the
/// watch's check throws.
int jpegScans(const unsigned char* data, size_t size, int enough)
{
    int scans = 0;
    size_t at = 2;
    size_t checked = at;
    const auto watch = [&] {
        if (at - checked >= kWalkStep) {
            checked = at;
            CDecodeWatch::Check();
        }
    };
    while (at + 1 < size && scans <= enough) {
        watch();
        if (data[at] != 0xff || data[at + 1] == 0xff) {
            ++at;
            continue;
        }
        const unsigned char marker = data[at + 1];
        if (marker == 0xd9)
            break;
        if (isStandaloneMarker(marker) || marker == 0x00) {
            at += 2;
            continue;
        }
        if (at + 4 > size)
            break;
        at += 2 + (size_t(data[at + 2]) << 8 | data[at + 3]);
        if (marker != 0xda)
            continue;
        ++scans;
        while (at + 1 < size) {
            watch();
            const auto* next =
                static_cast<const unsigned char*>(std::memchr(data + at, 0xff, size - at - 1));
            if (!next)
                return scans;
            at = size_t(next - data);
            const unsigned char after = data[at + 1];
            if (after != 0x00 && after != 0xff && !(after >= 0xd0 && after <= 0xd7))
                break;
            at += after == 0xff ? 1 : 2;
        }
    }
    return scans;
}

/// Whether a PDF or PostScript page can carry the JPEG as it is: 8-bit samples, grey or
/// colour, baseline, extended or progressive. The markers up to the frame's are walked as
/// strictly as cairo walks them to learn the picture's size: where it cannot, or the coding
/// is another (CMYK, arithmetic or lossless), the page would take the picture's pixels, which
/// a page carrying the bytes never sets.
bool printsAsJpegBytes(const unsigned char* data, size_t size)
{
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    size_t at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF)
            return false;
        const unsigned char marker = data[at + 1];
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        const size_t length = size_t(data[at + 2]) << 8 | data[at + 3];
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8
            && marker != 0xCC) {
            if (marker > 0xC2 || length < 8 || at + 2 + length > size)
                return false;
            const unsigned char precision = data[at + 4];
            const unsigned char components = data[at + 9];
            return precision == 8 && (components == 1 || components == 3);
        }
        if (length < 2)
            return false;
        at += 2 + length;
    }
    return false;
}

/// The memory the decoder takes for the picture's coefficients: only a picture of several
/// scans keeps them all, two bytes each, 64 for each block of each component.
uint64_t jpegWorkingMemory(JpegDecompressor& jpeg)
{
    if (!jpeg_has_multiple_scans(&jpeg.info))
        return 0;
    uint64_t bytes = 0;
    for (int c = 0; c < jpeg.info.num_components; ++c) {
        const jpeg_component_info& component = jpeg.info.comp_info[c];
        const auto roundUp = [](uint64_t blocks, int factor) {
            return (blocks + uint64_t(factor) - 1) / uint64_t(factor) * uint64_t(factor);
        };
        bytes += roundUp(component.width_in_blocks, component.h_samp_factor)
            * roundUp(component.height_in_blocks, component.v_samp_factor) * DCTSIZE2
            * sizeof(JCOEF);
    }
    return bytes;
}

/// Starts the decode with the colours the toolkit's decoder asks for (CMYK for CMYK and YCCK
/// pictures, RGB for all others), at 1/`scale` of the picture's size, `fast` trading
/// quality for speed; for the readers below, inside their jump frames.
void startJpegDecode(jpeg_decompress_struct& info, unsigned scale, bool fast)
{
    info.out_color_space =
        info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK ? JCS_CMYK : JCS_RGB;
    info.scale_num = 1;
    info.scale_denom = scale;
    if (fast) {
        info.dct_method = JDCT_IFAST;
        info.do_fancy_upsampling = FALSE;
    }
    jpeg_start_decompress(&info);
}

/// The part of a reduction the decoder's own scaling takes: the largest of 1, 2, 4 and 8
/// that divides it. The rest is left to a CRowReducer.
unsigned dctScale(unsigned reduction)
{
    unsigned scale = 1;
    while (scale < 8 && reduction % (scale * 2) == 0)
        scale *= 2;
    return scale;
}

/// CMYK as the toolkit's decoder turns it into RGB: the inverted form that most programs
/// write.
void cmykToRgb(const JSAMPLE* cmyk, unsigned char* rgb, size_t pixels)
{
    for (size_t i = 0; i < pixels; ++i, cmyk += 4, rgb += 3) {
        const int k = 255 - cmyk[3];
        const int k2 = cmyk[3];
        for (int channel = 0; channel < 3; ++channel) {
            const int c = k + k2 * (255 - cmyk[channel]) / 255;
            rgb[channel] = static_cast<unsigned char>(c > 255 ? 0 : 255 - c);
        }
    }
}

/// Where the rows of a decode go: with `keep`, into `image` at 1/`reduction` of the
/// picture's size; otherwise nowhere. Of the picture the door checked (`request`). Lives
/// outside the readers' jump frames, as their buffers must: `row` holds a row as the decoder
/// gives it, `rgb` a CMYK one turned into RGB on its way into the reducer.
struct JpegOutput
{
    explicit JpegOutput(const PictureRequest& request) : request(request) {}

    const PictureRequest& request;
    bool keep = false;
    unsigned reduction = 1;
    wxImage image;
    std::vector<JSAMPLE> row;
    std::vector<unsigned char> rgb;
    CRowReducer reducer{image};
};

/// Runs the decoder over the whole picture a row at a time: into the output's image as the
/// toolkit's decoder decodes it (reduced by the decoder's own scaling and then, for what is
/// left of the reduction, by a CRowReducer), or without an image at an eighth of the size,
/// keeping no pixels. Either way the markers and every coded block are read as a full decode
/// reads them (a fault there fails both), and the output colours are those the toolkit's
/// decoder asks for, whose conversion can fail as well. False for damage, past the limits and
/// for a header other than the one checked.
bool readJpeg(JpegDecompressor& jpeg, JpegOutput& output)
{
    if (setjmp(jpeg.failure.jump))
        return false;
    jpeg.setSource();
    jpeg_decompress_struct& info = jpeg.info;
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK
        || !output.request.IsCheckedSize(info.image_width, info.image_height)
        || jpegWorkingMemory(jpeg) > output.request.workingMemory)
        return false;
    wxImage* image = output.keep ? &output.image : nullptr;
    const unsigned scale = image ? dctScale(output.reduction) : 8;
    startJpegDecode(info, scale, !image);
    const unsigned rest = image ? output.reduction / scale : 1;
    const wxSize decoded(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    if (image && rest > 1 && !output.reducer.Start(decoded, rest, false))
        return false;
    if (image && rest == 1 && !image->Create(decoded.x, decoded.y, false))
        return false;
    const bool cmyk = info.out_color_space == JCS_CMYK;
    output.row.resize(size_t(info.output_width) * size_t(info.output_components));
    if (cmyk && rest > 1)
        output.rgb.resize(size_t(info.output_width) * 3);
    const size_t stride = size_t(info.output_width) * 3;
    // Fresh pages cost less made present a band at once than each faulted in.
    CPagesPresentAhead present(image && rest == 1 ? image->GetData() : nullptr,
                               image && rest == 1 ? stride * info.output_height : 0);
    while (info.output_scanline < info.output_height) {
        unsigned char* out = image && rest == 1
            ? image->GetData() + size_t(info.output_scanline) * stride
            : cmyk && image ? output.rgb.data()
                            : nullptr;
        if (image && rest == 1)
            present.Reach((size_t(info.output_scanline) + 1) * stride);
        JSAMPROW rows[1] = {out && !cmyk ? out : output.row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        if (out && cmyk)
            cmykToRgb(output.row.data(), out, info.output_width);
        if (image && rest > 1)
            output.reducer.AddRow(cmyk ? output.rgb.data() : output.row.data(), 3, nullptr, 0);
    }
    if (!jpeg.releaseCoefficients())
        return false;
    jpeg_finish_decompress(&info);
    return !jpeg.damaged;
}

/// Throws the refusal the decode stopped at, naming the picture.
void throwJpegRefusal(JpegRefusal refusal, const wxString& name)
{
    if (refusal == JpegRefusal::Scans)
        ThrowPictureRefusal([&] {
            return FormatPlaceholders(
                LocalText("slx.Picture.TooManyScans",
                          "The picture %NAME% is refused: it is made of more than %LIMIT% scans."),
                {{"NAME", name}, {"LIMIT", wxString::Format("%d", kMaxPictureScans)}});
        });
    if (refusal == JpegRefusal::ArithmeticProgression)
        ThrowPictureRefusal([&] {
            return FormatPlaceholder(
                LocalText("slx.Picture.ArithmeticProgression",
                          "The picture %NAME% is refused: it is a progressive JPEG with arithmetic "
                          "coding, which is not read."),
                "NAME", name);
        });
    if (refusal == JpegRefusal::Memory)
        ThrowDecoderMemoryRefusal(name);
}

/// Throws what stopped the decode: a limit, or the watch's exception.
void throwWhatStopped(const JpegDecompressor& jpeg, const wxString& name)
{
    if (jpeg.stopped)
        std::rethrow_exception(jpeg.stopped);
    throwJpegRefusal(jpeg.refusal, name);
}

bool jpegDecodes(const PictureRequest& request)
{
    JpegDecompressor jpeg(reinterpret_cast<const unsigned char*>(request.bytes.data()),
                          request.bytes.size());
    JpegOutput output(request);
    const bool decodes = readJpeg(jpeg, output);
    throwWhatStopped(jpeg, request.name);
    return decodes;
}

/// The picture decoded at the request's reduction; invalid for damage. Throws past the
/// limits.
wxImage decodeJpeg(const PictureRequest& request)
{
    JpegDecompressor jpeg(reinterpret_cast<const unsigned char*>(request.bytes.data()),
                          request.bytes.size());
    JpegOutput output(request);
    output.keep = true;
    output.reduction = request.reduction;
    const bool decoded = readJpeg(jpeg, output);
    throwWhatStopped(jpeg, request.name);
    return decoded ? output.image : wxImage();
}

uint64_t jpegMemory(const unsigned char* data, size_t size)
{
    JpegDecompressor jpeg(data, size);
    return readJpegHeader(jpeg) ? jpegWorkingMemory(jpeg) : 0;
}

/// A JPEG picture is decoded to colours alone.
bool givesNoAlpha(const unsigned char*, size_t)
{
    return false;
}

/// Whether the header read is of a picture the decoder would refuse for its coding.
bool isArithmeticProgression(const jpeg_decompress_struct& info)
{
    return info.progressive_mode && info.arith_code;
}

void checkJpegLimits(const unsigned char* data, size_t size, const wxString& name)
{
    if (jpegScans(data, size, kMaxPictureScans) > kMaxPictureScans)
        throwJpegRefusal(JpegRefusal::Scans, name);
    JpegDecompressor jpeg(data, size);
    if (readJpegHeader(jpeg) && isArithmeticProgression(jpeg.info))
        throwJpegRefusal(JpegRefusal::ArithmeticProgression, name);
}

bool startsAsJpeg(std::string_view data)
{
    return data.starts_with("\xff\xd8");
}

/// The tables of quantization and Huffman coding a decompressor holds, as they were once a
/// stream of tables alone was read into a fresh one: put back before each picture read after
/// them, so that what a picture defined of its own is left to no other.
class JpegTableSlots
{
public:
    bool IsTaken() const { return m_taken; }
    void Take(const jpeg_decompress_struct& info)
    {
        for (int i = 0; i < NUM_QUANT_TBLS; ++i)
            m_quant[i] = kept(info.quant_tbl_ptrs[i]);
        for (int i = 0; i < NUM_HUFF_TBLS; ++i) {
            m_dc[i] = kept(info.dc_huff_tbl_ptrs[i]);
            m_ac[i] = kept(info.ac_huff_tbl_ptrs[i]);
        }
        m_taken = true;
    }
    /// Whether `info` holds tables only in the slots taken, so that putting them back leaves
    /// it as the tables left it: a picture that defines a table in another slot (pieces that
    /// each carry their tables, of a file that gives none) leaves a table there that a fresh
    /// decompressor lacks, and a table it lacks is damage (or, for the first two Huffman
    /// tables, the usual ones).
    bool Fits(const jpeg_decompress_struct& info) const
    {
        bool fits = true;
        for (int i = 0; i < NUM_QUANT_TBLS; ++i)
            fits = fits && (info.quant_tbl_ptrs[i] == nullptr || m_quant[i]);
        for (int i = 0; i < NUM_HUFF_TBLS; ++i)
            fits = fits && (info.dc_huff_tbl_ptrs[i] == nullptr || m_dc[i])
                && (info.ac_huff_tbl_ptrs[i] == nullptr || m_ac[i]);
        return fits;
    }
    /// Puts the tables taken back into `info`, which Fits.
    void PutBack(jpeg_decompress_struct& info) const
    {
        for (int i = 0; i < NUM_QUANT_TBLS; ++i)
            putBack(info.quant_tbl_ptrs[i], m_quant[i]);
        for (int i = 0; i < NUM_HUFF_TBLS; ++i) {
            putBack(info.dc_huff_tbl_ptrs[i], m_dc[i]);
            putBack(info.ac_huff_tbl_ptrs[i], m_ac[i]);
        }
    }

private:
    template <class Table>
    static std::optional<Table> kept(const Table* table)
    {
        return table ? std::optional<Table>(*table) : std::nullopt;
    }
    template <class Table>
    static void putBack(Table* slot, const std::optional<Table>& table)
    {
        if (table)
            *slot = *table;
    }

    bool m_taken = false;
    std::array<std::optional<JQUANT_TBL>, NUM_QUANT_TBLS> m_quant;
    std::array<std::optional<JHUFF_TBL>, NUM_HUFF_TBLS> m_dc;
    std::array<std::optional<JHUFF_TBL>, NUM_HUFF_TBLS> m_ac;
};

/// Reads the tables of `tables`, when there are any, then the header of the data: for JPEG
/// data inside another form. The tables are read once, into a fresh decompressor, and taken
/// into `slots`; once taken they are put back instead. The jump point is its own.
bool readHeaderAfterTables(JpegDecompressor& jpeg, std::span<const unsigned char> tables,
                           JpegTableSlots& slots)
{
    if (setjmp(jpeg.failure.jump))
        return false;
    jpeg_decompress_struct& info = jpeg.info;
    if (slots.IsTaken()) {
        slots.PutBack(info);
    } else {
        if (!tables.empty()) {
            jpeg.setSource(tables);
            if (jpeg_read_header(&info, FALSE) != JPEG_HEADER_TABLES_ONLY)
                return false;
        }
        slots.Take(info);
    }
    jpeg.setSource();
    return jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
}

/// Starts the decode of data whose header readHeaderAfterTables read; for CJpegRows, inside
/// its own jump frame.
bool startJpegRows(JpegDecompressor& jpeg, bool toRgb)
{
    if (setjmp(jpeg.failure.jump))
        return false;
    jpeg_decompress_struct& info = jpeg.info;
    if (isArithmeticProgression(info)) {
        jpeg.refusal = JpegRefusal::ArithmeticProgression;
        return false;
    }
    // As the picture around it says: YCbCr to RGB, or no conversion at all.
    info.jpeg_color_space = toRgb ? JCS_YCbCr : JCS_UNKNOWN;
    info.out_color_space = toRgb ? JCS_RGB : JCS_UNKNOWN;
    jpeg_start_decompress(&info);
    return true;
}

bool readJpegRow(JpegDecompressor& jpeg, unsigned char* row)
{
    if (setjmp(jpeg.failure.jump))
        return false;
    JSAMPROW rows[1] = {row};
    return jpeg_read_scanlines(&jpeg.info, rows, 1) == 1 && !jpeg.damaged;
}

/// IJpegRows over a decompressor of its own, kept from one start to the next with the tables
/// it read while they are the same and its pictures leave it as they found it
/// (JpegTableSlots::Fits): a start then costs the decoder's set-up for the picture alone
/// (some 5 us for a tile of 16 pixels; making and destroying a decompressor and reading the
/// tables took 1 to 2 us more).
class CJpegRows final : public IJpegRows
{
public:
    explicit CJpegRows(const wxString& name) : m_name(name) {}

    bool Start(std::span<const unsigned char> tables, std::span<const unsigned char> data,
               bool toRgb) override
    {
        // A scan too many is refused before the decoder passes over the picture for the
        // others.
        if (jpegScans(data.data(), data.size(), kMaxPictureScans) > kMaxPictureScans)
            throwJpegRefusal(JpegRefusal::Scans, m_name);
        readyFor(tables, data);
        const bool started =
            readHeaderAfterTables(*m_jpeg, tables, m_slots) && startJpegRows(*m_jpeg, toRgb);
        throwWhatStopped(*m_jpeg, m_name);
        return started && !m_jpeg->damaged;
    }
    uint64_t DecoderMemory(std::span<const unsigned char> tables,
                           std::span<const unsigned char> data) override
    {
        readyFor(tables, data);
        const bool read = readHeaderAfterTables(*m_jpeg, tables, m_slots);
        if (m_jpeg->stopped)
            std::rethrow_exception(m_jpeg->stopped);
        return read ? jpegWorkingMemory(*m_jpeg) : 0;
    }
    unsigned Width() const override { return m_jpeg->info.output_width; }
    unsigned Height() const override { return m_jpeg->info.output_height; }
    int Components() const override { return m_jpeg->info.output_components; }
    bool ReadRow(unsigned char* row) override
    {
        if (m_jpeg->info.output_scanline >= m_jpeg->info.output_height)
            return false;
        const bool read = readJpegRow(*m_jpeg, row)
            && (m_jpeg->info.output_scanline < m_jpeg->info.output_height
                || m_jpeg->releaseCoefficients());
        throwWhatStopped(*m_jpeg, m_name);
        return read;
    }

private:
    /// Makes the decompressor ready to read `data` after `tables`: the one kept where it
    /// may, else a fresh one.
    void readyFor(std::span<const unsigned char> tables, std::span<const unsigned char> data)
    {
        const bool sameTables =
            tables.data() == m_tables.data() && tables.size() == m_tables.size();
        if (m_jpeg && m_slots.IsTaken() && sameTables && m_slots.Fits(m_jpeg->info)) {
            m_jpeg->restart(data);
            return;
        }
        m_jpeg = std::make_unique<JpegDecompressor>(data.data(), data.size());
        m_tables = tables;
        m_slots = JpegTableSlots();
    }

    wxString m_name;
    std::unique_ptr<JpegDecompressor> m_jpeg;
    std::span<const unsigned char> m_tables;
    JpegTableSlots m_slots;
};

/// What a compression gathers before it is appended to the bytes.
constexpr size_t kJpegWriteBuffer = 64 * 1024;

/// A compression appending to `bytes` through a buffer of its own; its errors (memory
/// running out among them) jump to `failure.jump`, which writeJpeg sets in its own frame.
struct JpegCompressor
{
    jpeg_compress_struct info;
    JpegFailure failure;
    jpeg_destination_mgr destination;
    std::string& bytes;
    std::vector<JOCTET> buffer = std::vector<JOCTET>(kJpegWriteBuffer);

    explicit JpegCompressor(std::string& out) : bytes(out)
    {
        info.err = jpeg_std_error(&failure.manager);
        failure.manager.error_exit = onError;
        failure.manager.output_message = [](j_common_ptr) {};
        jpeg_create_compress(&info);
        info.client_data = this;
        destination.init_destination = [](j_compress_ptr info) { of(info).restart(); };
        destination.empty_output_buffer = [](j_compress_ptr info) -> boolean {
            of(info).keep(kJpegWriteBuffer);
            of(info).restart();
            return TRUE;
        };
        destination.term_destination = [](j_compress_ptr info) {
            of(info).keep(kJpegWriteBuffer - info->dest->free_in_buffer);
        };
        info.dest = &destination;
    }
    JpegCompressor(const JpegCompressor&) = delete;
    JpegCompressor& operator=(const JpegCompressor&) = delete;
    ~JpegCompressor() { jpeg_destroy_compress(&info); }

private:
    static JpegCompressor& of(j_compress_ptr info)
    {
        return *static_cast<JpegCompressor*>(info->client_data);
    }
    static void onError(j_common_ptr info)
    {
        std::longjmp(static_cast<JpegCompressor*>(info->client_data)->failure.jump, 1);
    }
    void restart()
    {
        destination.next_output_byte = buffer.data();
        destination.free_in_buffer = buffer.size();
    }
    /// Appends the first `length` bytes of the buffer; fails the compression where they do not
    /// fit in memory (nothing may unwind through the library).
    void keep(size_t length)
    {
        bool kept = true;
        try {
            bytes.append(reinterpret_cast<const char*>(buffer.data()), length);
        } catch (const std::bad_alloc&) {
            kept = false;
        }
        if (!kept)
            ERREXIT(&info, JERR_OUT_OF_MEMORY);
    }
};

/// What the toolkit's encoder writes of an image, read from it before libjpeg runs: the
/// library's errors jump back to writeJpeg over the frames between, where nothing may be left
/// to destroy (the image's options are looked up by texts).
struct JpegEncoding
{
    JDIMENSION width = 0;
    JDIMENSION height = 0;
    unsigned char* pixels = nullptr;
    /// The quality of the image's options, if any.
    bool hasQuality = false;
    int quality = 0;
    /// The resolution, narrowed to the fields' sizes as the toolkit narrows it; 0 for none.
    UINT16 density[2] = {};
    bool hasUnit = false;
    UINT8 unit = 0;
};
static_assert(std::is_trivially_destructible_v<JpegEncoding>);

/// The toolkit's encoder's settings for `image`: the library's defaults, and the quality and
/// resolution of the image's options.
JpegEncoding jpegEncoding(const wxImage& image)
{
    JpegEncoding encoding;
    encoding.width = static_cast<JDIMENSION>(image.GetWidth());
    encoding.height = static_cast<JDIMENSION>(image.GetHeight());
    encoding.pixels = image.GetData();
    encoding.hasQuality = image.HasOption(wxIMAGE_OPTION_QUALITY);
    encoding.quality = image.GetOptionInt(wxIMAGE_OPTION_QUALITY);
    const wxSize resolution = OptionsResolution(image);
    const auto x = static_cast<UINT16>(resolution.x);
    const auto y = static_cast<UINT16>(resolution.y);
    if (x && y) {
        encoding.density[0] = x;
        encoding.density[1] = y;
    }
    encoding.hasUnit = image.HasOption(wxIMAGE_OPTION_RESOLUTIONUNIT);
    encoding.unit = static_cast<UINT8>(image.GetOptionInt(wxIMAGE_OPTION_RESOLUTIONUNIT));
    return encoding;
}

/// Compresses the rows of `encoding`, the watch's check before each row. False where the
/// library fails; the jump point is its own.
bool writeJpeg(JpegCompressor& jpeg, const JpegEncoding& encoding)
{
    if (setjmp(jpeg.failure.jump))
        return false;
    jpeg_compress_struct& info = jpeg.info;
    info.image_width = encoding.width;
    info.image_height = encoding.height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    if (encoding.hasQuality)
        jpeg_set_quality(&info, encoding.quality, TRUE);
    if (encoding.density[0]) {
        info.X_density = encoding.density[0];
        info.Y_density = encoding.density[1];
    }
    if (encoding.hasUnit)
        info.density_unit = encoding.unit;
    jpeg_start_compress(&info, TRUE);
    const size_t stride = size_t(info.image_width) * 3;
    while (info.next_scanline < info.image_height) {
        CDecodeWatch::Check();
        JSAMPROW rows[1] = {encoding.pixels + size_t(info.next_scanline) * stride};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

bool encodeJpeg(const wxImage& image, std::string& bytes)
{
    const JpegEncoding encoding = jpegEncoding(image);
    JpegCompressor jpeg(bytes);
    return writeJpeg(jpeg, encoding);
}
} // namespace

std::unique_ptr<IJpegRows> MakeJpegRows(const wxString& name)
{
    return std::make_unique<CJpegRows>(name);
}

extern const PictureForm kJpegForm{
    .type = wxBITMAP_TYPE_JPEG,
    .name = "JPEG",
    .extension = "jpg",
    .mimeType = "image/jpeg",
    .clipboardFormat = wxDF_INVALID,
    .toolkitHandler = []() -> wxImageHandler* { return new wxJPEGHandler; },
    .keepsBytes = true,
    .inContainers = true,
    .readsReduced = true,
    .startsAs = startsAsJpeg,
    .readSize = jpegSize,
    .workingMemory = jpegMemory,
    .reducedWorkingMemory = nullptr,
    .mayGiveAlpha = givesNoAlpha,
    .checkLimits = checkJpegLimits,
    .decode = decodeJpeg,
    .decodes = jpegDecodes,
    .printsAsBytes = printsAsJpegBytes,
    .encode = encodeJpeg,
};

} // namespace slx
