#include "compressedfile.h"


#include <lzma.h>

#include <algorithm>
#include <cstdint>

#include "digitimage.h"
#include "fileio.h"

namespace {

const char xzMagic[] = {'\xfd', '7', 'z', 'X', 'Z', '\0'};

// What the xz decoder may take for its dictionary: the largest xz preset needs 65 MB.
constexpr std::uint64_t DecoderMemory = 128u << 20;

QByteArray decompressXz(const QByteArray& packed, const std::string& path)
{
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_stream_decoder(&stream, DecoderMemory, LZMA_CONCATENATED) != LZMA_OK)
        throw DataError("Cannot decompress \"" + path + "\": the xz decoder did not start");
    struct Ender {
        lzma_stream* s;
        ~Ender() { lzma_end(s); }
    } ender{&stream};

    stream.next_in = reinterpret_cast<const std::uint8_t*>(packed.constData());
    stream.avail_in = std::size_t(packed.size());
    QByteArray text;
    std::size_t used = 0;
    for (;;) {
        // A few hundred bytes of xz can stand for gigabytes: stop at the bound.
        if (used > MaxDataFileBytes)
            throw DataError("Cannot decompress \"" + path + "\": it unpacks to more than "
                            + std::to_string(MaxDataFileBytes >> 20) + " MB, more than a data file of digits holds");
        if (used == std::size_t(text.size()))
            text.resize(qsizetype(std::min<std::uint64_t>(std::max<std::uint64_t>(1 << 20, used * 2),
                                                          MaxDataFileBytes + 1)));
        stream.next_out = reinterpret_cast<std::uint8_t*>(text.data()) + used;
        stream.avail_out = std::size_t(text.size()) - used;
        // Everything is in memory: finishing at once lets the decoder report a cut-short stream.
        const lzma_ret status = lzma_code(&stream, LZMA_FINISH);
        used = std::size_t(text.size()) - stream.avail_out;
        if (status == LZMA_STREAM_END)
            break;
        if (status == LZMA_OK)
            continue;
        const char* why = status == LZMA_MEM_ERROR        ? "out of memory"
                          : status == LZMA_MEMLIMIT_ERROR ? "its decoder would need more memory than any xz preset"
                          : status == LZMA_BUF_ERROR  ? "the xz data is cut short"
                          : status == LZMA_DATA_ERROR ? "the xz data is damaged"
                                                      : "the xz data is not usable";
        throw DataError("Cannot decompress \"" + path + "\": " + why);
    }
    text.resize(qsizetype(used));
    return text;
}

} // namespace

QByteArray readMaybeCompressed(const std::string& path)
{
    // Never waits on a fifo; refuses what is not a regular file.
    const Bytes read = readRegularFile(path, MaxDataFileBytes);
    const QByteArray bytes(reinterpret_cast<const char*>(read.data()), qsizetype(read.size()));
    if (bytes.startsWith(QByteArray::fromRawData(xzMagic, sizeof xzMagic)))
        return decompressXz(bytes, path);
    return bytes;
}
