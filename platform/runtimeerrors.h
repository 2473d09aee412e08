#pragma once

#include <QList>
#include <QString>

// The runtime error codes that the storage layer and the error manager share,
// with their Russian texts. Error::code carries one of these (0 when none).
namespace RuntimeError {

enum Code : int {
    NoFileError = 2,              // "Файл не найден"
    PathNotFound = 3,
    TooManyFiles = 4,
    AccessDenied = 5,
    MemoryCorrupt = 7,
    NotEnoughMemory = 8,
    QueueEntryNotFound = 30,
    FileLocked = 32,
    RecordUnavailable = 33,
    RecordNotFound = 35,
    FileCorrupt = 36,             // a damaged data file
    FileNotOpen = 37,
    KeyFileCorrupt = 38,
    DuplicateKey = 40,
    RecordLocked = 43,
    BadFileName = 45,
    KeyNeedsRebuild = 46,
    BadFileStructure = 47,        // a file whose layout is not the declared one
    TransactionFileError = 48,
    FileAlreadyOpen = 52,
    BadDbaseHeader = 53,
    NoCreateAttribute = 54,
    TransactionActive = 56,
    MemoFileCorrupt = 57,
    ExclusiveAccessRequired = 63,
    SharingViolation = 64,
    RollbackFailed = 65,
    MemoFileMissing = 73,
    BadFieldType = 75,
    BadSortParameter = 76,
    IndexUnavailable = 77,
    WrongParameterCount = 78,
    UnsupportedDataType = 79,
    UnsupportedFunction = 80,
    UnknownDriverError = 81,
    KeyTooLong = 88,
    RecordChanged = 89,           // the stored record differs from the one read
    DriverError = 90,
    BadExpression = 800,
    VariableNotFound = 801,
};

} // namespace RuntimeError

// The Russian text of a runtime error code; an empty text for a code that
// has none (0 included).
QString runtimeErrorText(int code);

// Every code that has a text, in ascending order.
QList<int> runtimeErrorCodes();
