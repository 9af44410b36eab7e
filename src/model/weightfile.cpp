/*
 * Converts a neuron's header and weights to and from the byte image of a weight file. That image
 * is a 4-byte little-endian header followed by each double's raw bit pattern as 8 little-endian
 * bytes. readWeightFile checks the length from the file's size before reading. It then reads only
 * the bytes the expected weights take, and decodeWeights checks that length again.
 */
#include "weightfile.h"

#include <cstring>

#include "errors.h"

namespace {

constexpr std::size_t headerSize = 4;
constexpr std::size_t weightSize = 8;

// The file is little-endian whatever the machine; assemble bytes explicitly.
void putLittleEndian(Bytes& out, std::uint64_t value, std::size_t size)
{
    // Byte i holds bits 8i to 8i+7, so 0x0102 with size 4 becomes 02 01 00 00.
    for (std::size_t i = 0; i < size; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

std::uint64_t getLittleEndian(const unsigned char* in, std::size_t size)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value |= std::uint64_t(in[i]) << (8 * i);
    return value;
}

// Refuses a file of length bytes unless it holds expectedCount weights.
void checkLength(std::uint64_t length, std::size_t expectedCount, const std::string& fileName)
{
    // Tested first, so the subtraction below cannot wrap around on unsigned values.
    if (length < headerSize)
        throw FileError("Weight file \"" + expandFileName(fileName) + "\" is too short: "
                        + std::to_string(length) + " bytes, at least 4 are needed");
    // Integer division drops up to 7 trailing bytes. A 3205-byte file gives 3201 / 8 = 400 weights
    // and passes for 400 inputs.
    const std::uint64_t count = (length - headerSize) / weightSize;
    if (count != expectedCount)
        throw FileError("Weight file \"" + expandFileName(fileName) + "\" holds "
                        + std::to_string(count) + " weights; the neuron has "
                        + std::to_string(expectedCount));
}

} // namespace

Bytes encodeWeights(std::int32_t header, const TFloats& weights)
{
    Bytes out;
    out.reserve(headerSize + weightSize * weights.size());
    // The unsigned cast keeps the bit pattern: a header of -1 is written as FF FF FF FF.
    putLittleEndian(out, static_cast<std::uint32_t>(header), headerSize);
    for (double w : weights) {
        std::uint64_t bits;
        // Copying bits rather than converting keeps -0.0, infinities and NaN payloads exactly.
        std::memcpy(&bits, &w, sizeof bits);
        putLittleEndian(out, bits, weightSize);
    }
    return out;
}

WeightImage decodeWeights(const Bytes& bytes, std::size_t expectedCount, const std::string& fileName)
{
    checkLength(bytes.size(), expectedCount, fileName);
    const std::size_t count = expectedCount;

    WeightImage image;
    // Going back through uint32 restores the header's sign, so FF FF FF FF reads as -1.
    image.header = static_cast<std::int32_t>(static_cast<std::uint32_t>(getLittleEndian(bytes.data(), headerSize)));
    image.weights.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t bits = getLittleEndian(bytes.data() + headerSize + i * weightSize, weightSize);
        std::memcpy(&image.weights[i], &bits, sizeof bits);
    }
    return image;
}

WeightImage readWeightFile(const std::string& name, std::size_t expectedCount)
{
    FileReader file(name);
    // The length decides before anything is read, so a file of the wrong
    // size costs nothing however large it is; bytes after the last weight
    // are never read.
    checkLength(file.size(), expectedCount, name);
    // Reads exactly 4 + 8 * expectedCount bytes.
    return decodeWeights(file.read(headerSize + weightSize * expectedCount), expectedCount, name);
}

std::string weightFileName(int digit)
{
    // Digit 7 gives "7.hlt". The digit is not range-checked.
    return std::to_string(digit) + ".hlt";
}
