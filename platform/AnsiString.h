#pragma once

#include <memory>
#include <string>

// An 8-bit string in the ANSI code page (Windows-1252). Copies share one reference-counted
// buffer; nothing ever writes into a shared buffer, every change builds a new one. Length is a
// byte count, and a string may hold any byte, 0 included, when built from pointer and length.
class AnsiString {
public:
    AnsiString() = default;
    AnsiString(const char* Text);                  // ends at the first NUL byte
    AnsiString(const char* Bytes, int Length);     // keeps every byte
    explicit AnsiString(std::string&& Bytes);      // adopts the bytes without copying them

    int Length() const { return FData ? static_cast<int>(FData->size()) : 0; }
    bool IsEmpty() const { return Length() == 0; }
    // Always NUL-terminated; the bytes stay valid as long as any copy of this string lives.
    const char* c_str() const { return FData ? FData->c_str() : ""; }
    // The byte at a zero-based index; no range check.
    unsigned char Byte(int Index) const { return static_cast<unsigned char>(c_str()[Index]); }
    bool SharesBufferWith(const AnsiString& Other) const { return FData && FData == Other.FData; }

    bool operator==(const AnsiString& Other) const;
    bool operator!=(const AnsiString& Other) const { return !(*this == Other); }
    AnsiString operator+(const AnsiString& Other) const;
    AnsiString& operator+=(const AnsiString& Other);

private:
    std::shared_ptr<const std::string> FData;  // null for the empty string
};

inline AnsiString operator+(const char* Left, const AnsiString& Right)
{
    return AnsiString(Left) + Right;
}
