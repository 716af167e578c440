#include "Controls.h"

#include "Forms.h"
#include "QtConvert.h"

#include <QHBoxLayout>
#include <QWidget>

#include <new>

void DispatchCall(const std::function<void()>& Call)
{
    try {
        Call();
    } catch (const Exception& Failure) {
        Application->HandleException(Failure);
    } catch (const std::bad_alloc&) {
        Application->HandleException(EOutOfMemory());
    } catch (const std::exception& Failure) {
        Application->HandleException(Exception(Failure.what()));
    } catch (...) {
        Application->HandleException(Exception(""));
    }
}

void DispatchEvent(const TNotifyEvent& Handler, TObject* Sender)
{
    if (Handler)
        DispatchCall([&] { Handler(Sender); });
}

TControl::TControl(TComponent* AOwner, QWidget* Widget) : TComponent(AOwner), FWidget(Widget)
{
    QObject::connect(FWidget, &QObject::destroyed, [this] { FWidget = nullptr; });
}

TControl::~TControl()
{
    delete FWidget;
}

int TControl::Left() const { return FWidget->x(); }
int TControl::Top() const { return FWidget->y(); }
int TControl::Width() const { return FWidget->width(); }
int TControl::Height() const { return FWidget->height(); }

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    FWidget->setGeometry(ALeft, ATop, AWidth, AHeight);
}

void TControl::AlignToClient()
{
    QWidget* Parent = FWidget->parentWidget();
    if (!Parent)
        return;
    if (!Parent->layout()) {
        auto* Layout = new QHBoxLayout(Parent);
        Layout->setContentsMargins(0, 0, 0, 0);
        Layout->setSpacing(0);
    }
    Parent->layout()->addWidget(FWidget);
}

namespace {

// "MS Sans Serif" is not on a Linux desktop: the nearest is the default sans font at the same
// pixel height.
QString FontFamily(const AnsiString& Name)
{
    return Name == "MS Sans Serif" ? QStringLiteral("Sans Serif") : ToQString(Name);
}

void SetFontProperty(QWidget* Widget, const AnsiString& PropertyName, const TPropertyValue& Value)
{
    QFont Font = Widget->font();
    if (PropertyName == "Font.Name") {
        Font.setFamily(FontFamily(Value.Text));
    } else if (PropertyName == "Font.Height") {
        // A negative height is the character height in pixels, as designed at 96 dots per inch.
        const int Height = Value.AsInteger();
        Font.setPixelSize(Height < 0 ? -Height : Height);
    } else if (PropertyName == "Font.Style") {
        for (const AnsiString& Style : Value.Items) {
            if (Style == "fsBold")
                Font.setBold(true);
            else if (Style == "fsUnderline")
                Font.setUnderline(true);
            else if (Style == "fsItalic")
                Font.setItalic(true);
            else
                throw Exception("Unknown font style " + Style);
        }
    } else if (PropertyName == "Font.Color") {
        QPalette Palette = Widget->palette();
        Palette.setColor(QPalette::WindowText, ColorFromName(Value.Text));
        Palette.setColor(QPalette::Text, ColorFromName(Value.Text));
        Widget->setPalette(Palette);
        return;
    } else if (PropertyName == "Font.Charset") {
        return;  // every font here covers the ANSI code page
    }
    Widget->setFont(Font);
}

}

void TControl::SetProperty(const AnsiString& PropertyName, const TPropertyValue& Value)
{
    if (PropertyName == "Left")
        FWidget->move(Value.AsInteger(), FWidget->y());
    else if (PropertyName == "Top")
        FWidget->move(FWidget->x(), Value.AsInteger());
    else if (PropertyName == "Width")
        FWidget->resize(Value.AsInteger(), FWidget->height());
    else if (PropertyName == "Height")
        FWidget->resize(FWidget->width(), Value.AsInteger());
    else if (PropertyName == "Align" && Value.Text == "alClient")
        AlignToClient();
    else if (PropertyName == "Font.Name" || PropertyName == "Font.Height" || PropertyName == "Font.Style" ||
             PropertyName == "Font.Color" || PropertyName == "Font.Charset")
        SetFontProperty(FWidget, PropertyName, Value);
    else if (PropertyName == "Color") {
        QPalette Palette = FWidget->palette();
        Palette.setColor(QPalette::Window, ColorFromName(Value.Text));
        FWidget->setPalette(Palette);
    } else if (PropertyName == "Cursor")
        FWidget->setCursor(Value.Text == "crHandPoint" ? Qt::PointingHandCursor : Qt::ArrowCursor);
    else if (PropertyName == "TabOrder" || PropertyName == "ParentFont")
        return;  // tab order follows creation order; fonts are inherited unless set
    else
        TComponent::SetProperty(PropertyName, Value);
}

void TControl::InsertChild(TComponent* Child)
{
    // Components without a window (menus, dialogs) need no place.
    if (auto* ChildControl = dynamic_cast<TControl*>(Child))
        ChildControl->Widget()->setParent(ClientWidget());
}
