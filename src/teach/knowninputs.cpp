/*
 * Builds the training inputs' second moments M and writes them to their fixed-size file and reads
 * them back. knownInputsOf adds up only the lower triangle and mirrors it at the end. The file
 * stores only the upper triangle, which is enough because M is symmetric. Decoding rebuilds the
 * full 400 x 400 matrix and refuses anything that is not exactly that format.
 */
#include "knowninputs.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "errors.h"

namespace {

constexpr char heading[] = "OQKNOWN1";
constexpr std::size_t headingSize = sizeof heading - 1;
constexpr std::size_t side = InputCount;
// 400 x 401 / 2 = 80,200 entries on and above the diagonal.
constexpr std::size_t triangle = side * (side + 1) / 2;
// 8 + 4 x 80,200 = 320,808 bytes.
constexpr std::size_t fileSize = headingSize + 4 * triangle;

FileError refused(const std::string& name, const std::string& why)
{
    return FileError("Cannot open file \"" + expandFileName(name) + "\". " + why);
}

} // namespace

KnownInputs knownInputsOf(const std::vector<TSamples>& inputs)
{
    KnownInputs known;
    // No inputs give empty moments, which the teaching code treats as no known inputs rather than
    // a zero matrix.
    if (inputs.empty())
        return known;
    known.moments.assign(side * side, 0.0);
    std::vector<double> x(side);
    for (const TSamples& cells : inputs) {
        for (std::size_t i = 0; i < side; ++i)
            x[i] = cells[i] * cellScale;
        for (std::size_t i = 0; i < side; ++i)
            for (std::size_t j = 0; j <= i; ++j)
                known.moments[i * side + j] += x[i] * x[j];
    }
    for (std::size_t i = 0; i < side; ++i)
        for (std::size_t j = 0; j <= i; ++j)
            known.moments[j * side + i] = known.moments[i * side + j] /= double(inputs.size());
    return known;
}

Bytes encodeKnownInputs(const KnownInputs& known)
{
    if (known.moments.size() != side * side)
        throw std::invalid_argument("known inputs need 400 x 400 moments");
    Bytes bytes(heading, heading + headingSize);
    bytes.reserve(fileSize);
    for (std::size_t i = 0; i < side; ++i)
        for (std::size_t j = i; j < side; ++j) {
            const float value = float(known.moments[i * side + j]);
            std::uint32_t bits;
            std::memcpy(&bits, &value, sizeof bits);
            // Bytes go out lowest first, whatever the host's byte order, which matches the shifts
            // in decodeKnownInputs.
            for (int b = 0; b < 4; ++b)
                bytes.push_back(static_cast<unsigned char>(bits >> (8 * b)));
        }
    return bytes;
}

KnownInputs decodeKnownInputs(const Bytes& bytes, const std::string& name)
{
    // The length is checked first, so memcmp never reads past a short buffer.
    if (bytes.size() != fileSize || std::memcmp(bytes.data(), heading, headingSize) != 0)
        throw refused(name, "Not a file of known inputs");
    KnownInputs known;
    known.moments.assign(side * side, 0.0);
    const unsigned char* p = bytes.data() + headingSize;
    for (std::size_t i = 0; i < side; ++i)
        for (std::size_t j = i; j < side; ++j, p += 4) {
            const std::uint32_t bits = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                                       std::uint32_t(p[3]) << 24;
            float value;
            std::memcpy(&value, &bits, sizeof value);
            // A diagonal entry is a mean of squares, so a negative one can only come from a
            // damaged file.
            if (!std::isfinite(value) || (i == j && value < 0.0f))
                throw refused(name, "Damaged file of known inputs");
            known.moments[i * side + j] = known.moments[j * side + i] = value;
        }
    return known;
}

KnownInputs loadKnownInputs(const std::string& name)
{
    FileReader reader(name);
    // A file of the wrong length is refused from its size alone, before any of it is read.
    if (reader.size() != fileSize)
        throw refused(name, "Not a file of known inputs");
    return decodeKnownInputs(reader.read(fileSize), name);
}

void saveKnownInputs(const std::string& name, const KnownInputs& known)
{
    writeFileAtomically(name, encodeKnownInputs(known));
}
