#include "steam/registry_text.h"

#include <gtest/gtest.h>

#include <string>

#include "steam_test_support.h"

namespace zandrel::steam {
namespace {

constexpr const char* kTestKey = "Software\\ZandrelTest\\RegistryText";
// A key right below HKEY_CURRENT_USER, for a path without any backslash.
constexpr const char* kTopKey = "ZandrelTestTopKey";

void SetRaw(const char* keyPath, const char* name, DWORD type, std::string_view bytes) {
    HKEY created = nullptr;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, keyPath, 0, nullptr, 0, KEY_WRITE, nullptr,
                                &created, nullptr),
              ERROR_SUCCESS);
    files::UniqueRegistryKey key(created);
    ASSERT_EQ(
        ::RegSetValueExA(key.Get(), name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                         static_cast<DWORD>(bytes.size())),
        ERROR_SUCCESS);
}

// Data with its terminating zero, as text values are usually stored.
std::string WithZero(std::string_view text) {
    return std::string(text) + '\0';
}

class RegistryText : public ::testing::Test {
  protected:
    void TearDown() override {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\ZandrelTest");
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kTopKey);
    }
};

struct ValueCase {
    const char* name;
    DWORD type;
    std::string stored;
    std::string expected;
};

TEST_F(RegistryText, ValuesByType) {
    const std::string longText(3000, 'x');
    const std::string longNoZero = std::string(1500, 'y') + "end";
    const ValueCase cases[] = {
        {"Text", REG_SZ, WithZero("c:/program files (x86)/steam"), "c:/program files (x86)/steam"},
        {"Expand", REG_EXPAND_SZ, WithZero("%SystemRoot%\\steam"), "%SystemRoot%\\steam"},
        {"Number", REG_DWORD, std::string("\x01\x00\x00\x00", 4), ""},
        {"Binary", REG_BINARY, "abc", ""},
        {"Multi", REG_MULTI_SZ, std::string("a\0b\0\0", 5), ""},
        {"Long", REG_SZ, WithZero(longText), longText},
        {"NoZero", REG_SZ, "abc", "abc"},
        {"LongNoZero", REG_SZ, longNoZero, longNoZero},
        {"Inner", REG_SZ, std::string("ab\0cd\0", 6), "ab"},
        {"Empty", REG_SZ, WithZero(""), ""},
        {"EmptyNoZero", REG_SZ, "", ""},
        {"TwoByte", REG_SZ, WithZero("\xCF\xE3\xB8\xDB"), "\xCF\xE3\xB8\xDB"},
    };
    for (const ValueCase& c : cases) {
        SetRaw(kTestKey, c.name, c.type, c.stored);
    }
    for (const ValueCase& c : cases) {
        EXPECT_EQ(ReadRegistryText(std::string(kTestKey) + "\\" + c.name), c.expected) << c.name;
    }
}

TEST_F(RegistryText, SplitsAtTheLastBackslash) {
    SetRaw(kTestKey, "", REG_SZ, WithZero("default of the key"));
    SetRaw(kTopKey, "", REG_SZ, WithZero("top default"));
    SetRaw(kTopKey, "Value", REG_SZ, WithZero("top value"));
    // A path that ends with a backslash names the key's default value.
    EXPECT_EQ(ReadRegistryText(std::string(kTestKey) + "\\"), "default of the key");
    // No backslash at all: the whole path is the key.
    EXPECT_EQ(ReadRegistryText(kTopKey), "top default");
    EXPECT_EQ(ReadRegistryText(std::string(kTopKey) + "\\Value"), "top value");
}

TEST_F(RegistryText, MissingGivesEmpty) {
    SetRaw(kTestKey, "Present", REG_SZ, WithZero("here"));
    EXPECT_EQ(ReadRegistryText(std::string(kTestKey) + "\\Absent"), "");
    EXPECT_EQ(ReadRegistryText("Software\\ZandrelTest\\NoSuchKey\\Present"), "");
    EXPECT_EQ(ReadRegistryText(""), "");
}

}  // namespace
}  // namespace zandrel::steam
