/*
 * Builds, compares and joins strings over a shared buffer that is never changed. Each constructor
 * leaves the pointer null when there are no bytes, and the operators rely on that. Joining fills a
 * new buffer and adopts it, or shares one operand's buffer when the other is empty.
 */
#include "AnsiString.h"

#include <cstring>

AnsiString::AnsiString(const char* Text)
{
    if (Text && *Text)
        FData = std::make_shared<const std::string>(Text);
}

AnsiString::AnsiString(const char* Bytes, int Length)
{
    if (Bytes && Length > 0)
        FData = std::make_shared<const std::string>(Bytes, static_cast<size_t>(Length));
}

AnsiString::AnsiString(std::string&& Bytes)
{
    if (!Bytes.empty())
        FData = std::make_shared<const std::string>(std::move(Bytes));
}

bool AnsiString::operator==(const AnsiString& Other) const
{
    // Copies of one string, and two empty strings, match here without a look at their bytes.
    if (FData == Other.FData)
        return true;
    const int Len = Length();
    return Len == Other.Length() && std::memcmp(c_str(), Other.c_str(), static_cast<size_t>(Len)) == 0;
}

AnsiString AnsiString::operator+(const AnsiString& Other) const
{
    if (Other.IsEmpty())
        return *this;
    if (IsEmpty())
        return Other;
    std::string Joined;
    Joined.reserve(static_cast<size_t>(Length()) + static_cast<size_t>(Other.Length()));
    // Neither string is empty at this point, so both pointers can be followed.
    Joined.append(*FData).append(*Other.FData);
    return AnsiString(std::move(Joined));
}

AnsiString& AnsiString::operator+=(const AnsiString& Other)
{
    return *this = *this + Other;
}
