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
        for (const wchar_t* name : {L"config.vdf", L"config.vdf.async", L"a.config.vdf.async.tmp",
                                    L"hidden.txt", L"readonly.txt", L"香港.txt", L"ゲーム.txt"}) {
            ASSERT_TRUE(WriteBytes(folder / name, "x"));
        }
        ::SetFileAttributesW((folder / L"hidden.txt").c_str(),
                             FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
        ::SetFileAttributesW((folder / L"readonly.txt").c_str(), FILE_ATTRIBUTE_READONLY);
        ASSERT_TRUE(::CreateDirectoryW((folder / L"config.vdf.async.d").c_str(), nullptr));
        ASSERT_TRUE(WriteBytes(folder / L"config.vdf.async.d\\inner.config.vdf.async", "x"));
    }
    TempFolder folder;
};

TEST_F(FolderListing, FilesOnlyWithTheLaunchsArguments) {
    // The launch passes a folder that ends with a backslash and no subfolder.
    EXPECT_THAT(ListFolderFiles(folder.Path() + L"\\", L"", false),
                UnorderedElementsAre(L"config.vdf", L"config.vdf.async", L"a.config.vdf.async.tmp",
                                     L"hidden.txt", L"readonly.txt", L"香港.txt", L"ゲーム.txt"));
}

TEST_F(FolderListing, SubfolderNamesArePrefixedOnlyWhenAsked) {
    EXPECT_THAT(ListFolderFiles(folder.Path(), L"config.vdf.async.d", true),
                UnorderedElementsAre(L"config.vdf.async.d\\inner.config.vdf.async"));
    EXPECT_THAT(ListFolderFiles(folder.Path(), L"config.vdf.async.d", false),
                UnorderedElementsAre(L"inner.config.vdf.async"));
}

TEST_F(FolderListing, MissingOrEmptyFolderGivesNothing) {
    EXPECT_THAT(ListFolderFiles(folder / L"missing", L"", false), IsEmpty());
    ASSERT_TRUE(::CreateDirectoryW((folder / L"empty").c_str(), nullptr));
    EXPECT_THAT(ListFolderFiles(folder / L"empty", L"", false), IsEmpty());
}

}  // namespace
}  // namespace zandrel::steam
