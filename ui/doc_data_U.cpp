#include "doc_data_U.h"

#include "Mydocument.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// The word rule: spaces, commas and control bytes separate words; a double quote where a word
// begins binds everything up to its closing double quote into one word, and "" inside stands for
// one double quote. The count runs over the whole text on every keystroke, so it reads the text
// once, eight bytes at a time, and counts each word where it begins instead of collecting words.
namespace {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "a block holds the first byte lowest");

using Block = std::uint64_t;

constexpr Block EveryByte = 0x0101010101010101ULL;
constexpr Block HighBits = EveryByte * 0x80;
constexpr Block LowBits = EveryByte * 0x7F;

// The checks below mark every byte of a block for which they hold by setting its high bit. No
// carry or borrow crosses from one byte into the next, so each byte's mark is exact.

Block ZeroBytes(Block Bytes)
{
    return ~(((Bytes & LowBits) + LowBits) | Bytes) & HighBits;
}

Block BytesEqualTo(Block Bytes, unsigned char Value)
{
    return ZeroBytes(Bytes ^ (EveryByte * Value));
}

// Limit is at most 128, so subtracting it from a byte with its high bit set never borrows.
Block BytesBelow(Block Bytes, unsigned char Limit)
{
    return ~(Bytes | ((Bytes | HighBits) - EveryByte * Limit)) & HighBits;
}

// Blanks (1 to 32) and commas separate words; NUL ends the text and is masked off elsewhere.
Block WordBytes(Block Bytes)
{
    return ~(BytesBelow(Bytes, 33) | BytesEqualTo(Bytes, ',')) & HighBits;
}

// The marks of the bytes before the first marked one; Marks is not zero.
Block MarksBeforeFirst(Block Marks)
{
    return (Marks & (~Marks + 1)) - 1;
}

int FirstMarkedByte(Block Marks)
{
    return __builtin_ctzll(Marks) / 8;
}

int CountMarks(Block Marks)
{
    // Adds the eight 0-or-1 bytes into the top byte.
    return static_cast<int>(((Marks >> 7) * EveryByte) >> 56);
}

// Eight bytes, or those that are left padded with zeros, which end the text like a NUL byte.
// The copy of a fixed size becomes a single load.
Block LoadBlock(const char* From, std::size_t Available)
{
    Block Bytes = 0;
    if (Available >= sizeof Bytes)
        std::memcpy(&Bytes, From, sizeof Bytes);
    else
        std::memcpy(&Bytes, From, Available);
    return Bytes;
}

struct QuotedItem {
    bool HasValue;
    const char* Next;  // the byte behind the closing double quote; null when the item ends the text
};

// Without a closing double quote the value is the rest with pairs reduced to one double quote,
// less its last byte. Rests of three bytes or more keep at least two bytes after the reduction;
// of the two-byte rests only "" shrinks to one.
bool UnclosedItemHasValue(const char* Rest, std::size_t Length)
{
    if (Length == 2)
        return !(Rest[0] == '"' && Rest[1] == '"');
    return Length > 2;
}

// Opening points at the double quote that begins the item; the text ends at its first NUL byte,
// its terminator at the latest.
QuotedItem ReadQuotedItem(const char* Opening)
{
    const char* const Rest = Opening + 1;
    const char* Cursor = Rest;
    for (;;) {
        Cursor += std::strcspn(Cursor, "\"");
        if (*Cursor == '\0')
            return {UnclosedItemHasValue(Rest, static_cast<std::size_t>(Cursor - Rest)), nullptr};
        // In a run of double quotes each pair stands for one; an odd one out is the closing one.
        const char* RunEnd = Cursor;
        while (*RunEnd == '"')
            ++RunEnd;
        if ((RunEnd - Cursor) % 2 == 1)
            return {RunEnd - 1 != Rest, RunEnd};
        Cursor = RunEnd;
    }
}

}  // namespace

int CountWords(AnsiString Text)
{
    const char* const Begin = Text.c_str();
    const std::size_t Length = static_cast<std::size_t>(Text.Length());
    int Count = 0;
    std::size_t Pos = 0;
    Block WordBefore = 0;  // bit 7 set when the byte before the block is a word character
    while (Pos < Length) {
        const Block Bytes = LoadBlock(Begin + Pos, Length - Pos);
        const Block Ends = ZeroBytes(Bytes);
        Block Words = WordBytes(Bytes);
        if (Ends)
            Words &= MarksBeforeFirst(Ends);
        const Block Starts = Words & ~((Words << 8) | WordBefore);
        const Block QuotedStarts = Starts & BytesEqualTo(Bytes, '"');
        if (QuotedStarts) {
            Count += CountMarks(Starts & MarksBeforeFirst(QuotedStarts));
            const QuotedItem Item = ReadQuotedItem(Begin + Pos + FirstMarkedByte(QuotedStarts));
            Count += Item.HasValue;
            if (!Item.Next)
                break;
            // Whatever follows a closing double quote begins an item of its own.
            Pos = static_cast<std::size_t>(Item.Next - Begin);
            WordBefore = 0;
            continue;
        }
        Count += CountMarks(Starts);
        if (Ends)
            break;
        WordBefore = Words >> 56;
        Pos += sizeof Bytes;
    }
    return Count;
}

AnsiString CharCountFormat = "Anzahl Zeichen:\t%d";
AnsiString WordCountFormat = "Anzahl W\xf6rter:\t%d";

TDocData_TFp* DocData_TFp = nullptr;

const TFormClass& TDocData_TFp::FormClass()
{
    static const TFormClassOf<TDocData_TFp> Class = TFormClassOf<TDocData_TFp>("TDocData_TFp")
        .Field("CharCount_TLp", &TDocData_TFp::CharCount_TLp)
        .Field("WordCount_TLp", &TDocData_TFp::WordCount_TLp)
        .Handler("FormHide", &TDocData_TFp::FormHide)
        .Handler("FormShow", &TDocData_TFp::FormShow);
    return Class;
}

TDocData_TFp::TDocData_TFp(TComponent* Owner) : TView(Owner) {}

void TDocData_TFp::UpdateView(TDocument* Document)
{
    auto* MyDocument = dynamic_cast<TMyDocument*>(Document);
    if (!MyDocument)
        return;
    CharCount_TLp->Caption = Format(CharCountFormat.c_str(), MyDocument->GetText().Length());
    WordCount_TLp->Caption = Format(WordCountFormat.c_str(), CountWords(MyDocument->GetText()));
}

int TDocData_TFp::CountWords(AnsiString Text)
{
    return ::CountWords(Text);
}

void TDocData_TFp::FormShow(TObject*)
{
    if (Document_TMDp)
        Document_TMDp->AttachView(this);
}

void TDocData_TFp::FormHide(TObject*)
{
    if (Document_TMDp)
        Document_TMDp->DetachView(this);
}
