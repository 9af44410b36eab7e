// The lock on a working folder that keeps a teaching from replacing the
// weights under a running recogniser, and a recogniser from reading them
// while they are replaced: waited for a while, never for ever.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "fileio.h"
#include "folderlock.h"
#include "tempdir.h"

namespace {

using std::chrono::milliseconds;

TEST(FolderLock, exclusive_isRefusedWhileSharedIsHeld_andFreeAfter)
{
    // A folder of the test's own: other programs may lock the shared ones.
    const TempDir temp;
    ASSERT_TRUE(temp.valid());
    const std::string& dir = temp.path();
    {
        FolderLock shared(dir, FolderLock::Kind::Shared, milliseconds(0));
        FolderLock another(dir, FolderLock::Kind::Shared, milliseconds(0));
        EXPECT_TRUE(another.held());
        EXPECT_FALSE(FolderLock(dir, FolderLock::Kind::Exclusive, milliseconds(0)).held());
    }
    EXPECT_TRUE(FolderLock(dir, FolderLock::Kind::Exclusive, milliseconds(0)).held());
}

// A change that ends soon is waited for; one that never ends is given up on
// after LockPatience, so a program starting beside it can say so.
TEST(FolderLock, waitsForAHolderThatLetsGo_givesUpOnOneThatDoesNot)
{
    const TempDir temp;
    ASSERT_TRUE(temp.valid());
    for (const bool letsGo : {true, false}) {
        SCOPED_TRACE(letsGo ? "lets go" : "keeps it");
        std::optional<FolderLock> changing;
        changing.emplace(temp.path(), FolderLock::Kind::Exclusive, milliseconds(0));
        ASSERT_TRUE(changing->held());
        std::thread holder([&] {
            if (letsGo) {
                std::this_thread::sleep_for(milliseconds(200));
                changing.reset();
            }
        });
        const FolderLock reading(temp.path(), FolderLock::Kind::Shared, LockPatience);
        holder.join();
        EXPECT_EQ(reading.held(), letsGo);
    }
}

} // namespace
