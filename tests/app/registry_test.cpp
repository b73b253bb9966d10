/*
 * Exercises cReadWriteEasyReg, which reads and writes a tree of keys and typed values held in a
 * RegistryStore on an ini file. A reader object is built on a store, must open a key before its
 * other calls do anything, and then works relative to that key. Results come back as a RegResult
 * whose kind tells a missing value from a list. The fixture tests share one prepared key, and the
 * last test checks the static sort, which needs no store.
 */
#include "ui/Prompt.h"
#include "platform/system/Registry.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace reg = platform::system;
using reg::cReadWriteEasyReg;
using reg::RegResult;

// The folder is declared before the store, so it is destroyed after it and the ini file's place
// outlives the store using it. Each test gets its own folder, so no values carry over.
class Registry : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = std::make_unique<reg::RegistryStore>(dir.filePath("registry.ini"));
        // One call makes the whole path: later tests open "Software" and "Software\\Dictalyne" as
        // keys too. A failure here keeps the test body from running.
        ASSERT_TRUE(store->createKey(reg::HKEY_CURRENT_USER, "Software\\Dictalyne\\Options"));
    }
    QTemporaryDir dir;
    std::unique_ptr<reg::RegistryStore> store;
    ui::ScriptedPrompt prompt;
};

TEST_F(Registry, ANewObjectDoesNothingUntilAKeyIsOpen)
{
    cReadWriteEasyReg r(*store, &prompt);
    EXPECT_EQ(r.RegistryRootKey(), 0u);
    EXPECT_EQ(r.SubDirectory(), "");
    EXPECT_EQ(r.GetAllSubDirectories().kind, RegResult::Kind::Nothing);
    EXPECT_EQ(r.GetAllValues().kind, RegResult::Kind::Nothing);
    EXPECT_EQ(r.GetValue("x").kind, RegResult::Kind::Nothing);
    EXPECT_FALSE(r.CreateDirectory("x"));
    EXPECT_FALSE(r.DeleteDirectory("x"));
    EXPECT_FALSE(r.CreateValue("x", "y", reg::REG_SZ));
    EXPECT_FALSE(r.DeleteValue("x"));
    EXPECT_FALSE(r.CloseRegistry());
    // A root of 0 is refused and leaves the root at 0, unlike the missing key below.
    EXPECT_FALSE(r.OpenRegistry(0, "Software"));
    EXPECT_EQ(r.RegistryRootKey(), 0u);
    // A key that does not exist: the root and path are kept, the object is not open.
    EXPECT_FALSE(r.OpenRegistry(reg::HKEY_LOCAL_MACHINE, "Software\\Nowhere"));
    EXPECT_EQ(r.RegistryRootKey(), reg::HKEY_LOCAL_MACHINE);
    EXPECT_EQ(r.SubDirectory(), "Software\\Nowhere");
    EXPECT_FALSE(r.isOpen());
}

TEST_F(Registry, ValuesAreStoredAndReadByType)
{
    cReadWriteEasyReg r(*store, &prompt);
    ASSERT_TRUE(r.OpenRegistry(reg::HKEY_CURRENT_USER, "Software\\Dictalyne\\Options"));

    ASSERT_TRUE(r.CreateValue("Name", "abc", reg::REG_SZ));
    EXPECT_EQ(r.GetValue("Name").text, "abc");
    // Value names are matched without regard to case.
    EXPECT_EQ(r.GetValue("NAME").text, "abc");
    EXPECT_EQ(r.GetValue("Missing").kind, RegResult::Kind::Nothing);

    ASSERT_TRUE(r.CreateValue("Count", 258, reg::REG_DWORD));
    // 258 is 0x0102, stored low byte first, so it reads 02 01 00 00. Each pair is followed by a
    // space, the last one included.
    EXPECT_EQ(r.GetValue("Count").text, "02 01 00 00 ");
    // With true the four bytes come back raw, one character each. The explicit length keeps the
    // zero bytes in the expected text.
    EXPECT_EQ(r.GetValue("Count", true).text, QString::fromLatin1(QByteArray("\x02\x01\x00\x00", 4)));

    // The first item comes from the value argument and the rest from the list. The empty text and
    // the null after "b" read back as a single empty entry.
    ASSERT_TRUE(r.CreateValue("List", "a", reg::REG_MULTI_SZ, QVariantList{"b", "", QVariant()}));
    const RegResult list = r.GetValue("List");
    ASSERT_EQ(list.kind, RegResult::Kind::List);
    EXPECT_EQ(list.list, QStringList({"a", "b", ""}));

    // A type the class does not write: the message, false, nothing stored.
    EXPECT_FALSE(r.CreateValue("Blob", "xy", reg::REG_BINARY));
    EXPECT_EQ(prompt.lastText(), "Unable To process that Type of data.");
    EXPECT_EQ(prompt.lastTitle(), "Dictalyne");
    EXPECT_EQ(r.GetValue("Blob").kind, RegResult::Kind::Nothing);

    // Binary values written by others read as hexadecimal byte pairs.
    ASSERT_TRUE(store->setValue(reg::HKEY_CURRENT_USER, "Software\\Dictalyne\\Options", "Bin", reg::REG_BINARY,
                                QByteArray("\x0a\xff", 2)));
    EXPECT_EQ(r.GetValue("Bin").text, "0A FF ");
    ASSERT_TRUE(store->setValue(reg::HKEY_CURRENT_USER, "Software\\Dictalyne\\Options", "Odd", 42, "x"));
    // A type number the reader has no form for yields that number, not the data.
    EXPECT_EQ(r.GetValue("Odd").text, "value_type=42");

    // Names are listed in the order they were created, and the refused Blob is not among them.
    EXPECT_EQ(r.GetAllValues().list, QStringList({"Name", "Count", "List", "Bin", "Odd"}));
    EXPECT_TRUE(r.DeleteValue("count"));
    EXPECT_FALSE(r.DeleteValue("count"));

    // Kept across objects and files.
    reg::RegistryStore again(dir.filePath("registry.ini"));
    // The first store is still alive here, so its writes must reach the file without waiting for
    // its destruction. The prompt is optional.
    cReadWriteEasyReg r2(again);
    ASSERT_TRUE(r2.OpenRegistry(reg::HKEY_CURRENT_USER, "software\\dictalyne\\options"));
    EXPECT_EQ(r2.GetValue("Name").text, "abc");
    EXPECT_EQ(r2.GetValue("List").list, QStringList({"a", "b", ""}));
    EXPECT_EQ(r2.GetAllValues().list, QStringList({"Name", "List", "Bin", "Odd"}));
}

TEST_F(Registry, SubKeysAreCreatedListedAndDeleted)
{
    cReadWriteEasyReg r(*store);
    ASSERT_TRUE(r.OpenRegistry(reg::HKEY_CURRENT_USER, "Software\\Dictalyne"));
    EXPECT_TRUE(r.CreateDirectory("Reports"));
    EXPECT_TRUE(r.CreateDirectory("Reports"));   // opening an existing one also succeeds
    EXPECT_EQ(r.GetAllSubDirectories().list, QStringList({"Options", "Reports"}));
    EXPECT_TRUE(r.DeleteDirectory("Reports"));
    EXPECT_FALSE(r.DeleteDirectory("Reports"));
    EXPECT_EQ(r.GetAllSubDirectories().list, QStringList({"Options"}));
}

TEST_F(Registry, OneBackOnKeyGoesUpOneLevelOrFailsWithoutChange)
{
    cReadWriteEasyReg r(*store);
    ASSERT_TRUE(r.OpenRegistry(reg::HKEY_CURRENT_USER, "Software\\Dictalyne\\Options"));
    // Drops the last part of the path and leaves the parent open, which is why Options is then
    // listed as a subkey.
    r.OneBackOnKey();
    EXPECT_EQ(r.SubDirectory(), "Software\\Dictalyne");
    EXPECT_TRUE(r.isOpen());
    EXPECT_EQ(r.GetAllSubDirectories().list, QStringList({"Options"}));

    ASSERT_TRUE(r.OpenRegistry(reg::HKEY_CURRENT_USER, "Software"));
    // "Software" has no level above it, so the call throws, and the path and the open key stay as
    // they were.
    EXPECT_THROW(r.OneBackOnKey(), std::invalid_argument);
    EXPECT_EQ(r.SubDirectory(), "Software");
    EXPECT_TRUE(r.isOpen());
    EXPECT_TRUE(r.CloseRegistry());
    EXPECT_FALSE(r.CloseRegistry());
}

TEST(RegistrySort, SortsListsFromZeroAndLeavesEverythingElse)
{
    const QVariant sorted = cReadWriteEasyReg::SortArrayAscending(QVariantList{3, 1, 2});
    EXPECT_EQ(sorted.toList(), QVariantList({1, 2, 3}));
    EXPECT_EQ(cReadWriteEasyReg::SortArrayAscending(QVariantList{"pear", "apple", "fig"}).toList(),
              QVariantList({"apple", "fig", "pear"}));
    EXPECT_EQ(cReadWriteEasyReg::SortArrayAscending(QString("text")).toString(), "text");
    // A RegList starting at 1 instead of 0 comes back in its old order.
    const QVariant fromOne = QVariant::fromValue(reg::RegList{1, {3, 1, 2}});
    EXPECT_EQ(cReadWriteEasyReg::SortArrayAscending(fromOne).value<reg::RegList>().items, QVariantList({3, 1, 2}));
    // A number mixed with text is not sorted either; the list is returned as it was.
    EXPECT_EQ(cReadWriteEasyReg::SortArrayAscending(QVariantList{3, "a"}).toList(), QVariantList({3, "a"}));
}
