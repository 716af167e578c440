#pragma once

#include "AnsiString.h"
#include "SysUtils.h"

#include <cstdint>
#include <string>

// Open modes. Reading takes fmOpenRead, usually with fmShareExclusive; fmCreate stands alone.
constexpr unsigned short fmOpenRead = 0x0000;
constexpr unsigned short fmShareExclusive = 0x0010;
constexpr unsigned short fmCreate = 0xFF00;

class EStreamError : public Exception {
public:
    using Exception::Exception;
};

// A file that could not be opened or created; the messages name the file exactly as passed.
class EFileStreamError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

class EFOpenError : public EFileStreamError {
public:
    explicit EFOpenError(const AnsiString& FileName);
};

class EFCreateError : public EFileStreamError {
public:
    explicit EFCreateError(const AnsiString& FileName);
};

// A read or write that failed or moved fewer bytes than asked; names the file and the reason.
class EReadError : public EStreamError {
public:
    EReadError(const AnsiString& FileName, const AnsiString& Reason);
};

class EWriteError : public EStreamError {
public:
    EWriteError(const AnsiString& FileName, const AnsiString& Reason);
};

// A file opened for reading or created for writing. File names are ANSI strings; the file system
// sees them in UTF-8.
//
// Reading accepts regular files only, and with fmShareExclusive nobody else who asks for the file
// exclusively can open it until this stream is gone.
//
// Create mode never touches the named file until Commit: the bytes go to a new file beside it,
// which Commit moves over it in one step (through symbolic links, which stay as they are). A
// stream destroyed without Commit leaves the file as it was and removes what it wrote.
class TFileStream {
public:
    TFileStream(const AnsiString& FileName, unsigned short Mode);
    ~TFileStream();
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    std::int64_t Size() const;
    // Both move exactly Count bytes from the current position and return Count, or raise
    // EReadError / EWriteError.
    int Read(void* Buffer, int Count);
    int Write(const void* Buffer, int Count);
    // Create mode: puts the written bytes on disk and in place of the named file. Does nothing
    // for a stream opened for reading.
    void Commit();

private:
    void OpenForReading(bool Exclusive);
    void CreateBesideTarget();
    // Closes the file and removes an uncommitted temporary.
    void Discard() noexcept;
    [[noreturn]] void RaiseReadError(const char* Reason) const;
    [[noreturn]] void RaiseWriteError(const char* Reason) const;

    AnsiString FFileName;    // as passed, for messages
    std::string FPath;       // the name as the file system spells it
    std::string FTarget;     // create mode: the file to replace, links followed
    std::string FTemporary;  // create mode: the new file until Commit has moved it
    int FHandle = -1;
};
