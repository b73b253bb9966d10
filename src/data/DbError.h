#pragma once
// Failures of the data layer carry the error numbers the screens test for.
#include <QString>
#include <stdexcept>

namespace data {

namespace err {
constexpr int FileNotFound = 53;
constexpr int DeviceIoError = 57;
constexpr int DeviceUnavailable = 68;
constexpr int PermissionDenied = 70;
constexpr int TypeMismatch = 13;
constexpr int UpdateWithoutEdit = 3020;
constexpr int NoCurrentRecord = 3021;
constexpr int DuplicateKey = 3022;
constexpr int NotAnObject = 3078;       // table or query not found
constexpr int RecordDeleted = 3167;
constexpr int Locked = 3260;            // file busy beyond the wait
constexpr int RequiredField = 3314;
constexpr int ZeroLengthText = 3315;
constexpr int NotADatabase = 3343;
constexpr int OtherProgramsDatabase = 3344;   // a sound database of another program: none of our tables
constexpr int EmptyFile = 3049;          // a database file that holds nothing: no table at all
constexpr int FileInUse = 3045;          // the file is taken for upkeep elsewhere
constexpr int MarkNotTaken = 3051;       // the in-use mark beside the file cannot be opened or marked by this user
constexpr int FieldNotFound = 3265;      // a column the program needs is not in the table
constexpr int SyntaxError = 3075;
constexpr int Generic = 3146;
}

// A failure with the number callers test for and a text to show.
class NumberedError : public std::runtime_error {
public:
    NumberedError(int number, const QString& text)
        : std::runtime_error(text.toStdString()), number_(number), text_(text) {}
    int number() const { return number_; }
    const QString& text() const { return text_; }

private:
    int number_;
    QString text_;
};

class DbError : public NumberedError {
public:
    using NumberedError::NumberedError;
    // Another program or workstation held the file past the wait: nothing of
    // the statement was done. Its text is fileBusyText(), in the user's words.
    bool busy() const { return number() == err::Locked; }
    // The file may not be written (read-only, or refused by the system): its
    // text says which file and why, and that nothing was saved.
    bool readOnly() const { return number() == err::PermissionDenied; }
};

// What the user is told of a file held past the wait, wherever it is met: the
// statement that waited changed nothing, and the change it was part of is
// rolled back whole.
inline QString fileBusyText()
{
    return QStringLiteral("Another program or workstation is using the database file, so this could not be done now. "
                          "Nothing was changed. Try again when it has finished with the file.");
}

// The same, for a key typed to start an edit: the key is refused, not kept in
// a box that would show what is never saved.
inline QString fileBusyKeyText()
{
    return QStringLiteral("The key you typed was refused: another program or workstation is using the database file, "
                          "so the record cannot be changed now. Nothing was changed. Try again when it has finished "
                          "with the file.");
}

} // namespace data
