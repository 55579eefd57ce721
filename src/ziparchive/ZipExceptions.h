// The archive reader's exceptions and its fixed message texts.
#pragma once

#include "rtl/Exceptions.h"

// All of these name Exception as their parent and none is a kind of another. A handler for one
// does not catch the rest, so code that treats several alike has to list them or catch Exception.
KV_DECLARE_EXCEPTION(EBadZipFile, Exception);
KV_DECLARE_EXCEPTION(EFileNotAllThere, Exception);
KV_DECLARE_EXCEPTION(EIncompleteZip, Exception);
KV_DECLARE_EXCEPTION(ENotAZipFile, Exception);
KV_DECLARE_EXCEPTION(EFatalUnzipError, Exception);
KV_DECLARE_EXCEPTION(EUserCanceled, Exception);
KV_DECLARE_EXCEPTION(EInvalidPassword, Exception);
KV_DECLARE_EXCEPTION(EBiggerThanUncompressed, Exception);
KV_DECLARE_EXCEPTION(ENotEnoughRoom, Exception);
KV_DECLARE_EXCEPTION(ECantWriteUCF, Exception);

namespace ZipMsg {
// These are constant pointers to string literals: they last for the whole run, must not be freed
// or written to, and can be included from several sources without clashing.
constexpr const char* kOpenZipFile = "Open a Zip File";
// Captions and file masks alternate, separated by bars, which makes four pairs. An added type
// needs both halves, or the later captions and masks change places.
constexpr const char* kZipFilter =
    "Zip Files (*.ZIP)|*.zip|SFX Files (*.EXE)|*.exe|Jar Files (*.JAR)|*.jar|All Files (*.*)|*.*";
constexpr const char* kCanceledDestDir = "User canceled Set Desination Directory";
// Formatting this text takes exactly one integer argument.
constexpr const char* kIndexOutOfRange = "Index %d is out of range";
constexpr const char* kUserAborted = "User Aborted Operation";
constexpr const char* kIncompleteZip = "Incomplete Zip File";
constexpr const char* kNotValidZip = "Not a valid zip file!";
// Ends in a space, and the next but related text begins with one, so a number fits between them:
// "Please insert disk 2 of the multi-disk set."
constexpr const char* kInsertDisk = "Please insert disk ";
constexpr const char* kOfMultiDiskSet = " of the multi-disk set.";
constexpr const char* kCanceledZipName = "User canceled setting zip file name.";
constexpr const char* kCanceledNewDisk = "User canceled loading new disk.";
constexpr const char* kPrematureEnd = "Premature end of file reached";
// The trailing space leaves room for a file name to follow.
constexpr const char* kReplaceExisting = "Replace existing file ";
constexpr const char* kFileExistsAlert = "File Exists Alert";
constexpr const char* kUnknownMethod = "Unknown Compression Method";
constexpr const char* kZipError = "Zip Error";
constexpr const char* kBiggerThanUncompressed = "File is larger than uncompressed size!";
constexpr const char* kCantWrite = "Cant write uncompressed file";
// Also ends in a space, for a name to be appended.
constexpr const char* kCouldNotCopy = "Could not copy from ";
constexpr const char* kError = "Error";
constexpr const char* kCanceledBufferedUnzip = "User canceled Buffered Memory UnZip";
constexpr const char* kInflateOutOfMemory = "*** inflate out of memory ***";

// The rest of the reader's string table (identifiers 180, 187 to 189 and 204 to 206): texts of a writer of
// archives, which the reader never shows. The disk prompt's cancel raises kCanceledNewDisk, with its full
// stop.
constexpr const char* kCanceledLoadingNewDisk = "User canceled loading new disk";
constexpr const char* kCanceledZipOperation = "User canceled Zip operation";
constexpr const char* kSelectFixedFileName = "Select a new name for the fixed file.";
// A caption alone, without the bar and mask that make a complete pair in kZipFilter.
constexpr const char* kZipFilesFilter = "Zip Files (*.ZIP)";
constexpr const char* kNotEnoughRoom = "Not enough room to write archive";
constexpr const char* kCantCreateConfiguration = "Cant create zip configuration file";
constexpr const char* kCantWriteConfiguration = "Error writing zip configuration file";
} // namespace ZipMsg
