#include "steam/folder_listing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "steam_test_support.h"

namespace zandrel::steam {
namespace {

using ::testing::IsEmpty;
using testing::TempFolder;
using ::testing::UnorderedElementsAre;
using testing::WriteBytes;

class FolderListing : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"config.vdf", "config.vdf.async", "a.config.vdf.async.tmp",
                                 "hidden.txt", "readonly.txt", "\xCF\xE3\xB8\xDB.txt"}) {
            ASSERT_TRUE(WriteBytes(folder / name, "x"));
        }
        ::SetFileAttributesA((folder / "hidden.txt").c_str(),
                             FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
        ::SetFileAttributesA((folder / "readonly.txt").c_str(), FILE_ATTRIBUTE_READONLY);
        ASSERT_TRUE(::CreateDirectoryA((folder / "config.vdf.async.d").c_str(), nullptr));
        ASSERT_TRUE(WriteBytes(folder / "config.vdf.async.d\\inner.config.vdf.async", "x"));
    }
    TempFolder folder;
};

TEST_F(FolderListing, FilesOnlyWithTheLaunchsArguments) {
    // The launch passes a folder that ends with a backslash and no subfolder.
    EXPECT_THAT(ListFolderFiles(folder.Path() + "\\", "", false),
                UnorderedElementsAre("config.vdf", "config.vdf.async", "a.config.vdf.async.tmp",
                                     "hidden.txt", "readonly.txt", "\xCF\xE3\xB8\xDB.txt"));
}

TEST_F(FolderListing, SubfolderNamesArePrefixedOnlyWhenAsked) {
    EXPECT_THAT(ListFolderFiles(folder.Path(), "config.vdf.async.d", true),
                UnorderedElementsAre("config.vdf.async.d\\inner.config.vdf.async"));
    EXPECT_THAT(ListFolderFiles(folder.Path(), "config.vdf.async.d", false),
                UnorderedElementsAre("inner.config.vdf.async"));
}

TEST_F(FolderListing, MissingOrEmptyFolderGivesNothing) {
    EXPECT_THAT(ListFolderFiles(folder / "missing", "", false), IsEmpty());
    ASSERT_TRUE(::CreateDirectoryA((folder / "empty").c_str(), nullptr));
    EXPECT_THAT(ListFolderFiles(folder / "empty", "", false), IsEmpty());
}

}  // namespace
}  // namespace zandrel::steam
