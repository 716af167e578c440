// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Follows each edit of the edit control to keep its ANSI text without converting it all.

#include "MemoText.h"

#include "CodePage.h"

#include <algorithm>

namespace {

bool IsContinuation(char Byte)
{
    return (static_cast<unsigned char>(Byte) & 0xC0) == 0x80;
}

}  // namespace

bool TUtf8Pieces::StartsCharacterAt(size_t Position) const
{
    if (Position >= Length())
        return true;
    return !IsContinuation(Position < FirstLength ? First[Position] : Second[Position - FirstLength]);
}

size_t TUtf8Pieces::CharactersIn(size_t Begin, size_t End) const
{
    const size_t FirstEnd = std::min(End, FirstLength);
    const size_t SecondBegin = std::max(Begin, FirstLength);
    size_t Count = 0;
    if (Begin < FirstEnd)
        Count += Utf8CharacterCount(First + Begin, FirstEnd - Begin);
    if (SecondBegin < End)
        Count += Utf8CharacterCount(Second + (SecondBegin - FirstLength), End - SecondBegin);
    return Count;
}

std::string TUtf8Pieces::Copy(size_t Begin, size_t End) const
{
    const size_t FirstEnd = std::min(End, FirstLength);
    const size_t SecondBegin = std::max(Begin, FirstLength);
    std::string Bytes;
    if (Begin < FirstEnd)
        Bytes.append(First + Begin, FirstEnd - Begin);
    if (SecondBegin < End)
        Bytes.append(Second + (SecondBegin - FirstLength), End - SecondBegin);
    return Bytes;
}

void TMemoText::Assign(const AnsiString& Text, std::vector<TPlace> Places)
{
    FText = Text;
    FPlaces = std::move(Places);
    FKnown = true;
    FWellFormed = true;
    FEditPending = false;
    FMark = {};
}

void TMemoText::Forget()
{
    FText = AnsiString();
    FPlaces.clear();
    FKnown = false;
    FEditPending = false;
}

void TMemoText::BeforeEdit(const TUtf8Pieces& Control, size_t Position, size_t Deleted, size_t Inserted)
{
    if (!FKnown || !FWellFormed || !Control.StartsCharacterAt(Position) || !Control.StartsCharacterAt(Position + Deleted)) {
        Forget();
        return;
    }
    // In well-formed UTF-8 every character is one ANSI byte.
    FAnsiPosition = AnsiPositionOf(Control, Position);
    FAnsiDeleted = Control.CharactersIn(Position, Position + Deleted);
    FPosition = Position;
    FInserted = Inserted;
    FDeleted = Deleted;
    FKnown = false;
    FEditPending = true;
}

// Counted from the nearest place whose ANSI position is known: the start, the end, behind the
// last edit, or one of the places known since the text was given. Typing goes on where the last
// key went, so a keystroke counts a few characters instead of all before the caret.
size_t TMemoText::AnsiPositionOf(const TUtf8Pieces& Control, size_t Position) const
{
    const auto After = std::upper_bound(FPlaces.begin(), FPlaces.end(), Position,
                                        [](size_t Utf8, const TPlace& Place) { return Utf8 < Place.Utf8; });
    const TPlace Before = After == FPlaces.begin() ? TPlace{} : *std::prev(After);
    const TPlace Ends[] = {{0, 0}, {Control.Length(), static_cast<size_t>(FText.Length())}, FMark, Before,
                           After == FPlaces.end() ? TPlace{} : *After};
    const auto Distance = [Position](const TPlace& Place) {
        return Place.Utf8 > Position ? Place.Utf8 - Position : Position - Place.Utf8;
    };
    const TPlace* Nearest = &Ends[0];
    for (const TPlace& Place : Ends)
        if (Distance(Place) < Distance(*Nearest))
            Nearest = &Place;
    if (Nearest->Utf8 <= Position)
        return Nearest->Ansi + Control.CharactersIn(Nearest->Utf8, Position);
    return Nearest->Ansi - Control.CharactersIn(Position, Nearest->Utf8);
}

AnsiString TMemoText::Read(const TUtf8Pieces& Control)
{
    if (!FKnown) {
        FMark = {};
        FText = FEditPending ? Edited(Control) : Whole(Control);
        FKnown = true;
        FEditPending = false;
    }
    return FText;
}

AnsiString TMemoText::Edited(const TUtf8Pieces& Control)
{
    const std::string Utf8 = Control.Copy(FPosition, FPosition + FInserted);
    bool InsertionWellFormed;
    const AnsiString Inserted = Utf8ToAnsi(Utf8.data(), Utf8.size(), nullptr, 0, InsertionWellFormed);
    if (!InsertionWellFormed)
        return Whole(Control);
    FMark = {FPosition + FInserted, FAnsiPosition + static_cast<size_t>(Inserted.Length())};
    MovePlaces(static_cast<size_t>(Inserted.Length()));
    // The previous text with the edit: it shares every chunk the edit leaves alone.
    return FText.Replaced(static_cast<int>(FAnsiPosition), static_cast<int>(FAnsiDeleted), Inserted);
}

// The places behind the pending edit move with the text; those inside what it deleted are gone.
void TMemoText::MovePlaces(size_t AnsiInserted)
{
    const auto Edit = std::upper_bound(FPlaces.begin(), FPlaces.end(), FPosition,
                                       [](size_t Utf8, const TPlace& Place) { return Utf8 < Place.Utf8; });
    const auto Kept = std::find_if(Edit, FPlaces.end(), [this](const TPlace& Place) {
        return Place.Utf8 >= FPosition + FDeleted;
    });
    for (auto Place = Kept; Place != FPlaces.end(); ++Place) {
        Place->Utf8 = Place->Utf8 - FDeleted + FInserted;
        Place->Ansi = Place->Ansi - FAnsiDeleted + AnsiInserted;
    }
    FPlaces.erase(Edit, Kept);
}

AnsiString TMemoText::Whole(const TUtf8Pieces& Control)
{
    return Utf8ToAnsi(Control.First, Control.FirstLength, Control.Second, Control.SecondLength, FWellFormed);
}
