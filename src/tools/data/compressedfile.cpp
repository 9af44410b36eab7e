#include "compressedfile.h"

#include <QFile>
#include <QFileInfo>

#include <lzma.h>

#include <cstdint>

#include "digitimage.h"

namespace {

const char xzMagic[] = {'\xfd', '7', 'z', 'X', 'Z', '\0'};

QByteArray decompressXz(const QByteArray& packed, const std::string& path)
{
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_stream_decoder(&stream, UINT64_MAX, LZMA_CONCATENATED) != LZMA_OK)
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
        if (used == std::size_t(text.size()))
            text.resize(std::max<qsizetype>(1 << 20, text.size() * 2));
        stream.next_out = reinterpret_cast<std::uint8_t*>(text.data()) + used;
        stream.avail_out = std::size_t(text.size()) - used;
        // Everything is in memory: finishing at once lets the decoder report a cut-short stream.
        const lzma_ret status = lzma_code(&stream, LZMA_FINISH);
        used = std::size_t(text.size()) - stream.avail_out;
        if (status == LZMA_STREAM_END)
            break;
        if (status == LZMA_OK)
            continue;
        const char* why = status == LZMA_MEM_ERROR    ? "out of memory"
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
    QFile file(QString::fromStdString(path));
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        throw DataError("Cannot read \"" + path + "\": " +
                        (QFileInfo(file).isFile() ? file.errorString().toStdString() : std::string("no such file")));
    const QByteArray bytes = file.readAll();
    if (bytes.startsWith(QByteArray::fromRawData(xzMagic, sizeof xzMagic)))
        return decompressXz(bytes, path);
    return bytes;
}
