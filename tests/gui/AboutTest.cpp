// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Proves that the About box is built as designed, closes right and opens the help page.

#include "About_U.h"
#include "ByteTexts.h"
#include "GuiDriver.h"
#include "Resources.h"
#include "ShellApi.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QtMath>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <string>

// Stands in for the desktop's opener: notes every address it is asked to open.
class TOpenedAddresses : public QObject {
    Q_OBJECT

public:
    QStringList Opened;

public slots:
    // Qt calls this by its name, given as a string, so it must remain a slot that takes one QUrl.
    void Open(const QUrl& Address) { Opened.append(Address.toString()); }
};

namespace {

// The opener for one scheme while the object lives.
class TOpenerFor {
public:
    // The handler holds for the whole process, and Qt does not own the receiver. Declare the
    // receiver before this object, so that it is destroyed after the handler has been removed.
    TOpenerFor(const QString& Scheme, TOpenedAddresses* Receiver, const char* Slot) : FScheme(Scheme)
    {
        QDesktopServices::setUrlHandler(FScheme, Receiver, Slot);
    }
    // This removes the handler for the scheme and does not bring back an earlier one, so two of
    // these objects for the same scheme must not overlap.
    ~TOpenerFor() { QDesktopServices::unsetUrlHandler(FScheme); }

private:
    QString FScheme;
};

void PressKey(QWidget* Window, Qt::Key Key)
{
    // Keys go to the child with the focus, as they would from a keyboard. The window itself takes
    // them when no child has the focus, where focusWidget gives null.
    QWidget* Focus = Window->focusWidget();
    QTest::keyClick(Focus ? Focus : Window, Key);
}

// The address an opener is handed for the help page that the build folder holds.
QString HelpAddressInBuild()
{
    // The encoded form holds only ASCII, so reading it as Latin-1 loses nothing.
    return QString::fromLatin1(QUrl::fromLocalFile(QStringLiteral(HELP_PAGE_IN_BUILD)).toEncoded());
}

bool NamesAnExistingFile(const QString& Address)
{
    // Strict mode rejects an address with a stray space or a bare percent sign, which the tolerant
    // default would quietly repair. A folder does not pass either, since isFile wants a file.
    const QUrl Url(Address, QUrl::StrictMode);
    return Url.isValid() && Url.isLocalFile() && QFileInfo(Url.toLocalFile()).isFile();
}

// The height drawText needs for Text at Width, breaking lines between words where it can.
int DrawnHeight(const QString& Text, const QFont& Font, int Width)
{
    // The painter only measures here, so one pixel is enough of a canvas.
    QImage Canvas(1, 1, QImage::Format_RGB32);
    QPainter Painter(&Canvas);
    Painter.setFont(Font);
    QTextOption Wrapping(Qt::AlignLeft | Qt::AlignTop);
    // A word wider than the line is split where it must be, so a long address without blanks still
    // wraps instead of running out of the width.
    Wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The rectangle is practically without a lower limit, so the result depends on the text and
    // width alone. Rounding up keeps a fraction of a pixel from being cut off.
    return qCeil(Painter.boundingRect(QRectF(0, 0, Width, 1e6), Text, Wrapping).height());
}

bool IsOpenAndModal(TAboutBox* Box)
{
    // The box's own state, Qt's window and Qt's modal window must agree: a box that only believes
    // itself visible does not pass.
    return Box->Visible() && WindowOf(Box)->isVisible() && QApplication::activeModalWidget() == WindowOf(Box);
}

class AboutBoxTest : public testing::Test {
protected:
    // Each test gets a new box, so a position or modal result left by one test cannot reach the
    // next.
    void SetUp() override { Application->CreateForm(Box); }
    void TearDown() override { delete Box; }

    // Shows the box modally, lets Answer act on it as a user would, and returns the modal result,
    // or NotClosed when the answer left the box open.
    int ShowAndAnswer(std::function<void(QWidget* Modal)> Answer)
    {
        // The answer must be arranged before ShowModal, which returns only after the box has
        // closed.
        WhenModalAppears([this, Answer](QWidget* Modal) {
            ShownModally = Modal == WindowOf(Box) && Box->Modal();
            Answer(Modal);
        });
        QTimer GiveUp;
        GiveUp.setSingleShot(true);
        // Setting a modal result ends the modal loop, so a box that ignores its answer fails the
        // test after five seconds instead of hanging it. The timer is local and cannot fire into a
        // later showing.
        QObject::connect(&GiveUp, &QTimer::timeout, [this] { Box->ModalResult = NotClosed; });
        GiveUp.start(5000);
        return Box->ShowModal();
    }

    // Differs from mrOk and mrCancel, so a box left open fails every comparison with an expected
    // result.
    static constexpr int NotClosed = -1;

    TAboutBox* Box = nullptr;
    bool ShownModally = false;
};

TEST_F(AboutBoxTest, IsBuiltAsDesignedAndGrowsBelowTheLinkOnlyAsFarAsTheAddressNeeds)
{
    // A long address (a deep build or install folder) wraps to more lines than designed; the
    // controls from the link down then grow or move by as much.
    const int Growth = Box->Comments->Height() - 26;
    // 26 is the designed height of the link label. If the address needs 52, Growth is 26: the
    // client area is then 239 high, the panel 187, and the OK button sits at 206.
    EXPECT_GE(Growth, 0);
    EXPECT_EQ(static_cast<AnsiString>(Box->Caption), AnsiString("About"));
    EXPECT_EQ(Box->ClientWidth(), 298);
    EXPECT_EQ(Box->ClientHeight(), 213 + Growth);
    const Qt::WindowFlags Flags = WindowOf(Box)->windowFlags();
    EXPECT_FALSE(Flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(Flags & Qt::WindowCloseButtonHint);

    // Positions count from the parent named in the row. The link at 131 in a panel at 8 is
    // therefore at 139 in the client area.
    const struct {
        TControl* Control;
        TControl* Parent;
        QRect Bounds;  // width and height 0 where the control sizes itself to its caption
    } Layout[] = {
        {Box->Panel1, nullptr, QRect(8, 8, 281, 161 + Growth)},
        {Box->ProgramIcon, Box->Panel1, QRect(8, 8, 65, 57)},
        {Box->ProductName, Box->Panel1, QRect(88, 16, 0, 0)},
        {Box->Version, Box->Panel1, QRect(88, 40, 0, 0)},
        {Box->Copyright, Box->Panel1, QRect(8, 72, 263, 52)},
        {Box->Comments, Box->Panel1, QRect(56, 131, 177, 26 + Growth)},
        {Box->OKButton, nullptr, QRect(111, 180 + Growth, 75, 25)},
    };
    for (const auto& Place : Layout) {
        const std::string Name = Place.Control->Name.c_str();
        // A null parent stands for the form's client area, which is a widget of its own and the
        // one that holds the controls.
        QWidget* Parent = Place.Parent ? WidgetOf(Place.Parent) : ClientWidgetOf(Box);
        EXPECT_EQ(WidgetOf(Place.Control)->parentWidget(), Parent) << Name;
        EXPECT_EQ(Place.Control->Left(), Place.Bounds.x()) << Name;
        EXPECT_EQ(Place.Control->Top(), Place.Bounds.y()) << Name;
        // The size of a label that fits itself to its caption depends on the font found on the
        // machine, so only its position is checked.
        if (Place.Bounds.width() > 0) {
            EXPECT_EQ(Place.Control->Width(), Place.Bounds.width()) << Name;
            EXPECT_EQ(Place.Control->Height(), Place.Bounds.height()) << Name;
        }
    }
    EXPECT_EQ(static_cast<AnsiString>(Box->ProductName->Caption), AnsiString("Velmora"));
    EXPECT_EQ(static_cast<AnsiString>(Box->Version->Caption), AnsiString("Version 1.0"));
    const QString Address = QString::fromLatin1(static_cast<AnsiString>(Box->Comments->Caption).c_str());
    // The expected height is measured with the label's real font, so the check holds for a build
    // folder of any depth.
    EXPECT_EQ(Box->Comments->Height(), std::max(26, DrawnHeight(Address, WidgetOf(Box->Comments)->font(), 177)))
        << "the whole address is shown";

    const QFont LinkFont = WidgetOf(Box->Comments)->font();
    EXPECT_TRUE(LinkFont.bold());
    EXPECT_TRUE(LinkFont.underline());
    EXPECT_EQ(LinkFont.pixelSize(), 11);
    EXPECT_EQ(WidgetOf(Box->Comments)->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_EQ(WidgetOf(Box->Comments)->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(WidgetOf(Box->Copyright)->font().bold());
    EXPECT_EQ(WidgetOf(Box->Copyright)->font().pixelSize(), 11);
}

TEST_F(AboutBoxTest, ClosesWithOkOnEnterAndCancelOnTheCloseBoxButNotOnEscape)
{
    const struct {
        const char* Way;
        std::function<void(QWidget*)> Close;
        int Result;
    } Cases[] = {
        {"Enter", [](QWidget* Modal) { PressKey(Modal, Qt::Key_Return); }, mrOk},
        {"OK button", [this](QWidget*) { QTest::mouseClick(WidgetOf(Box->OKButton), Qt::LeftButton); }, mrOk},
        {"close box", [](QWidget* Modal) { Modal->close(); }, mrCancel},
        {"Escape, then Enter",
         [this](QWidget* Modal) {
             // The events are worked off before the check, so that a close set off by Escape would
             // have taken effect by then. Enter afterwards ends the loop and gives mrOk.
             PressKey(Modal, Qt::Key_Escape);
             ProcessEvents();
             EXPECT_TRUE(IsOpenAndModal(Box)) << "Escape closed the box";
             PressKey(Modal, Qt::Key_Return);
         },
         mrOk},
    };
    // All cases use the same box, which shows that it can be opened again after each way of
    // closing. The flag is reset because a true from the case before would hide a showing that was
    // not modal.
    for (const auto& Case : Cases) {
        ShownModally = false;
        EXPECT_EQ(ShowAndAnswer(Case.Close), Case.Result) << Case.Way;
        EXPECT_TRUE(ShownModally) << Case.Way;
        EXPECT_FALSE(WindowOf(Box)->isVisible()) << Case.Way;
    }
}

TEST_F(AboutBoxTest, LinkHandsTheHelpAddressToTheOpenerAndTheBoxStaysOpen)
{
    TOpenedAddresses Desktop;
    TOpenerFor Opener(QStringLiteral("file"), &Desktop, "Open");
    bool OpenAfterClick = false;
    const int Result = ShowAndAnswer([&](QWidget* Modal) {
        // What is seen after the click is stored while the loop still runs, because after
        // ShowAndAnswer the box is closed in any case. Enter then supplies the end that the link
        // must not cause.
        QTest::mouseClick(WidgetOf(Box->Comments), Qt::LeftButton);
        ProcessEvents();
        OpenAfterClick = IsOpenAndModal(Box);
        PressKey(Modal, Qt::Key_Return);
    });
    // The list must hold exactly one address, so a click that opens the page twice fails as well.
    EXPECT_EQ(Desktop.Opened, QStringList{HelpAddressInBuild()});
    EXPECT_TRUE(OpenAfterClick);
    EXPECT_EQ(Result, mrOk);
}

// Started from the build folder, the program finds the help page that the build copied beside it,
// as an installed one finds the installed page.
TEST_F(AboutBoxTest, LinkShowsTheAddressOfTheHelpPageBesideTheProgram)
{
    const QString Shown = QString::fromLatin1(static_cast<AnsiString>(Box->Comments->Caption).c_str());
    EXPECT_EQ(Shown, HelpAddressInBuild());
    EXPECT_TRUE(NamesAnExistingFile(Shown)) << Shown.toStdString();
}

TEST(ProgramFileAddress, ResolvesThePathBesideTheProgramAndPercentEncodesIt)
{
    const auto AddressOf = [](const QString& Path) {
        return QString::fromLatin1(QUrl::fromLocalFile(Path).toEncoded());
    };
    const QString Folder = AddressOf(QCoreApplication::applicationDirPath());
    // cleanPath takes out the "..", so a program in /opt/x/bin gives /opt/x.
    const QString Parent = AddressOf(QDir::cleanPath(QCoreApplication::applicationDirPath() + "/.."));
    // The paths are in the code page, the addresses in percent-encoded UTF-8: the single byte FC
    // becomes %C3%BC and a percent sign %25. A "#" or "?" left as it is would start a fragment or
    // a query and cut the path short. The literal is split after \xFC because the "f" that follows
    // would be read as another hex digit.
    const struct {
        const char* RelativePath;
        QString Address;
    } Cases[] = {
        {"index.html", Folder + "/index.html"},
        {"./hilfe/../index.html", Folder + "/index.html"},
        {"../share/velmora/hilfe/index.html", Parent + "/share/velmora/hilfe/index.html"},
        {"Mein Ordner/Pr\xFC""fung 100%.html", Folder + "/Mein%20Ordner/Pr%C3%BC""fung%20100%25.html"},
        {"a#b?c.html", Folder + "/a%23b%3Fc.html"},
        // characters that a path may not hold as they are, and those that it may
        {"a+b;c=d[e]{f}~'!^.html", Folder + "/a+b;c=d%5Be%5D%7Bf%7D~'!%5E.html"},
    };
    // Three slashes mean an empty host followed by an absolute path.
    EXPECT_TRUE(Folder.startsWith("file:///")) << Folder.toStdString();
    for (const auto& Case : Cases)
        EXPECT_EQ(QString::fromLatin1(ProgramFileAddress(Case.RelativePath).c_str()), Case.Address)
            << Case.RelativePath;
}

TEST(WrappingLabel, GrowsInHeightToShowItsWholeCaptionAndKeepsItsWidth)
{
    QFont LinkFont(QStringLiteral("MS Sans Serif"));
    LinkFont.setPixelSize(11);
    LinkFont.setBold(true);
    const struct {
        const char* Name;
        AnsiString Caption;
    } Cases[] = {
        {"short", "kurz"},
        {"three lines", "eins\nzwei\ndrei"},
        {"one long word", AnsiString(QByteArray(70, 'w').constData())},
        {"long address", "file:///tmp/vmi%20Pr%C3%BCfung%20%C3%A4/ein%20etwas%20tieferer%20Ordner/noch%20einer/"
                         "share/velmora/hilfe/index.html"},
    };
    for (const auto& Case : Cases) {
        // A new label for each case, so that the height grown for one caption cannot pass for that
        // of the next.
        TLabel Label(nullptr);
        Label.SetProperty("WordWrap", TPropertyValue{TPropertyValue::Identifier, 0, "True", {}});
        WidgetOf(&Label)->setFont(LinkFont);
        Label.SetBounds(0, 0, 177, 26);
        Label.Caption = Case.Caption;
        const int Needed = DrawnHeight(QString::fromLatin1(Case.Caption.c_str()), LinkFont, 177);
        EXPECT_EQ(Label.Width(), 177) << Case.Name;
        // A caption that needs less than 26 keeps 26, and one that needs more gets exactly what it
        // needs. The 70 letters without a gap show that a break inside a word is counted too.
        EXPECT_EQ(Label.Height(), std::max(26, Needed)) << Case.Name << ": never below the designed height";
    }
}

TEST_F(AboutBoxTest, OpensCentredFirstAndWhereItWasMovedToAfterwards)
{
    const QRect Screen = QGuiApplication::primaryScreen()->availableGeometry();
    QRect First;
    const QPoint MovedTo = Screen.topLeft() + QPoint(21, 34);
    ShowAndAnswer([&](QWidget* Modal) {
        // The place is read before the move, otherwise the centring check would see the new
        // position.
        First = Modal->frameGeometry();
        Modal->move(MovedTo);
        Modal->close();
    });
    // The frame's size is known only once the window is on the screen.
    const int FrameTolerance = 4;
    EXPECT_LE(std::abs(First.center().x() - Screen.center().x()), FrameTolerance);
    EXPECT_LE(std::abs(First.center().y() - Screen.center().y()), FrameTolerance);

    QPoint Second;
    ShowAndAnswer([&](QWidget* Modal) {
        // pos and move both refer to the corner of the frame, so the two points can be compared
        // without allowing for its width.
        Second = Modal->pos();
        Modal->close();
    });
    EXPECT_EQ(Second, MovedTo);
}

TEST_F(AboutBoxTest, PictureIsStretchedOverTheImageAndThePanelHasTwoBevels)
{
    // Points of the drawn picture, halved: the picture is drawn at twice the image's size.
    const struct {
        QPoint At;
        QColor Colour;
    } Picture[] = {
        {QPoint(2, 2), QColor(0x2E, 0x6A, 0x9E)},
        {QPoint(15, 42), QColor(0xFF, 0xFF, 0xFF)},
        {QPoint(55, 32), QColor(0xF2, 0xA3, 0x3A)},
    };
    // The points lie in an image of 65 by 57, so (15, 42) shows what is at (30, 84) in the picture
    // drawn at twice the size.
    const QImage Image = WidgetOf(Box->ProgramIcon)->grab().toImage();
    ASSERT_EQ(Image.size(), QSize(65, 57));
    for (const auto& Point : Picture) {
        const QColor Seen = Image.pixelColor(Point.At);
        // The differences of the three channels are added up and may reach 30, since JPEG
        // compression and scaling shift colours a little.
        EXPECT_LE(std::abs(Seen.red() - Point.Colour.red()) + std::abs(Seen.green() - Point.Colour.green()) +
                      std::abs(Seen.blue() - Point.Colour.blue()),
                  30)
            << Point.At.x() << "," << Point.At.y() << ": " << Seen.name().toStdString();
    }

    // Outer bevel lowered (dark at the top left), inner bevel raised (light at the top left).
    QWidget* Panel = WidgetOf(Box->Panel1);
    const QImage Frame = Panel->grab().toImage();
    const QRgb Light = Panel->palette().color(QPalette::Light).rgb();
    const QRgb Shadow = Panel->palette().color(QPalette::Dark).rgb();
    // With equal colours the checks below could not tell a raised bevel from a lowered one.
    ASSERT_NE(Light, Shadow);
    const int Right = Frame.width() - 1;
    const int Bottom = Frame.height() - 1;
    // The points are 40 pixels along the edges, clear of the corners where light and dark lines
    // meet. Row or column 0 belongs to the outer bevel and 1 to the inner one, counted likewise
    // from the far edges.
    EXPECT_EQ(Frame.pixel(40, 0), Shadow);
    EXPECT_EQ(Frame.pixel(0, 40), Shadow);
    EXPECT_EQ(Frame.pixel(40, Bottom), Light);
    EXPECT_EQ(Frame.pixel(Right, 40), Light);
    EXPECT_EQ(Frame.pixel(40, 1), Light);
    EXPECT_EQ(Frame.pixel(1, 40), Light);
    EXPECT_EQ(Frame.pixel(40, Bottom - 1), Shadow);
    EXPECT_EQ(Frame.pixel(Right - 1, 40), Shadow);
    // This point lies inside both bevels and just below the link: at the designed height Bottom is
    // 160, and the link covers rows 131 to 156, so row 157 shows the bare panel.
    EXPECT_EQ(Frame.pixel(Right / 2, Bottom - 3), ClientWidgetOf(Box)->palette().color(QPalette::Window).rgb());
}

TEST_F(AboutBoxTest, DialogFrameShowsNoIconWhereOtherWindowsShowTheProgramsIcon)
{
    QImage Red(32, 32, QImage::Format_RGB32);
    Red.fill(Qt::red);
    QByteArray Png;
    QBuffer Buffer(&Png);
    Buffer.open(QIODevice::WriteOnly);
    Red.save(&Buffer, "PNG");
    const ResourceRegistration Icon("MAINICON.png", reinterpret_cast<const unsigned char*>(Png.constData()),
                                    static_cast<int>(Png.size()));
    // The icon must be registered before this call, which takes it over as the icon of the
    // application.
    Application->Initialize();
    EXPECT_EQ(QApplication::windowIcon().pixmap(32).toImage().pixelColor(16, 16), QColor(Qt::red));
    // A window without an icon of its own would report the application's red one. Transparency at
    // the centre shows that the dialog does not fall back on it.
    EXPECT_EQ(WindowOf(Box)->windowIcon().pixmap(16).toImage().pixelColor(8, 8).alpha(), 0);
    // The application icon is shared by the whole process, so it is cleared for the tests that
    // follow.
    QApplication::setWindowIcon(QIcon());
}

TEST(AboutBoxPicture, ADamagedPictureFailsTheCreationOfTheBoxClearly)
{
    // The good picture is fetched before the damaged one is registered under the same name, as it
    // is needed again to restore it.
    const AnsiString Original = FindResource("About_U.jpg");
    // Only the first 300 bytes are registered, so the data ends before the picture does.
    const ResourceRegistration Damaged("About_U.jpg", reinterpret_cast<const unsigned char*>(Original.c_str()), 300);
    TAboutBox* Box = nullptr;
    std::string Message;
    try {
        Application->CreateForm(Box);
        // Reached only if the creation did not fail. Box then keeps its old address, and the check
        // for null below reports it.
        delete Box;
    } catch (const Exception& Failure) {
        Message = Failure.Message.c_str();
    }
    // Later tests create the box again and need the whole picture. The exception is caught above,
    // so this line is reached after a failed creation too.
    const ResourceRegistration Restored("About_U.jpg", reinterpret_cast<const unsigned char*>(Original.c_str()),
                                        Original.Length());
    EXPECT_EQ(Box, nullptr);
    EXPECT_EQ(Message, "Cannot decode the picture About_U.jpg: Premature end of JPEG file");
}

TEST(ShellExecute, HandsOnlyFullAddressesToTheOpenerAndReportsNoFailure)
{
    TOpenedAddresses Desktop;
    const struct {
        const char* Operation;
        const char* File;
        const char* Slot;
        bool Opened;
    } Cases[] = {
        {"open", "file:///opt/velmora/share/velmora/hilfe/index.html", "Open", true},
        {"print", "file:///opt/velmora/share/velmora/hilfe/index.html", "Open", false},
        {"open", "hilfe/index.html", "Open", false},
        {"open", "file:///opt/velmora/share/velmora/hilfe/index.html", "NoSuchOpener", false},
    };
    for (const auto& Case : Cases) {
        // The receiver serves all cases, so an address from the case before must not count for
        // this one.
        Desktop.Opened.clear();
        // Qt finds the slot by name only when an address is opened, so a name that does not exist
        // makes an opener that fails.
        TOpenerFor Opener(QStringLiteral("file"), &Desktop, Case.Slot);
        // Starts as the opposite of the expected result, so a call that throws before assigning
        // also fails the comparison.
        bool Result = !Case.Opened;
        EXPECT_NO_THROW(Result = ShellExecuteA(nullptr, Case.Operation, Case.File, "", "", SW_SHOW)) << Case.File;
        EXPECT_EQ(Result, Case.Opened) << Case.Operation << " " << Case.File << " " << Case.Slot;
        EXPECT_EQ(Desktop.Opened, Case.Opened ? QStringList{QString::fromLatin1(Case.File)} : QStringList{})
            << Case.Operation << " " << Case.File;
    }
}

}

#include "AboutTest.moc"
