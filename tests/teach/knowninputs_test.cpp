// The known inputs teaching keeps: their moments, and their file, which is
// read like any other outside input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "errors.h"
#include "knowninputs.h"
#include "filetest.h"

namespace {

// Every cell starts at 10, blank paper, and each listed index is set to 0, ink; an empty list
// gives an all-blank drawing.
TSamples blankWithInk(std::initializer_list<int> inked)
{
    TSamples cells;
    cells.fill(10);
    for (int i : inked)
        cells[std::size_t(i)] = 0;
    return cells;
}

// The expected numbers show a blank cell scaled to 1 and ink to 0. Cell 0 is blank only in the
// first of three drawings, so m(0,0) = 1/3. Cell 399 is blank in two, so m(399,399) = 2/3. Cells 0
// and 399 are both blank only in the first, so m(0,399) = 1/3. Cells 5 and 7 are blank in all
// three, so m(5,7) = 1.
TEST(KnownInputs, moments_areTheMeanOfTheProductsOfScaledCells)
{
    const KnownInputs known = knownInputsOf({blankWithInk({}), blankWithInk({0}), blankWithInk({0, 399})});
    ASSERT_EQ(known.moments.size(), 400u * 400u);
    // Moments are a row-major 400 by 400 table: entry (i, j) sits at i * 400 + j.
    auto m = [&](int i, int j) { return known.moments[std::size_t(i) * 400 + std::size_t(j)]; };
    EXPECT_DOUBLE_EQ(m(0, 0), 1.0 / 3);     // blank in one of three
    EXPECT_DOUBLE_EQ(m(399, 399), 2.0 / 3);
    EXPECT_DOUBLE_EQ(m(0, 399), 1.0 / 3);
    EXPECT_DOUBLE_EQ(m(399, 0), 1.0 / 3);
    EXPECT_DOUBLE_EQ(m(5, 7), 1.0);
    EXPECT_TRUE(knownInputsOf({}).moments.empty());
}

TEST(KnownInputs, file_roundTripsInSinglePrecision)
{
    const KnownInputs known = knownInputsOf({blankWithInk({1, 2, 3}), blankWithInk({3, 200})});
    const Bytes bytes = encodeKnownInputs(known);
    // 80200 is 400 * 401 / 2, one triangle of the symmetric table with its diagonal. Each entry is
    // stored as a 4-byte float after an 8-byte heading.
    ASSERT_EQ(bytes.size(), 8u + 4u * 80200u);
    EXPECT_EQ(std::memcmp(bytes.data(), "OQKNOWN1", 8), 0);
    const KnownInputs back = decodeKnownInputs(bytes, "k.bin");
    ASSERT_EQ(back.moments.size(), known.moments.size());
    for (std::size_t k = 0; k < known.moments.size(); ++k)
        ASSERT_EQ(back.moments[k], double(float(known.moments[k]))) << k;
}

class KnownInputsFile : public TempDirTest {};

TEST_F(KnownInputsFile, damagedOrForeignFiles_areRefusedNamingTheFile)
{
    const Bytes good = encodeKnownInputs(knownInputsOf({blankWithInk({0})}));
    // Overwrites the float at the given triangle index, counted after the 8-byte heading.
    auto withFloat = [&](std::size_t index, float value) {
        Bytes bytes = good;
        std::memcpy(bytes.data() + 8 + 4 * index, &value, 4);
        return bytes;
    };
    Bytes shortened(good.begin(), good.end() - 1), longer = good, renamed = good;
    longer.push_back(0);
    // Changes only the heading's last byte, so the length is still right.
    renamed[7] = '2';
    struct Case {
        const char* what;
        Bytes bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"a byte short", shortened, "Not a file of known inputs"},
        {"a byte long", longer, "Not a file of known inputs"},
        {"another heading", renamed, "Not a file of known inputs"},
        {"a NaN", withFloat(5, std::nanf("")), "Damaged file of known inputs"},
        {"an infinity", withFloat(80199, INFINITY), "Damaged file of known inputs"},
        {"a negative mean square", withFloat(400, -1.0f), "Damaged file of known inputs"}, // row 1's diagonal
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes("k.bin", c.bytes);
        try {
            loadKnownInputs("k.bin");
            ADD_FAILURE() << "accepted";
        } catch (const FileError& error) {
            // Every refusal carries the full path of the file and the reason after it.
            EXPECT_EQ(std::string(error.what()),
                      "Cannot open file \"" + expandFileName("k.bin") + "\". " + c.reason);
        }
    }
    // A folder where a file should be, and a file that does not exist, are refused too.
    std::filesystem::create_directory("folder.bin");
    EXPECT_THROW(loadKnownInputs("folder.bin"), FileError);
    EXPECT_THROW(loadKnownInputs("missing.bin"), FileError);
}

TEST_F(KnownInputsFile, saved_loadsBack)
{
    const KnownInputs known = knownInputsOf({blankWithInk({9, 10})});
    saveKnownInputs("k.bin", known);
    // Compared as encoded bytes, so the single-precision rounding of the saved file cannot make
    // the check fail.
    EXPECT_EQ(encodeKnownInputs(loadKnownInputs("k.bin")), encodeKnownInputs(known));
}

} // namespace
