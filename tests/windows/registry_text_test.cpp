#include "steam/registry_text.h"

#include <gtest/gtest.h>

#include <string>

#include "steam_test_support.h"

namespace zandrel::steam {
namespace {

constexpr const wchar_t* kTestKey = L"Software\\ZandrelTest\\RegistryText";
// A key right below HKEY_CURRENT_USER, for a path without any backslash.
constexpr const wchar_t* kTopKey = L"ZandrelTestTopKey";

void SetRaw(const wchar_t* keyPath, const wchar_t* name, DWORD type, std::string_view bytes) {
    HKEY created = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, keyPath, 0, nullptr, 0, KEY_WRITE, nullptr,
                                &created, nullptr),
              ERROR_SUCCESS);
    files::UniqueRegistryKey key(created);
    ASSERT_EQ(
        ::RegSetValueExW(key.Get(), name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                         static_cast<DWORD>(bytes.size())),
        ERROR_SUCCESS);
}

// The bytes of `text` in UTF-16, as the registry stores text values.
std::string Utf16(std::wstring_view text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

// Data with its terminating zero, as text values are usually stored.
std::string WithZero(std::wstring_view text) {
    return Utf16(std::wstring(text) + L'\0');
}

class RegistryText : public ::testing::Test {
  protected:
    void TearDown() override {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\ZandrelTest");
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kTopKey);
    }
};

struct ValueCase {
    const wchar_t* name;
    DWORD type;
    std::string stored;
    std::wstring expected;
};

TEST_F(RegistryText, ValuesByType) {
    const std::wstring longText(3000, L'x');
    const std::wstring longNoZero = std::wstring(1500, L'y') + L"end";
    const ValueCase cases[] = {
        {L"Text", REG_SZ, WithZero(L"c:/program files (x86)/steam"),
         L"c:/program files (x86)/steam"},
        {L"Expand", REG_EXPAND_SZ, WithZero(L"%SystemRoot%\\steam"), L"%SystemRoot%\\steam"},
        {L"Number", REG_DWORD, std::string("\x01\x00\x00\x00", 4), L""},
        {L"Binary", REG_BINARY, "abc", L""},
        {L"Multi", REG_MULTI_SZ, Utf16(std::wstring_view(L"a\0b\0\0", 5)), L""},
        {L"Long", REG_SZ, WithZero(longText), longText},
        {L"NoZero", REG_SZ, Utf16(L"abc"), L"abc"},
        {L"LongNoZero", REG_SZ, Utf16(longNoZero), longNoZero},
        {L"Inner", REG_SZ, Utf16(std::wstring_view(L"ab\0cd\0", 6)), L"ab"},
        {L"Empty", REG_SZ, WithZero(L""), L""},
        {L"EmptyNoZero", REG_SZ, "", L""},
        // Half a character at the end is no character.
        {L"OddLength", REG_SZ, Utf16(L"abc") + 'd', L"abc"},
        {L"Chinese", REG_SZ, WithZero(L"D:\\游戏\\香港"), L"D:\\游戏\\香港"},
        {L"Latin", REG_SZ, WithZero(L"C:\\Café"), L"C:\\Café"},
    };
    for (const ValueCase& c : cases) {
        SetRaw(kTestKey, c.name, c.type, c.stored);
    }
    for (const ValueCase& c : cases) {
        EXPECT_EQ(ReadRegistryText(std::wstring(kTestKey) + L"\\" + c.name), c.expected) << c.name;
    }
}

TEST_F(RegistryText, SplitsAtTheLastBackslash) {
    SetRaw(kTestKey, L"", REG_SZ, WithZero(L"default of the key"));
    SetRaw(kTopKey, L"", REG_SZ, WithZero(L"top default"));
    SetRaw(kTopKey, L"Value", REG_SZ, WithZero(L"top value"));
    // A path that ends with a backslash names the key's default value.
    EXPECT_EQ(ReadRegistryText(std::wstring(kTestKey) + L"\\"), L"default of the key");
    // No backslash at all: the whole path is the key.
    EXPECT_EQ(ReadRegistryText(kTopKey), L"top default");
    EXPECT_EQ(ReadRegistryText(std::wstring(kTopKey) + L"\\Value"), L"top value");
}

TEST_F(RegistryText, MissingGivesEmpty) {
    SetRaw(kTestKey, L"Present", REG_SZ, WithZero(L"here"));
    EXPECT_EQ(ReadRegistryText(std::wstring(kTestKey) + L"\\Absent"), L"");
    EXPECT_EQ(ReadRegistryText(L"Software\\ZandrelTest\\NoSuchKey\\Present"), L"");
    EXPECT_EQ(ReadRegistryText(L""), L"");
}

}  // namespace
}  // namespace zandrel::steam
