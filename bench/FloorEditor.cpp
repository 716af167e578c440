// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The least a widget program can do per key, measured beside the editor: a text view and two counts.

// bench/run drives this program as it drives the editor: Ctrl+O opens a file through a dialog,
// letters are typed where a click put the caret, Ctrl+S writes the file back. Per key it repaints
// only the visible part of the caret's line and sets the two labels of a second window, as the
// statistics window does; nothing else is laid out, measured or repainted. Whatever an editor
// spends per key beyond this program is its own.

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Windows-1252 bytes 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr char16_t HighControls[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Makes exactly one QChar per byte, so columns in a line and in its decoded text agree. Byte 0x80
// takes table entry 0 and becomes 0x20AC, while 0xE9 keeps its value.
QString Decode(std::string_view Bytes)
{
    QString Text(static_cast<qsizetype>(Bytes.size()), Qt::Uninitialized);
    QChar* Out = Text.data();
    for (const char Byte : Bytes) {
        const auto Code = static_cast<unsigned char>(Byte);
        *Out++ = QChar(Code >= 0x80 && Code < 0xA0 ? HighControls[Code - 0x80] : char16_t(Code));
    }
    return Text;
}

// The reverse of Decode: a character from the table returns to 0x80 plus its index, so 0x20AC
// gives 0x80. One that the code page lacks becomes '?', which keeps every typed character one byte
// long.
char Encode(QChar Character)
{
    const char16_t Code = Character.unicode();
    if (Code < 0x80 || (Code >= 0xA0 && Code < 0x100))
        return static_cast<char>(Code);
    const auto* Found = std::find(std::begin(HighControls), std::end(HighControls), Code);
    return Found == std::end(HighControls) ? '?' : static_cast<char>(0x80 + (Found - HighControls));
}

bool IsSpace(char Byte)
{
    return Byte == ' ' || Byte == '\t' || Byte == '\r' || Byte == '\n';
}

// Counts the steps from space, or from the start, into a non-space byte: "a  b" gives 2 and an
// empty range 0.
long long CountWords(std::string_view Bytes)
{
    long long Words = 0;
    bool InWord = false;
    for (const char Byte : Bytes) {
        const bool Space = IsSpace(Byte);
        Words += !Space && !InWord;
        InWord = !Space;
    }
    return Words;
}

// The file's bytes as read, split into lines at LF (a CR before it belongs to the line end), and
// the lines typed into, held apart so that a key touches nothing but its own line.
class TFloorText {
public:
    // The file is opened before anything is replaced, so a file that cannot be opened leaves the
    // old text as it was.
    bool Load(const QString& FileName)
    {
        QFile File(FileName);
        if (!File.open(QIODevice::ReadOnly))
            return false;
        Bytes = File.readAll();
        Edited.clear();
        LineStarts.assign(1, 0);
        const char* Begin = Bytes.constData();
        const char* End = Begin + Bytes.size();
        for (const char* At = Begin; (At = static_cast<const char*>(std::memchr(At, '\n', End - At))); )
            LineStarts.push_back(++At - Begin);
        // Closes the list with the end of the text. "ab\ncd" gives 0, 3, 5, two lines; "ab\n"
        // already ends at 3 and stays one line; an empty file gives 0, 0, one empty line.
        if (LineStarts.back() != Bytes.size() || LineStarts.size() == 1)
            LineStarts.push_back(Bytes.size());
        Length = Bytes.size();
        Words = CountWords({Begin, static_cast<size_t>(Bytes.size())});
        return true;
    }

    // Merges the untouched stretches of Bytes with the edited lines. Neither is changed, so the
    // offsets still fit at the next save.
    bool Save(const QString& FileName) const
    {
        QFile File(FileName);
        if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        std::vector<int> Lines;
        for (const auto& Entry : Edited)
            Lines.push_back(Entry.first);
        // The map has no order, but Written may only move forward through Bytes.
        std::sort(Lines.begin(), Lines.end());
        qint64 Written = 0;
        for (const int Line : Lines) {
            File.write(Bytes.constData() + Written, LineStarts[Line] - Written);
            File.write(Edited.at(Line).data(), static_cast<qint64>(Edited.at(Line).size()));
            const std::string_view Original = Stored(Line);
            Written = LineStarts[Line] + static_cast<qint64>(Original.size());
        }
        File.write(Bytes.constData() + Written, Bytes.size() - Written);
        return File.flush();
    }

    int LineCount() const { return static_cast<int>(LineStarts.size()) - 1; }

    // The line's characters without its line end.
    std::string_view Line(int Index) const
    {
        // The view points into Bytes or into the edited string, so it must not be kept across an
        // Insert into this line or a Load.
        const auto Found = Edited.find(Index);
        return Found == Edited.end() ? Stored(Index) : std::string_view(Found->second);
    }

    // The first key in a line copies it into Edited; later keys change that copy. No word spans a
    // line end, so swapping this line's old count for its new one keeps the total right: a space
    // typed inside "ab" takes away 1 and adds 2.
    void Insert(int Index, int Column, char Byte)
    {
        auto Found = Edited.find(Index);
        if (Found == Edited.end())
            Found = Edited.emplace(Index, std::string(Stored(Index))).first;
        std::string& Changed = Found->second;
        Words -= CountWords(Changed);
        Changed.insert(static_cast<size_t>(std::min<int>(Column, static_cast<int>(Changed.size()))), 1, Byte);
        Words += CountWords(Changed);
        ++Length;
    }

    long long CharacterCount() const { return Length; }
    long long WordCount() const { return Words; }

private:
    // Takes off one LF and then one CR, so "ab\r\n" shrinks from 4 bytes to 2. Index + 1 is valid
    // for the last line too, because LineStarts ends with the end of the text.
    std::string_view Stored(int Index) const
    {
        const char* Begin = Bytes.constData() + LineStarts[Index];
        size_t Size = static_cast<size_t>(LineStarts[Index + 1] - LineStarts[Index]);
        if (Size && Begin[Size - 1] == '\n')
            --Size;
        if (Size && Begin[Size - 1] == '\r')
            --Size;
        return {Begin, Size};
    }

    QByteArray Bytes;
    // One offset per line plus the end of the text; the initial pair stands for a single empty
    // line, so the view works before a file is loaded.
    std::vector<qint64> LineStarts{0, 0};
    std::unordered_map<int, std::string> Edited;
    // Counts all bytes, line ends included.
    long long Length = 0;
    long long Words = 0;
};

// The two counts in a window of their own, each label where it stays, so that a new caption only
// repaints it.
class TCountsWindow : public QWidget {
public:
    TCountsWindow()
    {
        setWindowTitle("Floor counts");
        setFixedSize(220, 44);
        Characters.setGeometry(8, 4, 204, 16);
        Words.setGeometry(8, 22, 204, 16);
    }

    void Show(const TFloorText& Text)
    {
        Characters.setText(QString("Anzahl Zeichen: %1").arg(Text.CharacterCount()));
        Words.setText(QString("Anzahl W\u00f6rter: %1").arg(Text.WordCount()));
    }

private:
    // The labels are members as well as children: they are destroyed before the QWidget base and
    // leave its child list, so it does not delete them again.
    QLabel Characters{this};
    QLabel Words{this};
};

// Keeps the caret as a line and a byte column and derives its pixels from the scroll bar and the
// advances whenever they are needed. A change of text or caret therefore has to request the
// repaint of the right area itself.
class TFloorView : public QAbstractScrollArea {
public:
    explicit TFloorView(TCountsWindow& Counts) : Counts(Counts)
    {
        setWindowTitle("Floor");
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        viewport()->setCursor(Qt::IBeamCursor);
        for (int Code = 0; Code < 256; ++Code) {
            const char Byte = static_cast<char>(Code);
            Advances[Code] = fontMetrics().horizontalAdvance(Decode({&Byte, 1}));
        }
        // The flash time covers a whole on and off cycle, so each phase gets half: 1000 ms gives
        // 500. The lower bound keeps a flash time of 0 from making the timer fire without pause.
        Blink.setInterval(std::max(QApplication::cursorFlashTime() / 2, 100));
        connect(&Blink, &QTimer::timeout, this, [this] {
            CaretShown = !CaretShown;
            viewport()->update(CaretRect());
        });
        Blink.start();
        ShowRange();
        Counts.Show(Text);
    }

protected:
    void keyPressEvent(QKeyEvent* Event) override
    {
        // The shortcuts are tested before typed text. Enter and Backspace carry no printable
        // character and fall through to the base class with the other keys.
        if (Event->matches(QKeySequence::Open))
            Open();
        else if (Event->matches(QKeySequence::Save))
            Text.Save(FileName);
        else if (Event->text().size() == 1 && Event->text()[0].isPrint() && Text.LineCount() > 0)
            Type(Encode(Event->text()[0]));
        else
            QAbstractScrollArea::keyPressEvent(Event);
    }

    void paintEvent(QPaintEvent* Event) override
    {
        QPainter Painter(viewport());
        Painter.fillRect(Event->rect(), palette().base());
        Painter.setPen(palette().text().color());
        const int Height = LineHeight();
        const int First = verticalScrollBar()->value();
        const int Last = std::min(Text.LineCount(), First + Event->rect().bottom() / Height + 1);
        for (int Line = First + Event->rect().top() / Height; Line < Last; ++Line)
            Painter.drawText(Margin, (Line - First) * Height + fontMetrics().ascent(), VisiblePart(Line));
        if (CaretShown && CaretLine >= First && CaretLine < Last)
            Painter.fillRect(CaretRect(), palette().text());
    }

    void scrollContentsBy(int, int) override { viewport()->update(); }

    bool viewportEvent(QEvent* Event) override
    {
        if (Event->type() == QEvent::MouseButtonPress)
            PutCaret(static_cast<QMouseEvent*>(Event)->position().toPoint());
        return QAbstractScrollArea::viewportEvent(Event);
    }

    void resizeEvent(QResizeEvent* Event) override
    {
        QAbstractScrollArea::resizeEvent(Event);
        ShowRange();
    }

private:
    void Open()
    {
        const QString Chosen = QFileDialog::getOpenFileName(this, "Open", QString(), QString(), nullptr,
                                                            QFileDialog::DontUseNativeDialog);
        // A cancelled dialog or a failed load leaves text, caret and FileName together, so a save
        // still goes to the file whose text is shown.
        if (Chosen.isEmpty() || !Text.Load(Chosen))
            return;
        FileName = Chosen;
        CaretLine = 0;
        CaretColumn = 0;
        ShowRange();
        verticalScrollBar()->setValue(0);
        // If the bar already stood at 0, setValue scrolls nothing and so repaints nothing.
        viewport()->update();
        Counts.Show(Text);
    }

    void Type(char Byte)
    {
        // Taken before the insertion, as everything left of the old caret stays as painted. For a
        // caret beyond the right edge the update below gets no positive width, and nothing is
        // repainted.
        const int From = CaretX();
        Text.Insert(CaretLine, CaretColumn++, Byte);
        RestartBlink();
        const int Top = (CaretLine - verticalScrollBar()->value()) * LineHeight();
        viewport()->update(From - 1, Top, viewport()->width() - From + 1, LineHeight());
        Counts.Show(Text);
    }

    void PutCaret(QPoint At)
    {
        if (Text.LineCount() == 0)
            return;
        // Erases the caret at its old place; this must come before CaretLine and CaretColumn
        // change.
        viewport()->update(CaretRect());
        CaretLine = std::clamp(verticalScrollBar()->value() + At.y() / LineHeight(), 0, Text.LineCount() - 1);
        const std::string_view Bytes = Text.Line(CaretLine);
        CaretColumn = 0;
        // Passes a character once the click reaches its middle. With a first advance of 8, a click
        // at x 7 stays at column 0 and one at 8 gives column 1.
        for (int X = Margin; CaretColumn < static_cast<int>(Bytes.size()) && X + Advance(Bytes[CaretColumn]) / 2 <= At.x();)
            X += Advance(Bytes[CaretColumn++]);
        RestartBlink();
        viewport()->update(CaretRect());
    }

    // Restarting the timer gives the caret a full visible phase after each key or click.
    void RestartBlink()
    {
        CaretShown = true;
        Blink.start();
    }

    // As many characters of the line as reach the viewport's right edge.
    QString VisiblePart(int Line) const
    {
        const std::string_view Bytes = Text.Line(Line);
        size_t Fits = 0;
        // Stops at the edge, so a very long line costs no more than the viewport is wide. The last
        // character taken may be cut off.
        for (int X = Margin; Fits < Bytes.size() && X < viewport()->width(); ++Fits)
            X += Advance(Bytes[Fits]);
        return Decode(Bytes.substr(0, Fits));
    }

    // Every character is one byte with one advance, so a position is a sum of advances.
    int Advance(char Byte) const { return Advances[static_cast<unsigned char>(Byte)]; }

    // Also stops at the right edge: a caret further along gets some x outside the viewport, not
    // its true position.
    int CaretX() const
    {
        const std::string_view Bytes = Text.Line(CaretLine);
        int X = Margin;
        for (int Column = 0; Column < CaretColumn && Column < static_cast<int>(Bytes.size()) && X < viewport()->width(); ++Column)
            X += Advance(Bytes[Column]);
        return X;
    }

    QRect CaretRect() const
    {
        return {CaretX(), (CaretLine - verticalScrollBar()->value()) * LineHeight(), 1, LineHeight()};
    }

    int LineHeight() const { return fontMetrics().height(); }

    // Lets the last line scroll no higher than the bottom row: 100 lines with 40 rows give a range
    // of 0 to 60. It must run again whenever the text is loaded or the height changes.
    void ShowRange()
    {
        const int Rows = std::max(1, viewport()->height() / LineHeight());
        verticalScrollBar()->setRange(0, std::max(0, Text.LineCount() - Rows));
        verticalScrollBar()->setPageStep(Rows);
    }

    static constexpr int Margin = 4;
    // Borrowed, not owned; the window has to outlive the view.
    TCountsWindow& Counts;
    TFloorText Text;
    QString FileName;
    int Advances[256] = {};
    QTimer Blink;
    bool CaretShown = true;
    int CaretLine = 0;
    int CaretColumn = 0;
};

}  // namespace

// The order of the locals matters: the view takes Counts in its constructor, and both windows are
// destroyed before the QApplication they need.
int main(int argc, char** argv)
{
    QApplication Application(argc, argv);
    TCountsWindow Counts;
    TFloorView View(Counts);
    View.resize(900, 640);
    View.show();
    Counts.move(920, 0);
    Counts.show();
    return Application.exec();
}
