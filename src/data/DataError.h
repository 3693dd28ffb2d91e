#pragma once

#include <QString>
#include <stdexcept>

// A failure of the data layer: an error number and the store's own description.
// Windows never see a bare SQLite code: the data layer turns them into numbers and texts
// a user can act on (see DataErrors in Connection.cpp for the numbers in use).
class DataError : public std::runtime_error {
public:
    DataError(int number, const QString& description)
        : std::runtime_error(description.toStdString()), m_number(number), m_description(description)
    {}

    int number() const { return m_number; }
    const QString& description() const { return m_description; }

private:
    int m_number;
    QString m_description;
};

// Error numbers raised by the data layer. They follow the numbers users of the older
// program already know from its messages where one existed.
namespace DataErrors {
constexpr int FileNotFound = 3024;       // database file missing
constexpr int NotADatabase = 3343;       // unrecognised database format
constexpr int Locked = 3260;             // locked by another connection
constexpr int ReadOnly = 3051;           // file or folder cannot be written
constexpr int NoCurrentRecord = 3021;    // BOF or EOF, or the current row was deleted
constexpr int WriteConflict = 3197;      // row changed by another connection since it was read
constexpr int StillReferenced = 3200;    // row still used by rows of another table
constexpr int SyntaxError = 3075;        // SQL the store cannot run
constexpr int UnknownField = 3265;       // no field of that name or position
constexpr int TypeMismatch = 13;         // a value that does not fit the column (a date that is not a date)
constexpr int NotOpen = 3704;            // operation on a closed connection or record set
constexpr int BadConnectionText = 3706;  // provider or data source cannot be read from the text
constexpr int Constraint = 3022;         // other constraint failures of the store
constexpr int Store = 3146;              // any other failure reported by the store
constexpr int NotUpdatable = 3251;       // a read-only record set asked to change a row
constexpr int AlreadyExists = 3204;      // a database file that is to be created exists already
constexpr int LoginRefused = 3029;       // the server refused the user name or password
constexpr int PasswordNeeded = 3028;     // the server asks for a password nobody gave
constexpr int ServerUnreachable = 3151;  // the database server cannot be reached
constexpr int NoReadPermission = 3112;   // the user may not read the table
}  // namespace DataErrors
