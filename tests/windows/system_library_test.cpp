#include "files/system_library.h"

#include <gtest/gtest.h>

#include <string>

namespace zandrel::files {
namespace {

std::wstring ModulePath(HMODULE module) {
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(module, path, MAX_PATH);
    return std::wstring(path, length);
}

std::wstring SystemFolder() {
    wchar_t folder[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder, length);
}

TEST(SystemLibrary, LoadsFromTheSystemFolderAndFindsExports) {
    const SystemLibrary library = SystemLibrary::Load(L"version.dll");
    ASSERT_TRUE(library);
    const std::wstring path = ModulePath(library.Get());
    EXPECT_EQ(_wcsicmp(path.substr(0, path.rfind(L'\\')).c_str(), SystemFolder().c_str()), 0)
        << std::string(path.begin(), path.end());
    using GetFileVersionInfoSizeWProc = DWORD(WINAPI*)(LPCWSTR, LPDWORD);
    EXPECT_NE(library.Find<GetFileVersionInfoSizeWProc>("GetFileVersionInfoSizeW"), nullptr);
    EXPECT_EQ(library.Find<GetFileVersionInfoSizeWProc>("NoSuchExport"), nullptr);
}

TEST(SystemLibrary, MissingLibraryGivesAnEmptyOwner) {
    const SystemLibrary missing = SystemLibrary::Load(L"zandrel-no-such-library.dll");
    EXPECT_FALSE(missing);
    using AnyProc = void(WINAPI*)();
    EXPECT_EQ(missing.Find<AnyProc>("Anything"), nullptr);
}

TEST(SystemLibrary, MovingHandsOverTheModule) {
    SystemLibrary first = SystemLibrary::Load(L"version.dll");
    ASSERT_TRUE(first);
    const HMODULE module = first.Get();
    SystemLibrary second = std::move(first);
    EXPECT_FALSE(first);  // NOLINT(bugprone-use-after-move): the moved-from owner is empty
    EXPECT_EQ(second.Get(), module);
}

}  // namespace
}  // namespace zandrel::files
