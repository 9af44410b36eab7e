// The lock on a working folder that keeps a teaching from replacing the
// weights under a running recogniser.
#include <gtest/gtest.h>

#include <string>

#include "folderlock.h"
#include "tempdir.h"

namespace {

TEST(FolderLock, exclusive_isRefusedWhileSharedIsHeld_andFreeAfter)
{
    // A folder of the test's own: other programs may lock the shared ones.
    const TempDir temp;
    ASSERT_TRUE(temp.valid());
    const std::string& dir = temp.path();
    {
        FolderLock shared(dir, FolderLock::Kind::Shared, false);
        FolderLock another(dir, FolderLock::Kind::Shared, false);
        EXPECT_TRUE(another.held());
        EXPECT_FALSE(FolderLock(dir, FolderLock::Kind::Exclusive, false).held());
    }
    EXPECT_TRUE(FolderLock(dir, FolderLock::Kind::Exclusive, false).held());
}

} // namespace
