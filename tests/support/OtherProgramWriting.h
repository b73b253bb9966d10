#pragma once
// Another program on a database file: a plain engine handle, which knows
// nothing of this program's marks on the file, with a client added under
// `begin` ("BEGIN IMMEDIATE": others may still read; "BEGIN EXCLUSIVE":
// nobody else may) and not yet committed.
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testing_support {

struct OtherProgramWriting {
    sqlite3* db = nullptr;
    OtherProgramWriting(const QString& path, const char* begin)
    {
        EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, begin, nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "INSERT INTO Clients ([Client Name]) VALUES ('Other program')", nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
    }
    int commit() { return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); }
    ~OtherProgramWriting() { sqlite3_close(db); }
    OtherProgramWriting(const OtherProgramWriting&) = delete;
    OtherProgramWriting& operator=(const OtherProgramWriting&) = delete;
};

} // namespace testing_support
